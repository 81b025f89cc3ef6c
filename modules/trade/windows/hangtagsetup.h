#pragma once
// The hang-tag layout dialog: tag size, columns and rows per sheet, margins, gaps, the first
// free position on a used sheet and the roll mode, kept in ZARVO.DLL on OK.

#include "hangtagprint.h"

#include "platform/kemo/ui/basedialog.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

class THangTagSetup : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit THangTagSetup(QWidget *owner = nullptr);

    void Show(const zarvo::trade::HangTagLayout &layout);
    zarvo::trade::HangTagLayout Layout() const;

    QDoubleSpinBox *Width = nullptr, *Height = nullptr, *Left = nullptr, *Top = nullptr;
    QDoubleSpinBox *GapX = nullptr, *GapY = nullptr;
    QSpinBox *Columns = nullptr, *Rows = nullptr, *First = nullptr;
    QCheckBox *Roll = nullptr;

protected:
    void btn_okClick() override;
};

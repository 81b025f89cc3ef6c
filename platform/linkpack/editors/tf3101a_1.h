#pragma once
// TF3101A_1: the goods style editor of the lookup package, opened by the goods list with a mode
// and the list's dataset. It keeps a style (D1800) with its size group, brand, category, unit,
// prices, cost and flags, its colours (goods colours D1801) and their barcodes per size slot
// (D1809, by the style's barcode rule and the rules the company allows), all in one batch, and
// writes the saved values back into the list row once the batch is accepted.

#include "stylebatch.h"

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/edits.h"
#include "platform/linkpack/lookupdialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;

class TF3101A_1 : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    explicit TF3101A_1(QWidget *parent = nullptr);

    void RefreshData() override;
    void SaveData() override;

    // Cost visible and typed (the list's cost right).
    void SetCostVisible(bool on);

    zarvo::ui::TExtEdit *Edit1 = nullptr;  // K_ID 款號
    zarvo::ui::TExtEdit *PP_KID = nullptr; // 品牌款號 (barcode stem)
    zarvo::ui::TExtEdit *WL_NAME = nullptr;
    zarvo::ui::TExtEdit *DW_NAME = nullptr;
    zarvo::ui::TLinkEdit *M_ID = nullptr;
    zarvo::ui::TLinkEdit *PP_ID = nullptr;
    zarvo::ui::TLinkEdit *CLASS_ID = nullptr;
    QLabel *M_NAME = nullptr, *PP_NAME = nullptr, *CLASS_NAME = nullptr;
    zarvo::ui::TExtEdit *DYEAR = nullptr, *JJ = nullptr, *GHS = nullptr, *CL = nullptr;
    zarvo::ui::TExtEdit *NOTE = nullptr;
    zarvo::ui::TExtEdit *CGJ = nullptr, *PFJ = nullptr, *DJ = nullptr;
    QComboBox *TMI = nullptr;
    QCheckBox *WL_YS = nullptr, *CHECK_KC = nullptr, *VIPF = nullptr;
    QListWidget *Colours = nullptr;   // checkable colours "code name"
    QTableWidget *Barcodes = nullptr; // one row per chosen colour, one column per size

    // Ticks the colour with this code (false when it is not offered).
    bool ChooseColour(const QString &code, bool on = true);
    // The style as the controls hold it.
    zarvo::linkpack::StyleData Style() const;
    // Reloads the size group, the offered colours and the barcode table.
    void LoadSizeGroup();
    void LoadColours();
    void ShowBarcodes();

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void Edit1Exit();
    void fillRules(int current);
    QStringList m_sizes, m_marks;
    QStringList m_savedColours;
    QHash<QString, QString> m_storedBarcodes; // typedKey -> TM of the saved style
    QHash<QString, QString> m_marksByColour;  // COL_ID -> S
    bool m_costVisible = true;
    bool m_showing = false;
    zarvo::linkpack::TSimpleLink<1006> *m_sizeLookup = nullptr;
    zarvo::linkpack::TVQ_LINK_PP *m_brandLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CL *m_classLookup = nullptr;
};

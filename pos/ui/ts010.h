#pragma once
// The shift dialog TS010 ("當班/交班") over ShiftDialog, and the local hand-over list TS010_1.

#include "pos/core/shift.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zarvo::pos {

class TS010 : public QDialog {
    Q_OBJECT
public:
    TS010(ShiftDialog &fields, TShift &shift, QWidget *parent = nullptr);

    QComboBox *ShiftChoice = nullptr;
    QLineEdit *StartAmount = nullptr;
    QLabel *Heading = nullptr;
    QPushButton *btn_ok = nullptr;
    // TS010_1 runs through this (tests answer it).
    std::function<int(QDialog &)> runDialog;

    void okClick();
    void showShiftList();   // "離線交班明細 (F4)"

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ShiftDialog &m_fields;
    TShift &m_shift;
};

// TS010_1: the hand-overs kept on this computer.
class TS010_1 : public QDialog {
    Q_OBJECT
public:
    TS010_1(TShift &shift, QWidget *parent = nullptr);
    int rows = 0;
};

} // namespace zarvo::pos

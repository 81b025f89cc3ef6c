#pragma once
// The cashier screen's dialogs: payment TS001 over TPaymentModel, lock screen TS002, held bills
// TS003, item pick TS009, bill date TS012, redemption choice TS013 and member pick TS015. Their
// OK and Cancel buttons are hidden: Enter, Escape, the arrows and double-clicks drive them.

#include "pos/core/heldbills.h"
#include "pos/core/payment.h"

#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/basedialog.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStandardItemModel;
class QSortFilterProxyModel;
class QTableView;

namespace zarvo::pos {

class TFrm_Sys_Global;

// A dialog whose grid's keys come to FormKeyDown first.
class TillDialog : public ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TillDialog(QWidget *parent = nullptr);
    using ui::TFrm_Base_Dialog::FormKeyDown;

protected:
    void routeKeys(QWidget *w);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// TS001 "客付：": the rows of the payment model; the figures are read back from payment().
class TS001 : public TillDialog {
    Q_OBJECT
public:
    TS001(const QString &programFolder, QWidget *parent = nullptr);
    // PreparePayment of the model plus the look: black-and-white or colour.
    void PreparePayment(const QString &due, const QString &balance, bool rounding, bool voucher,
                        bool storedValue, bool bankCard, bool blackAndWhite, bool editable, bool online);
    TPaymentModel &payment() { return m_payment; }
    void CommitActiveTender();
    void FitTenderRows();
    int fontSize() const { return m_fontSize; }

    QLabel *Captions[7] = {};
    QLabel *Lbl_Due = nullptr, *Lbl_Change = nullptr, *Lbl_Redemption = nullptr;
    QLineEdit *Fields[6] = {};   // by tag 1..5

    void FormKeyDown(QKeyEvent *event) override;

private:
    void showFigures();
    void focusField(int tag);
    QString m_folder;
    TPaymentModel m_payment;
    int m_fontSize = 26;
    bool m_black = false;
};

// TS002 "繫統已鎖屏，請輸入解鎖密碼": closes only on the right password.
class TS002 : public TillDialog {
    Q_OBJECT
public:
    explicit TS002(QWidget *parent = nullptr);
    void PrepareLockScreen(const QString &cashierName);
    // The check of the typed password (MD5 text); true when it is right.
    std::function<bool(const QString &md5)> verify;
    QLabel *Lbl_Name = nullptr, *Lbl_Error = nullptr;
    QLineEdit *Edt_Password = nullptr;
    bool unlocked() const { return m_unlocked; }
    void FormKeyDown(QKeyEvent *event) override;

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_unlocked = false;
};

// TS003 "掛單/取單": the held entries; the answer is the chosen entry.
class TS003 : public TillDialog {
    Q_OBJECT
public:
    explicit TS003(QWidget *parent = nullptr);
    void setEntries(const QVector<HeldEntry> &entries);
    QTableView *Grid = nullptr;
    HeldEntry answer;            // number 0: nothing chosen
    void FormKeyDown(QKeyEvent *event) override;

private:
    void choose();
    QVector<HeldEntry> m_entries;
    QStandardItemModel *m_model = nullptr;
};

// TS009 item pick and TS015 member pick: a grid over the caller's rows; chosenRow() after OK.
class TillPickDialog : public TillDialog {
    Q_OBJECT
public:
    struct Column {
        const char *field;
        const char *title;
    };
    TillPickDialog(const QString &caption, const QVector<Column> &columns, QWidget *parent = nullptr);
    void ShowChoices(const Dataset &rows);
    int chosenRow() const;       // row of the caller's dataset, -1 none
    QTableView *Grid = nullptr;
    void FormKeyDown(QKeyEvent *event) override;

protected:
    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_filter = nullptr;
    QStringList m_fields;
};

class TS009 : public TillPickDialog {
    Q_OBJECT
public:
    explicit TS009(QWidget *parent = nullptr);
    bool stockOnly() const { return m_stockOnly; }
    void FormKeyDown(QKeyEvent *event) override;

private:
    bool m_stockOnly = false;
};

class TS015 : public TillPickDialog {
    Q_OBJECT
public:
    explicit TS015(QWidget *parent = nullptr);
};

// TS012 "開單日期設定".
class TS012 : public TillDialog {
    Q_OBJECT
public:
    explicit TS012(QWidget *parent = nullptr);
    void PrepareBillDate(bool followsClock, const QString &date);
    bool followsClock() const;
    QString pickedDate() const;   // "YYYY-MM-DD"
    QRadioButton *Rb_Change = nullptr, *Rb_Clock = nullptr;
    QDateEdit *Picker = nullptr;
};

// TS013 "積分換購設定": the options of D705; OK with a usable one.
class TS013 : public TillDialog {
    Q_OBJECT
public:
    explicit TS013(QWidget *parent = nullptr);
    void LoadRedemptionOptions(const QString &card, const QString &name, const Decimal &points,
                               bool hasMember, bool mayChoose, const Dataset &options);
    QLabel *Lbl_Heading = nullptr;
    QTableView *Grid = nullptr;
    int current = 0;
    Decimal optionPoints() const;   // VIPF of the current option
    Decimal optionCash() const;     // VIPFM
    void FormKeyDown(QKeyEvent *event) override;
    void choose();

private:
    Dataset m_options;
    QStandardItemModel *m_model = nullptr;
    Decimal m_points;
    bool m_allowed = false;
};

} // namespace zarvo::pos

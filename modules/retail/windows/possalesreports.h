#pragma once
// The point-of-sale reports of the back office: the sales detail 721 (grouped rows of SYS_M, the
// bill viewer on a double click), the sales summary 722 (columns from the grouping metadata,
// period columns, colour and size split) and the shift hand-overs 731. The two sales filters share
// one base: dates, terminal, salesperson, style, cashier (single-machine only) and warehouse with
// their lookups, and a row of buttons.

#include "possalesreportsql.h"

#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/reportwindows.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

#include <QHash>
#include <QPointer>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TF3719_1;

class TPosSalesFilter : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    explicit TPosSalesFilter(QWidget *owner);

    zarvo::retail::PosSalesChoice Choice() const;
    void datechange();
    QPushButton *AddButton(int tag, const QString &text);
    QPushButton *Button(int tag) const { return m_buttons.value(tag); }
    // The button's work; the dialog closes with OK when it passes.
    virtual void btn_group(int tag) = 0;
    int PressedTag = 0;

    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    zarvo::ui::TLinkEdit *ZD_ID = nullptr;
    zarvo::ui::TLinkEdit *YW_ID = nullptr;
    zarvo::ui::TLinkEdit *wl_id = nullptr;
    zarvo::ui::TLinkEdit *USER_ID = nullptr;
    zarvo::ui::TLinkEdit *CK_ID = nullptr;
    QLabel *lbl_CK = nullptr;
    QCheckBox *Sales = nullptr;     // 正數(銷售) / 銷售
    QCheckBox *Returns = nullptr;   // 負數(退貨) / 退貨
    zarvo::linkpack::TFrm_Sys_LINK_ZD *zdLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_YW *ywLookup = nullptr;
    zarvo::linkpack::TVQ_LINK_K *kLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_US *usLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    // Shows `refusal` (kind 5) with focus on `focus` and aborts when it is not empty.
    void Refuse(const QString &refusal, QWidget *focus);
    QHBoxLayout *OptionRow() const { return m_options; }

private:
    QHBoxLayout *m_options = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QHash<int, QPushButton *> m_buttons;
};

class TF3721F : public TPosSalesFilter {
    Q_OBJECT
public:
    explicit TF3721F(QWidget *owner = nullptr);
    void InitForm() override;
    void btn_group(int tag) override;

    QSpinBox *DAY = nullptr;

protected:
    void FormCreate() override;
};

class TF3721 : public zarvo::ui::TFrm_Report_Grouped {
    Q_OBJECT
public:
    explicit TF3721(QWidget *owner = nullptr);
    void InitForm(const Trecord &record) override;
    TF3721F *FilterDialog() const { return m_filterDialog; }
    QWidget *LastOpened() const { return m_lastOpened; }

protected:
    void FormCreate() override;
    void DBGridEhDblClick() override;

private:
    TF3721F *m_filterDialog = nullptr;
    TF3719_1 *m_billView = nullptr;
    QPointer<QWidget> m_lastOpened;
};

class TF3722F : public TPosSalesFilter {
    Q_OBJECT
public:
    explicit TF3722F(QWidget *owner = nullptr);
    void InitForm() override;
    void btn_group(int tag) override;
    // The split choice: the two goods buttons only without the split.
    void btn_Click();
    zarvo::retail::PosPeriod ChosenPeriod() const;
    const QVector<zarvo::retail::PosGroupRow> &Metadata() const { return m_rows; }

    QRadioButton *Split = nullptr;     // 區分
    QRadioButton *NoSplit = nullptr;   // 不分
    QRadioButton *RBH = nullptr, *RBD = nullptr, *RBM = nullptr, *RBY = nullptr, *RBN = nullptr;

protected:
    void FormCreate() override;

private:
    QVector<zarvo::retail::PosGroupRow> m_rows;
};

class TF3722 : public zarvo::ui::TFrm_Report_Summary {
    Q_OBJECT
public:
    explicit TF3722(QWidget *owner = nullptr);
    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    TF3722F *FilterDialog() const { return m_filterDialog; }

protected:
    void FormCreate() override;

private:
    TF3722F *m_filterDialog = nullptr;
};

class TF3731F : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    explicit TF3731F(QWidget *owner = nullptr);
    void InitForm() override;
    void datechange();

    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    zarvo::ui::TLinkEdit *KH_ID = nullptr;    // terminal
    zarvo::ui::TLinkEdit *USER_ID = nullptr;  // cashier
    zarvo::linkpack::TFrm_Sys_LINK_ZD *zdLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_US *usLookup = nullptr;

protected:
    void FormCreate() override;
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;
};

class TF3731 : public zarvo::ui::TFrm_Base_Qry {
    Q_OBJECT
public:
    explicit TF3731(QWidget *owner = nullptr);
    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    TF3731F *FilterDialog() const { return m_filterDialog; }

protected:
    void FormCreate() override;

private:
    TF3731F *m_filterDialog = nullptr;
};

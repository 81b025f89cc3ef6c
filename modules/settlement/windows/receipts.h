#pragma once
// The sales receipts (631) and purchase payments (641), one design driven by the twin table
// (settlementsql.h): the list TReceiptList, its filter TReceiptFilter, the entry TReceiptEntry
// and the picker of open documents on account TReceiptPicker. Types 0 and 1 settle documents
// line by line (the database keeps the documents' SUMMONEY); type 2 carries only the typed
// amount and writes no lines.

#include "settlementsql.h"

// baselist.h holds QPointers to the editor and the filter: they must be complete here.
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/entrybody.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

class QComboBox;
class QLabel;
class QPushButton;

class TReceiptEntry;
class TReceiptFilter;

class TReceiptList : public zarvo::ui::TFrm_Base_Entry_Head {
    Q_OBJECT
public:
    TReceiptList(const zarvo::settlement::SettlementSpec &twin, QWidget *owner);

    void InitForm(const Trecord &record) override;
    TReceiptEntry *Entry() const { return m_entry; }
    TReceiptFilter *FilterDialog() const { return m_filterDialog; }

protected:
    void FormCreate() override;

private:
    const zarvo::settlement::SettlementSpec &m_spec;
    TReceiptEntry *m_entry = nullptr;
    TReceiptFilter *m_filterDialog = nullptr;
};

class TReceiptFilter : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    TReceiptFilter(const zarvo::settlement::SettlementSpec &twin, QWidget *owner);

    void InitForm() override;

    zarvo::ui::TExtEdit *Edit1 = nullptr;
    zarvo::ui::TExtEdit *Edit2 = nullptr;
    zarvo::ui::TLinkEdit *KH_ID = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_KH *khLookup = nullptr;

protected:
    void FormCreate() override;
    void btn_okClick() override;

private:
    const zarvo::settlement::SettlementSpec &m_spec;
};

// The open documents on account of one partner; adding one appends a line to the entry.
class TReceiptPicker : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    TReceiptPicker(const zarvo::settlement::SettlementSpec &twin, QWidget *owner);

    void init(zarvo::Dataset *lines, const QString &partner);
    void RefreshClick();
    // Appends the current document as a line (TOLMONEY, SUMMONEY, RMONEY, MONEY := open) and
    // takes it off the list; nothing when the list is empty.
    void BTN_INSClick();

    zarvo::ui::TExtEdit *co_id = nullptr;
    zarvo::ui::TDBGridEh *Grid = nullptr;
    QLabel *lbl_Count = nullptr;
    QPushButton *btn_Refresh = nullptr;
    QPushButton *BTN_INS = nullptr;
    zarvo::Dataset *Documents() const { return m_docs; }

signals:
    void LineAdded();

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    void Load(const QString &sql);

    const zarvo::settlement::SettlementSpec &m_spec;
    zarvo::Dataset *m_docs = nullptr;
    zarvo::Dataset *m_lines = nullptr;
    QString m_partner;
};

class TReceiptEntry : public zarvo::ui::Tfrm_Base_Entry_Body {
    Q_OBJECT
public:
    TReceiptEntry(const zarvo::settlement::SettlementSpec &twin, QWidget *owner);

    void RefreshData() override;
    void AllCheck() override;
    void SaveData() override;
    void SaveHeadData() override;
    void Act_QuitExecute() override;

    void Edit1Exit();
    void CB1CloseUp();   // the head amount is typed only for the monthly settlement
    void DataSourceDataChange();
    int Type() const;
    TReceiptPicker *Picker() const { return m_picker; }

    zarvo::ui::TExtEdit *Edit1 = nullptr;
    zarvo::ui::TLinkEdit *KH_GYS_ID = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TLinkEdit *JY_ID = nullptr;
    zarvo::ui::TExtEdit *PH = nullptr;
    QComboBox *CB1 = nullptr;
    zarvo::ui::TExtEdit *MONEY = nullptr;
    QLabel *KG_NAME = nullptr;
    QLabel *JY_NAME = nullptr;
    QLabel *EDATE = nullptr;
    QLabel *USER_NAME = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_KH *khLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_JY *jyLookup = nullptr;

protected:
    void FormCreate() override;
    void ColumnClick(const QString &field) override;
    void SetFloatText(const QString &field, const QString &text) override;

private:
    // Types 0 and 1: the head amount is the sum of the lines.
    void SumLines();
    // The monthly settlement: its lines give way to one line of the typed amount (never
    // written), so the body's check of a document without lines holds.
    void MonthlyLine();

    const zarvo::settlement::SettlementSpec &m_spec;
    TReceiptPicker *m_picker = nullptr;
};

class TIW631 : public TReceiptList {
    Q_OBJECT
public:
    explicit TIW631(QWidget *owner = nullptr) : TReceiptList(zarvo::settlement::receivables(), owner) {}
};
class TIW641 : public TReceiptList {
    Q_OBJECT
public:
    explicit TIW641(QWidget *owner = nullptr) : TReceiptList(zarvo::settlement::payables(), owner) {}
};
class TIW631F : public TReceiptFilter {
    Q_OBJECT
public:
    explicit TIW631F(QWidget *owner = nullptr) : TReceiptFilter(zarvo::settlement::receivables(), owner) {}
};
class TIW641F : public TReceiptFilter {
    Q_OBJECT
public:
    explicit TIW641F(QWidget *owner = nullptr) : TReceiptFilter(zarvo::settlement::payables(), owner) {}
};
class TIW631_1 : public TReceiptEntry {
    Q_OBJECT
public:
    explicit TIW631_1(QWidget *owner = nullptr) : TReceiptEntry(zarvo::settlement::receivables(), owner) {}
};
class TIW641_1 : public TReceiptEntry {
    Q_OBJECT
public:
    explicit TIW641_1(QWidget *owner = nullptr) : TReceiptEntry(zarvo::settlement::payables(), owner) {}
};
class tIW631_2 : public TReceiptPicker {
    Q_OBJECT
public:
    explicit tIW631_2(QWidget *owner = nullptr) : TReceiptPicker(zarvo::settlement::receivables(), owner) {}
};
class tIW641_2 : public TReceiptPicker {
    Q_OBJECT
public:
    explicit tIW641_2(QWidget *owner = nullptr) : TReceiptPicker(zarvo::settlement::payables(), owner) {}
};

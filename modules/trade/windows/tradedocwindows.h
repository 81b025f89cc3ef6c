#pragma once
// The windows of the partner documents (purchase receipt, purchase return, sale, sales return,
// branch order),
// each driven by its row of the document table (tradedoc.h): the list TTradeDocList, its
// filter TTradeDocFilter and the entry TTradeDocEntry. The document classes (TF3211, ...)
// only name their row and their two companions.

#include "tradedoc.h"

// baselist.h holds QPointers to the editor and the filter: they must be complete here.
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/entrybodyc.h"
#include "platform/linkpack/lookupdialogs.h"

class QLabel;

namespace zarvo::trade {

class TTradeDocEntry;
class TTradeDocFilter;

class TTradeDocList : public zarvo::ui::TFrm_Base_Entry_Head {
    Q_OBJECT
public:
    TTradeDocList(const TradeDocSpec &kind, QWidget *owner);

    void InitForm(const Trecord &record) override;
    const TradeDocSpec &Spec() const { return m_spec; }
    TTradeDocEntry *Entry() const { return m_entry; }
    TTradeDocFilter *FilterDialog() const { return m_filterDialog; }

protected:
    void FormCreate() override;
    void DBGridEhGetCellParams(int row, const QString &field, QColor &background) override;
    virtual TTradeDocEntry *NewEntry() = 0;
    virtual TTradeDocFilter *NewFilter() = 0;

private:
    const TradeDocSpec &m_spec;
    TTradeDocEntry *m_entry = nullptr;
    TTradeDocFilter *m_filterDialog = nullptr;
};

class TTradeDocFilter : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    TTradeDocFilter(const TradeDocSpec &kind, QWidget *owner);

    void InitForm() override;
    void EDATEChange();
    const TradeDocSpec &Spec() const { return m_spec; }

    zarvo::ui::TExtEdit *Edit1 = nullptr;
    zarvo::ui::TExtEdit *Edit2 = nullptr;
    zarvo::ui::TExtEdit *ExtEdit1 = nullptr;  // the supplier's delivery note (receipt)
    zarvo::ui::TLinkEdit *KH_ID = nullptr;    // nullptr for branch orders
    zarvo::ui::TLinkEdit *CK_ID = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    QLabel *lbl_CK = nullptr;

    zarvo::linkpack::TFrm_Sys_LINK_KH *khLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    void btn_okClick() override;

private:
    const TradeDocSpec &m_spec;
};

class TTradeDocEntry : public zarvo::linkpack::TFrm_Base_Entry_BodyC {
    Q_OBJECT
public:
    TTradeDocEntry(const TradeDocSpec &kind, QWidget *owner);
    const TradeDocSpec &Spec() const { return m_spec; }

    void RefreshData() override;
    void AllCheck() override;
    void SaveData() override;
    void SaveHeadData() override;
    void OpenNoid(const QString &noid) override;
    void Act_QuitExecute() override;
    void WL_IDSetText(const QString &text) override;

    // Number check on leaving Edit1.
    void Edit1Exit();
    // The unit of the current line: refused for a line taken from a branch order; a style
    // has one unit, so nothing else changes.
    virtual void DW_IDSetText(const QString &text);
    // After the lines changed: the warehouse cannot change once there is a line.
    void DataSourceDataChange();
    // Appends the lines of branch order `noid`, priced as picking prices them.
    void AppendOrderLines(const QString &noid);

    // Head controls (nullptr where the document has none)
    zarvo::ui::TExtEdit *Edit1 = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TLinkEdit *KH_GYS_ID = nullptr;
    zarvo::ui::TLinkEdit *YW_ID = nullptr;
    zarvo::ui::TLinkEdit *SEND_ID = nullptr;
    zarvo::ui::TLinkEdit *CK_ID = nullptr;
    zarvo::ui::TLinkEdit *JY_ID = nullptr;
    zarvo::ui::TExtEdit *send_no = nullptr;   // receipt
    zarvo::ui::TExtEdit *NOTE = nullptr;
    QLabel *KG_NAME = nullptr;
    QLabel *YW_NAME = nullptr;
    QLabel *SEND_NAME = nullptr;
    QLabel *CK_NAME = nullptr;
    QLabel *JY_NAME = nullptr;
    QLabel *USER_NAME = nullptr;
    QLabel *EDATE = nullptr;   // last change

    zarvo::linkpack::TFrm_Sys_LINK_KH *khLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_SEND *sendLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_JY *jyLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_YW *ywLookup = nullptr;

protected:
    void FormCreate() override;
    void SetFloatText(const QString &field, const QString &text) override;
    void SetLineText(const QString &field, const QString &text) override;
    void DBGridEhDblClick1() override;
    void AddCalcFields(zarvo::ResultSet &lines) override;
    // Chooses one of the branch orders (NOID, BDATE, NOTE); "" none. A list dialog named
    // "BranchOrderDialog".
    virtual QString PickBranchOrder(const zarvo::Dataset &orders);
    // The save batch of the gathered head and lines (the receipt adds its own rows).
    virtual QString SaveBatch(const DocHead &head, const QVector<DocLine> &lines);

private:
    // SMONEY (rounded for a sale) and OMONEY of the current line from STOT, SJ and ODJ.
    void LineAmounts();
    void ApplyLineColumns();
    bool HasTag() const { return m_spec.layout == LineLayout::Sale; }

    const TradeDocSpec &m_spec;
};

} // namespace zarvo::trade

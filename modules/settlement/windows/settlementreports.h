#pragma once
// The receipt and payment reports (632, 633; twins 642, 643) on the report bases, each drawing
// on the ledger (SYS_YS / SYS_YF) or on the actual receipts (payments). The detail shows the
// ledger's running rows (footer: A, B, C; the running balance D is not summed) or the receipts
// grouped by SYS_M (@PARAM=0) with its colours; the summary shows the ledger summary in a grid
// of its own or the actual receipts summed by day, month, year or over the whole range.

#include "settlementsql.h"

#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/reportwindows.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

class QFrame;
class QLabel;
class QRadioButton;

// The filter both reports share: the source buttons, the partner, the dates.
class TSettlementReportFilter : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    TSettlementReportFilter(const zarvo::settlement::SettlementSpec &twin, bool summary,
                            QWidget *owner);

    void InitForm() override;
    zarvo::settlement::SettlementReportChoice Choice() const;
    void BDATEChange();
    void SourceClick();   // the frames and the report types follow the source
    bool LedgerChosen() const;

    QRadioButton *BSCHK1 = nullptr;   // the ledger
    QRadioButton *BSCHK2 = nullptr;   // the actual receipts
    QFrame *Frame1 = nullptr, *Frame2 = nullptr;
    zarvo::ui::TLinkEdit *KH_ID = nullptr;   // object name KH_ID or KH_GYS_ID by window
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    QRadioButton *RB1 = nullptr, *RB2 = nullptr, *RB3 = nullptr, *RB4 = nullptr;   // summary
    QWidget *ReportTypes = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_KH *khLookup = nullptr;

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    void btn_okClick() override;

private:
    const zarvo::settlement::SettlementSpec &m_spec;
    bool m_summary;
};

class TSettlementDetailReport : public zarvo::ui::TFrm_Report_Grouped {
    Q_OBJECT
public:
    TSettlementDetailReport(const zarvo::settlement::SettlementSpec &twin, QWidget *owner);

    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    void Act_PrintExecute() override;
    bool GetData() override;
    TSettlementReportFilter *FilterDialog() const { return m_filterDialog; }
    bool LedgerLayout() const { return m_ledger; }
    // The print key of the layout: the module key followed by "0" (ledger) or "1".
    QString PrintKey() const;

protected:
    void FormCreate() override;
    void DBGridEhGetCellParams(int row, const QString &field, QColor &background) override;

private:
    void ApplyLayout();

    const zarvo::settlement::SettlementSpec &m_spec;
    TSettlementReportFilter *m_filterDialog = nullptr;
    bool m_ledger = true;
};

class TSettlementSummaryReport : public zarvo::ui::TFrm_Report_Summary {
    Q_OBJECT
public:
    TSettlementSummaryReport(const zarvo::settlement::SettlementSpec &twin, QWidget *owner);

    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    void Act_RefreshExecute() override;
    TSettlementReportFilter *FilterDialog() const { return m_filterDialog; }
    // The ledger summary's own grid (in front for the ledger source).
    zarvo::ui::TDBGridEh *DBGridEh2() const { return m_grid2; }
    zarvo::ui::TDBGridEh *FrontGrid() const;

protected:
    void FormCreate() override;

private:
    void BringToFront(bool ledger);

    const zarvo::settlement::SettlementSpec &m_spec;
    TSettlementReportFilter *m_filterDialog = nullptr;
    zarvo::ui::TDBGridEh *m_grid2 = nullptr;
    bool m_ledger = true;
};

class TIW631MF : public TSettlementReportFilter {
    Q_OBJECT
public:
    explicit TIW631MF(QWidget *owner = nullptr)
        : TSettlementReportFilter(zarvo::settlement::receivables(), false, owner) {}
};
class TIW631GF : public TSettlementReportFilter {
    Q_OBJECT
public:
    explicit TIW631GF(QWidget *owner = nullptr)
        : TSettlementReportFilter(zarvo::settlement::receivables(), true, owner) {}
};
class TIW641MF : public TSettlementReportFilter {
    Q_OBJECT
public:
    explicit TIW641MF(QWidget *owner = nullptr)
        : TSettlementReportFilter(zarvo::settlement::payables(), false, owner) {}
};
class TIW641GF : public TSettlementReportFilter {
    Q_OBJECT
public:
    explicit TIW641GF(QWidget *owner = nullptr)
        : TSettlementReportFilter(zarvo::settlement::payables(), true, owner) {}
};
class TIW631M : public TSettlementDetailReport {
    Q_OBJECT
public:
    explicit TIW631M(QWidget *owner = nullptr)
        : TSettlementDetailReport(zarvo::settlement::receivables(), owner) {}
};
class TIW641M : public TSettlementDetailReport {
    Q_OBJECT
public:
    explicit TIW641M(QWidget *owner = nullptr)
        : TSettlementDetailReport(zarvo::settlement::payables(), owner) {}
};
class TIW631G : public TSettlementSummaryReport {
    Q_OBJECT
public:
    explicit TIW631G(QWidget *owner = nullptr)
        : TSettlementSummaryReport(zarvo::settlement::receivables(), owner) {}
};
class TIW641G : public TSettlementSummaryReport {
    Q_OBJECT
public:
    explicit TIW641G(QWidget *owner = nullptr)
        : TSettlementSummaryReport(zarvo::settlement::payables(), owner) {}
};

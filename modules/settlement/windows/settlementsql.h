#pragma once
// The receivables and payables package without its windows. The sales receipts (631-633) and
// the purchase payments (641-643) are one design on different tables: each row of the twin
// table (SettlementSpec) names the tables, captions and texts of one side, and every query,
// batch, condition and caption of the windows derives from it. Values enter as quoted literals.

#include "platform/kemo/reportsql.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QVector>

namespace zarvo::settlement {

enum class Side { Receivables, Payables };

struct SettlementSpec {
    Side side;
    const char *head;             // D631 / D641
    const char *line;             // D631A / D641A
    const char *partner;          // D1102 / D1103
    const char *document;         // D8201 / D8101 (the documents settled)
    const char *link;             // D8102NOID / D8202NOID (the line's document column)
    int partnerCode;              // lookup code of the entry's partner edit (1102 / 1103)
    int filterPartnerCode;        // and of the filters' (11020 / 11030)
    const char *types[3];         // JY_KM 0, 1, 2
    const char *title;            // 銷售收款
    const char *partnerWord;      // 客    戶
    const char *typeCaption;      // 收款類型
    const char *accountCaption;   // 收款帳戶
    const char *moneyCaption;     // 收款金額
    const char *partnerCodeCaption;   // 客戶代號
    const char *partnerNameCaption;   // 客戶簡稱
    const char *documentCaption;  // 銷售單號
    const char *dueCaption;       // 應收款
    const char *settledCaption;   // 累計收款
    const char *thisCaption;      // 本次收款
    const char *pickerTitle;      // 銷售單選擇
    const char *pickerSearch;     // 銷售單號(&C)
    const char *openCaption;      // 待收款
    const char *filterPartnerText;   // "客戶編號=[" / "供應商=["
    const char *filterHead;       // "D631" / "d641" as the filter writes it
    const char *filterPartnerColumn;   // d1102.KH_gys_ID / d1103.KH_gys_ID
    // reports
    const char *ledger;           // SYS_YS / SYS_YF
    const char *ledgerSource;     // "●數據來源->應 收 款 "
    const char *actualSource;     // "●數據來源->實際收款"
    const char *actualSummarySource;   // the summary's ("●數據來源->實際付款 " for payments)
    const char *partnerCaptionText;    // " ●客戶：" / " ●供應商："
    const char *ledgerDue;        // 應收款
    const char *ledgerOffset;     // 收款|退貨衝抵
    const char *ledgerPaid;       // 收款|已收
    const char *summaryCaptions[4];   // 期初應收, 本期應收, 本期收款, 期末應收
    const char *partnerCodeTitle; // 客戶編號
    const char *partnerNameTitle; // 客戶簡稱
    const char *reportTitles[2];  // 銷售收款明細表, 銷售收款匯總表
    const char *filterTitles[2];  // 銷售收款明細表, 銷售收款匯總
    const char *sourceButtons[2]; // 按【應 收 款】, 按【實際收款】
    const char *printKeys[2];     // 6320, 6321
};

const SettlementSpec &receivables();
const SettlementSpec &payables();

QString S(const char *text);   // UTF-8 of the table

// ---- opening balances (628, 629) ----------------------------------------------------------------
QString openingBalanceQuery(const SettlementSpec &twin);

// ---- receipts and payments (631, 641) -----------------------------------------------------------
QString receiptListQuery(const SettlementSpec &twin);
QString receiptLineQuery(const SettlementSpec &twin);   // "%s" for the quoted number
QString receiptDeleteTemplate(const SettlementSpec &twin);
QString receiptExistsSql(const SettlementSpec &twin, const QString &noid);
// The open documents on account of `partner`; `search` (matched literally) narrows the numbers.
QString pickerQuery(const SettlementSpec &twin, const QString &partner, const QString &search);

struct ReceiptFilterInput {
    QDate from, to;
    QString noFrom, noTo;
};
// The list filter's condition and caption (without the partner, which Condition_t appends).
QPair<QString, QString> receiptFilterTexts(const SettlementSpec &twin,
                                           const ReceiptFilterInput &in,
                                           const QString &partner);
QString receiptFilterNumbers(const SettlementSpec &twin, const ReceiptFilterInput &in,
                             QString *caption);

struct ReceiptHead {
    QString mode;   // Add, CopyAdd, Edit
    QString noid, partner, account, money, bdate, ticket, userId;
    int type = 0;
};
struct ReceiptLine {
    QString document, money;
};
// The save batch: the head insert or update (with the old lines removed), then the lines of
// types 0 and 1; type 2 writes none.
QString receiptSaveBatch(const SettlementSpec &twin, const ReceiptHead &head,
                         const QVector<ReceiptLine> &lines);

// ---- reports (632, 633, 642, 643) ---------------------------------------------------------------
enum class ReportType { Daily, Monthly, Yearly, None };
struct SettlementReportChoice {
    bool ledger = true;   // false: actual receipts
    QDate from, to;
    QString partner;
    ReportType type = ReportType::Daily;
};
QString ledgerCommand(const SettlementSpec &twin, int param, const SettlementReportChoice &c);
QString actualDetailCommand(const SettlementSpec &twin, const SettlementReportChoice &c);
QString actualSummarySql(const SettlementSpec &twin, const SettlementReportChoice &c);
QString detailReportCaption(const SettlementSpec &twin, const SettlementReportChoice &c);
QString summaryReportCaption(const SettlementSpec &twin, const SettlementReportChoice &c);
QString reportTypeName(ReportType type);

} // namespace zarvo::settlement

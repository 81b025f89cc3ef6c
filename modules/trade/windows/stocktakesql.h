#pragma once
// The stocktake gain/loss document (module 218) and the count entry (module 235) without
// windows. The two are twins that differ only in the points of StocktakeKind; the count
// summary's query and its generation of a gain/loss document are here too.

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace zarvo::trade {

struct StocktakeKind {
    QString key;            // module key: "218", "235"
    QString head, lines;    // "D8301"/"D8301A", "D8300"/"D8300A"
    QString title;          // window caption
    QString numberCaption;  // caption of the number checks
    QString filterNumberCaption;
    bool newStateIsApproval;   // T of a new head: G_SKSTR (218) or 0 (235)
    bool editReturnsToCounting;   // an edit sets T 0 and D8301NOID NULL (235)
    bool zeroLineRefused;   // a line with every size 0 is refused (218)
    QString hint;
};
const StocktakeKind &gainLossKind();    // 218
const StocktakeKind &countEntryKind();  // 235

QString stocktakeHeadQuery(const StocktakeKind &kind);
QString stocktakeLineQuery(const StocktakeKind &kind);
QString stocktakeExistsSql(const StocktakeKind &kind, const QString &noid);

QString zeroLineMessage();
// Index of the first line whose ten sizes are all 0; -1 none.
int firstZeroLine(const QVector<std::array<qint64, 10>> &slotValues);

struct StocktakeHead {
    QString mode;
    QString noid, state, warehouse, bdate, handler, userId, note;
};
struct StocktakeLine {
    QString kId, colId;
    std::array<QString, 10> qty;
    QString note;
    QString wlId() const { return kId + colId; }
};
// Head (insert, or update and delete the lines), the 18-column lines, then the cost update.
QString stocktakeSaveBatch(const StocktakeKind &kind, const StocktakeHead &head,
                           const QVector<StocktakeLine> &lines);

// ---- count summary ----------------------------------------------------------------------------
// Per goods colour of warehouse `warehouse`: k_id, COL_ID, COL_NAME, wl_name, stock S0..S9,
// counted P0..P9 (the count entries of the warehouse in counting), Y0..Y9 = P - S, size labels
// M0..M9, DJ. Partial: the counted goods colours; full: also every stock row not counted. A
// counted goods colour without a stock row counts against 0.
QString summaryQuery(const QString &warehouse, bool full, bool rightsInForce,
                     const QString &userId);
// The numbers of the count entries the summary adds up.
QString summarisedEntriesQuery(const QString &warehouse);

struct SummaryLine {
    QString kId, colId;
    std::array<qint64, 10> diff{};
    bool hasDifference() const;
};
// The gain/loss document `noid` of the differing lines, its cost update and the marking of
// exactly `entries` (each still in counting, else the batch fails). Empty when no line differs.
QString generationBatch(const QString &noid, const QString &state, const QString &warehouse,
                        const QString &bdate, const QString &userId,
                        const QVector<SummaryLine> &lines, const QStringList &entries);
// No differences: marks `entries` summarised without a document.
QString closeWithoutDocumentBatch(const QStringList &entries);
QString alreadySummarisedMessage();

} // namespace zarvo::trade

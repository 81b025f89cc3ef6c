/*
 * Runs the query of a report window, colours and sums its rows, and renames the size columns after
 * the current row. Act_LocateExecute passes the filter's condition to the query and fetches; a
 * grouped report then totals its rows in GetData, while a summary sets up its columns from the
 * after-open hook. The after-scroll hook restarts gtime, whose timeout calls the derived window's
 * RetitleSizes, and that asks SizeLabels for the labels. One dataset of size groups, filled on
 * demand, serves all of these steps.
 */
#include "reportwindows.h"

#include "gridexport.h"
#include "guard.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

namespace zarvo::ui {

namespace {

QString sizeField(int k)
{
    return QStringLiteral("S") + QString::number(k);
}

} // namespace

// ---- TFrm_Report_Base ----------------------------------------------------------------------------

TFrm_Report_Base::TFrm_Report_Base(QWidget *parent) : TFrm_Base_Qry(parent)
{
    gtime = new QTimer(this);
    gtime->setObjectName(QStringLiteral("gtime"));
    gtime->setInterval(500);
    // Starting a running timer begins the wait again, so row moves at 0, 200 and 400 ms give one
    // RetitleSizes at 900 ms instead of three lookups.
    gtime->setSingleShot(true);
    connect(gtime, &QTimer::timeout, this, [this] { guarded([this] { RetitleSizes(); }); });
}

// The actions that call this go straight on to the base class afterwards, so the refusal holds
// only if abortAction does not return.
void TFrm_Report_Base::RefuseWithoutQuery()
{
    if (!QueryChosen()) {
        DISPINFO(NoQueryText, 5);
        abortAction();
    }
}

void TFrm_Report_Base::Act_LocateExecute()
{
    if (!Filter())
        return;
    // A cancelled filter leaves the shown report and its query untouched.
    if (RunModal(Filter()) != QDialog::Accepted)
        return;
    SetBP(1, Filter()->Condition);
    // Parameter 7 and the grid's sort order are emptied before GetData, so the new query does not
    // start with the column sort of the last one.
    SetBP(7, QString());
    DBGridEh()->ClearSortOrder();
    SizeGroups();
    GetData();
    SetCaptionLine(Filter()->Caption);
    gtime->start();
}

void TFrm_Report_Base::Act_RefreshExecute()
{
    RefuseWithoutQuery();
    TFrm_Base_Qry::Act_RefreshExecute();
}

void TFrm_Report_Base::Act_PrintExecute()
{
    RefuseWithoutQuery();
    TFrm_Base_Qry::Act_PrintExecute();
}

void TFrm_Report_Base::Act_PreviewExecute()
{
    RefuseWithoutQuery();
    TFrm_Base_Qry::Act_PreviewExecute();
}

void TFrm_Report_Base::Act_ShowReportExecute()
{
    RefuseWithoutQuery();
    TFrm_Base_Qry::Act_ShowReportExecute();
}

void TFrm_Report_Base::Act_ExcelExecute()
{
    RefuseWithoutQuery();
    TFrm_Base_Qry::Act_ExcelExecute();
}

// The dataset is created on first use and owned by the window. m_sizesRead takes the result of the
// read, so a failed read is tried again on the next call, while a good one is kept for the life of
// the window. The returned pointer is not null even after a failed read, which is why SizeLabels
// checks for the M_ID field.
zarvo::Dataset *TFrm_Report_Base::SizeGroups()
{
    if (!m_sizeGroups)
        m_sizeGroups = new zarvo::Dataset(this);
    if (!m_sizesRead) {
        m_sizesRead = opensql(*m_sizeGroups, ModuleKey(),
                              QStringLiteral("SELECT M_ID, M_NAME, M0, M1, M2, M3, M4, M5, M6, M7, "
                                             "M8, M9 FROM D1006"));
    }
    return m_sizeGroups;
}

// The list has ten entries whatever happens, so callers can index 0 to 9; a blank id, an unread
// table or an unknown id leaves them all empty. Ids are compared trimmed and without regard to
// case, and the first match wins.
QStringList TFrm_Report_Base::SizeLabels(const QString &mId)
{
    QStringList labels(10);
    zarvo::Dataset *groups = SizeGroups();
    const int f = groups->fieldIndex(QStringLiteral("M_ID"));
    if (f < 0 || mId.trimmed().isEmpty())
        return labels;
    for (int r = 0; r < groups->rowCount(); ++r) {
        if (groups->value(r, f).toString().trimmed().compare(mId.trimmed(), Qt::CaseInsensitive)
            == 0) {
            for (int k = 0; k < 10; ++k)
                labels[k] = groups->value(r, QStringLiteral("M%1").arg(k)).toString().trimmed();
            break;
        }
    }
    return labels;
}

void TFrm_Report_Base::AdoQry_MainAfterScroll()
{
    gtime->start();
}

// ---- TFrm_Report_Grouped -------------------------------------------------------------------------

TFrm_Report_Grouped::TFrm_Report_Grouped(QWidget *parent) : TFrm_Report_Base(parent)
{
    DBGridEh()->installEventFilter(this);
    // Looks up the dataset at each call instead of capturing it, and checks the row against it, so
    // a cell outside the current rows or a result without groupid keeps the default font.
    DBGridEh()->GetCellFont = [this](int row, const QString &field, QFont &font, QColor &fg) {
        zarvo::Dataset *ds = AdoQry_Main();
        if (!ds || row < 0 || row >= ds->rowCount() || !ds->hasField(QStringLiteral("groupid")))
            return;
        const int group = ds->value(row, QStringLiteral("groupid")).toInt();
        switch (group) {
        case 0:
            font.setBold(true);
            font.setPointSize(11);
            break;
        case 2:
        case 3:
            font.setBold(true);
            fg = Qt::blue;
            break;
        case 4:
            font.setBold(true);
            fg = Qt::red;
            break;
        default:
            // A negative STOT turns the whole row red and goes before the blue of the size cells.
            // The length test lets through two-character names such as S0 to S9 and keeps STOT
            // itself out.
            if (ds->value(row, QStringLiteral("STOT")).toLongLong() < 0)
                fg = Qt::red;
            else if (field.size() == 2 && field.startsWith(QLatin1Char('S'), Qt::CaseInsensitive))
                fg = Qt::blue;
            break;
        }
    };
}

void TFrm_Report_Grouped::DBGridEhGetCellParams(int row, const QString &, QColor &background)
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || row < 0 || row >= ds->rowCount() || !ds->hasField(QStringLiteral("groupid")))
        return;
    // Group 0 is also the group the font callback makes bold and larger, so a change of the head
    // row's number has to be made in both places.
    if (ds->value(row, QStringLiteral("groupid")).toInt() == 0)
        background = QColor(149, 156, 176);
}

// Replaces the grid's own footer sums by texts added up here. With detail rows of 10 and 5 and a
// group 2 row of 15, only the groupid 1 rows count and the footer shows 15, not 30. The footers
// are rewritten even when the base fetch reports failure, and that result is passed on unchanged.
bool TFrm_Report_Grouped::GetData()
{
    const bool ok = TFrm_Report_Base::GetData();
    zarvo::Dataset *ds = AdoQry_Main();
    TDBGridEh *grid = DBGridEh();
    // The names are taken before the sums are cleared, because the loop below still needs them.
    const QStringList fields = grid->FooterFields();
    grid->SetFooterSums({});
    const int group = ds ? ds->fieldIndex(QStringLiteral("groupid")) : -1;
    for (const QString &field : fields) {
        const int f = ds ? ds->fieldIndex(field) : -1;
        // A footer whose field is not in the result is blanked, so no figure of an earlier query
        // stays behind.
        if (f < 0 || group < 0) {
            grid->SetFooterText(field, QString());
            continue;
        }
        zarvo::Decimal sum;
        for (int r = 0; r < ds->rowCount(); ++r) {
            if (ds->value(r, group).toInt() == 1)
                sum += zarvo::Decimal::fromVariant(ds->value(r, f));
        }
        const bool whole = ds->field(f).type == zarvo::FieldType::Integer;
        grid->SetFooterText(field, sum.toString(whole ? 0 : 2));
    }
    return ok;
}

// The search starts behind the given row and does not wrap; -1 as the start includes row 0.
int TFrm_Report_Grouped::NextHeadRow(int from) const
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || !ds->hasField(QStringLiteral("groupid")))
        return -1;
    for (int r = from + 1; r < ds->rowCount(); ++r) {
        if (ds->value(r, QStringLiteral("groupid")).toInt() == 0)
            return r;
    }
    return -1;
}

// With eight rows and heads at 0 and 4, Tab goes from row 1 to 4, from 5 to the last row 7 as no
// head follows, and from 7 back to 0.
void TFrm_Report_Grouped::GoNextGroup()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || ds->isEmpty())
        return;
    const int current = ds->currentRow();
    if (current >= ds->rowCount() - 1) {
        ds->first();
        return;
    }
    // Every path from here reaches EnableControls; the early returns come before the controls are
    // switched off.
    DBGridEh()->DisableControls();
    const int next = NextHeadRow(current);
    ds->setCurrentRow(next >= 0 ? next : ds->rowCount() - 1);
    DBGridEh()->EnableControls();
}

void TFrm_Report_Grouped::RetitleSizes()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || ds->currentRow() < 0 || !ds->hasField(QStringLiteral("WL_ID")))
        return;
    // WL_ID is read from the current row, so the titles of S0 to S9 hold for that row's size group
    // and not for the whole grid.
    const QStringList labels = SizeLabels(ds->text(QStringLiteral("WL_ID")));
    for (int k = 0; k < 10; ++k) {
        DBGridEh()->SetColumnTitle(sizeField(k), QStringLiteral("尺碼|")
                                                     + (labels.at(k).isEmpty() ? QStringLiteral("-")
                                                                               : labels.at(k)));
    }
}

void TFrm_Report_Grouped::OpenDocument(int, const QString &) {}

void TFrm_Report_Grouped::DBGridEhDblClick()
{
    zarvo::Dataset *ds = AdoQry_Main();
    // Head and total rows are turned away here, and so is a detail row with no T, before T is
    // converted to a number.
    if (!ds || ds->currentRow() < 0 || !ds->hasField(QStringLiteral("groupid"))
        || ds->asInteger(QStringLiteral("groupid")) != 1 || ds->isNull(QStringLiteral("T")))
        return;
    OpenDocument(int(ds->asInteger(QStringLiteral("T"))), ds->text(QStringLiteral("NOID")).trimmed());
}

// Returning true consumes the key, so Tab does not also move the focus and Space does not reach
// the grid. Shift+Tab arrives as a different key and passes through.
bool TFrm_Report_Grouped::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab) {
            guarded([this] { GoNextGroup(); });
            return true;
        }
        if (key == Qt::Key_Space) {   // filter again, as F3
            // Triggering the action instead of calling its method keeps the key without effect
            // while the action is disabled.
            if (QAction *locate = Action(QStringLiteral("Act_Locate")))
                locate->trigger();
            return true;
        }
    }
    return TFrm_Report_Base::eventFilter(watched, event);
}

// ---- TFrm_Report_Summary -------------------------------------------------------------------------

TFrm_Report_Summary::TFrm_Report_Summary(QWidget *parent) : TFrm_Report_Base(parent)
{
    DBGridEh()->GetCellFont = [this](int, const QString &field, QFont &font, QColor &fg) {
        if (field.startsWith(QStringLiteral("尺碼"))) {
            fg = Qt::blue;
            if (field == QStringLiteral("尺碼|合計"))
                font.setBold(true);
        }
    };
}

// Rebuilds the column setup from the fields of the result. The order matters: the fixed widths of
// 70 and 40 come after the metadata lookup and override it, and the size titles stay at a dash
// until the timer started at the end names them.
void TFrm_Report_Summary::FormatColumns()
{
    zarvo::Dataset *ds = AdoQry_Main();
    TDBGridEh *grid = DBGridEh();
    if (!ds)
        return;
    grid->SetColumns({});
    QStringList footers;
    for (const QString &field : ds->fieldNames()) {
        for (const auto &w : MetadataWidths) {
            // An entry without a positive width does not end the search, so a later matching name
            // can still supply one.
            if (w.first.startsWith(field) && w.second > 0) {
                grid->SetColumnWidth(field, w.second);
                break;
            }
        }
        if (field == QStringLiteral("顏色"))
            grid->SetColumnWidth(field, 70);
        if (field.startsWith(QStringLiteral("尺碼"))) {
            grid->SetColumnWidth(field, 40);
            if (field != QStringLiteral("尺碼|合計"))
                grid->SetColumnTitle(field, QStringLiteral("尺碼|-"));
        }
        grid->SetHideDuplicates(field, RepeatNames.contains(field));
        grid->SetColumnCentered(field, CentredNames.contains(field));
        if (FooterNames.contains(field))
            footers << field;
        // The size group column is only hidden; RetitleSizes still reads its value from the
        // dataset.
        grid->SetColumnVisible(field, field != QStringLiteral("碼"));
    }
    grid->SetFooterSums(footers);
    gtime->start();
}

void TFrm_Report_Summary::RetitleSizes()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || ds->currentRow() < 0 || !ds->hasField(QStringLiteral("碼")))
        return;
    const QStringList fields = ds->fieldNames();
    // The size columns are found by position: label k belongs to the k-th field after the first
    // one whose name starts with the size prefix, so the query has to return them side by side and
    // in label order.
    int first = -1;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).startsWith(QStringLiteral("尺碼"))) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return;
    const QStringList labels = SizeLabels(ds->text(QStringLiteral("碼")));
    // The bound is inclusive, so a G_CM() of 5 covers up to six columns, k from 0 to 5. The loop
    // ends sooner at the total column or at the first field that is no size.
    for (int k = 0; k <= G_CM() && first + k < fields.size(); ++k) {
        const QString f = fields.at(first + k);
        if (!f.startsWith(QStringLiteral("尺碼")) || f == QStringLiteral("尺碼|合計"))
            break;
        DBGridEh()->SetColumnTitle(f, QStringLiteral("尺碼|")
                                          + (labels.at(k).isEmpty() ? QStringLiteral("-")
                                                                    : labels.at(k)));
    }
}

} // namespace zarvo::ui

/*
 * Runs the purchase and the sales detail report from one filter class and one window class, with a
 * ReportSide picking captions, columns and sources. The window creates its filter on the first
 * InitForm(), passes it the user parameters and starts the locate action. A grouping button in the
 * filter checks the choice and leaves the command text and caption for the report. From a result
 * row, OpenDocument() maps the document type to an entry window, which is created once and reused.
 */
#include "detailreports.h"

#include "salesdocs.h"
#include "u3201_1.h"

#include "modules/retail/bills/tf3719_1.h"

#include "common/session_globals.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace zarvo::ui;
using zarvo::trade::ReportChoice;
using zarvo::trade::ReportSide;

namespace {

bool isSales(ReportSide side)
{
    return side == ReportSide::Sales;
}

// Button texts may hold an ampersand as shortcut mark; it must not show up in the report caption.
QString plainText(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

// ---- the filter ----------------------------------------------------------------------------------

TDetailReportFilter::TDetailReportFilter(QWidget *owner, ReportSide side)
    : zarvo::linkpack::TReportFilter(owner, isSales(side) ? 11020 : 11030,
                                     isSales(side) ? QStringLiteral("客    戶")
                                                   : QStringLiteral("供 應 商"),
                                     isSales(side) ? QStringLiteral("業 務 員")
                                                   : QStringLiteral("採 購 員")),
      Side(side)
{
    const bool sales = isSales(side);
    setObjectName(sales ? QStringLiteral("TF3213F") : QStringLiteral("TF3203F"));
    setWindowTitle(sales ? QStringLiteral("銷售明細表") : QStringLiteral("採購進貨明細查詢"));
    if (sales) {
        // Sales alone have this source. On the purchase side BSCHK1_1 stays nullptr, which
        // Choice() tests before reading it.
        BSCHK1_1 = AddSource("BSCHK1_1", QStringLiteral("POS銷售"));
        BSCHK1_2 = AddSource("BSCHK1_2", QStringLiteral("銷售開單"));
        BSCHK1_3 = AddSource("BSCHK1_3", QStringLiteral("銷售退貨"));
    } else {
        BSCHK1_2 = AddSource("BSCHK1_2", QStringLiteral("採購進貨"));
        BSCHK1_3 = AddSource("BSCHK1_3", QStringLiteral("採購退貨"));
    }
    auto *days = new QHBoxLayout;
    DAY = new QSpinBox(Panel());
    DAY->setObjectName(sales ? QStringLiteral("JDAY") : QStringLiteral("DAY"));
    DAY->setRange(1, 30);
    DAY->setValue(2);
    days->addWidget(new QLabel(QStringLiteral("每次打開將時段默認為最近"), Panel()));
    days->addWidget(DAY);
    days->addWidget(new QLabel(QStringLiteral("天"), Panel()));
    days->addStretch(1);
    // The cast relies on the panel's layout being a QVBoxLayout. Index 1 puts the row second from
    // the top.
    static_cast<QVBoxLayout *>(Panel()->layout())->insertLayout(1, days);
    for (int tag = 1; tag <= 4; ++tag)
        AddGroupButton(tag, zarvo::trade::detailButtonText(side, tag));
    btn_ok->setText(QStringLiteral("按自定義查詢明細"));
    // Queries start from the four grouping buttons, each with its own tag, so the OK button is
    // both disabled and hidden.
    btn_ok->setEnabled(false);
    btn_ok->hide();
}

void TDetailReportFilter::FormCreate()
{
    zarvo::linkpack::TReportFilter::FormCreate();
    EnableStore(true);
}

void TDetailReportFilter::InitForm()
{
    zarvo::linkpack::TReportFilter::InitForm();
    const QDate today = zarvo::today();
    EDATE->SetDate(today);
    // Today counts as one of the days: with DAY at 2 on 5 March the period is 4 to 5 March, and
    // with 1 it is today alone. The dates are set after the base InitForm(), so they replace what
    // it put in the edits.
    BDATE->SetDate(today.addDays(1 - DAY->value()));
    BDATEChange();
}

ReportChoice TDetailReportFilter::Choice() const
{
    ReportChoice c;
    c.side = Side;
    c.period = Period();
    c.pos = BSCHK1_1 && BSCHK1_1->isChecked();
    c.documents = BSCHK1_2->isChecked();
    c.returns = BSCHK1_3->isChecked();
    c.cash = BSCHK2_1->isChecked();
    c.onAccount = BSCHK2_2->isChecked();
    c.partner = KH_ID->text().trimmed();
    c.style = wl_id->text().trimmed();
    c.salesperson = YW_ID->text().trimmed();
    c.warehouse = CK_ID->text().trimmed();
    c.rightsInForce = G_CHKCK();
    c.userId = G_UserId();
    // Sales show the cost without condition. Purchases need parameter 6 to be "1", which the
    // window's InitForm() derives from the ot1 right.
    c.costVisible = isSales(Side) || UserParam(6) == QLatin1String("1");
    return c;
}

void TDetailReportFilter::btn_group(int tag)
{
    // The qualified call runs this base's version directly, passing over any override in
    // TReportFilter. It comes before Choice() reads the controls.
    TFrm_Sys_Filter::btn_okClick();
    const ReportChoice c = Choice();
    // The sources and the settlement first, then the dates.
    ReportChoice undated = c;
    // A fixed, valid one-day period stands in for the real one, so a date problem cannot hide a
    // missing source or settlement. The command below is built from c, which keeps the real dates.
    undated.period = {QDate(2000, 1, 1), QDate(2000, 1, 1)};
    Refuse(zarvo::trade::detailRefusal(undated));
    CheckDates();
    Condition = zarvo::trade::detailCommand(c, tag);
    // The caption takes the text of the button pressed, so it names the grouping.
    Caption = zarvo::trade::detailCaption(c, plainText(GroupButton(tag)->text()).trimmed());
}

// ---- the window ----------------------------------------------------------------------------------

TDetailReportWindow::TDetailReportWindow(QWidget *owner, ReportSide side)
    : TFrm_Report_Grouped(owner), m_side(side)
{
    setWindowTitle(isSales(side) ? QStringLiteral("銷售明細表") : QStringLiteral("採購進貨明細表"));
    auto *hint = new QLabel(QStringLiteral("操作提示：【TAB 鍵】下一組，【空格/F3】重新篩選  "), this);
    hint->setObjectName(QStringLiteral("LAB1"));
    MainLayout()->insertWidget(MainLayout()->indexOf(DBGridEh()), hint);
}

void TDetailReportWindow::FormCreate()
{
    TFrm_Report_Grouped::FormCreate();
    struct Column {
        const char *field, *title;
    };
    QVector<Column> columns{{"class", "單據類型"}, {"BDATE", "日期"},   {"NOID", "單號"},
                            {"M_ID", "編號"},      {"WL_NAME", "描述"}, {"DW_NAME", "單位"},
                            {"COL_NAME", "顏色"}};
    // Entries without a field name are the ten size columns. The loop below names them S0 to S9 in
    // turn, which places them between COL_NAME and STOT.
    for (int k = 0; k < 10; ++k)
        columns.append(Column{nullptr, nullptr});
    columns.append(Column{"STOT", "尺碼|合計"});
    if (isSales(m_side)) {
        columns += {{"ODJ", "吊牌|單價"},   {"OMONEY", "吊牌|金額"}, {"ZK", "折後|折扣"},
                    {"VIPZK", "折後|VIP折扣"}, {"DJ", "折後|單價"},   {"MONEY", "折後|金額"},
                    {"NOTE", "備注"}};
    } else {
        columns += {{"DJ", "單價"}, {"MONEY", "金額"}};
    }
    QStringList fields;
    int slot = 0;
    TDBGridEh *grid = DBGridEh();
    for (const Column &c : columns) {
        const QString f = c.field ? QLatin1String(c.field) : QStringLiteral("S%1").arg(slot++);
        fields << f;
        grid->SetColumnTitle(f, c.title ? QString::fromUtf8(c.title) : QStringLiteral("尺碼|-"));
    }
    grid->SetColumns(fields);
    // G_CM() is the last size index in use: with 6, S0 to S6 are shown and S7 to S9 hidden.
    for (int k = 0; k < 10; ++k)
        grid->SetColumnVisible(QStringLiteral("S%1").arg(k), k <= G_CM());
    for (const char *f : {"ODJ", "OMONEY", "DJ", "MONEY"})
        grid->SetColumnFormat(QLatin1String(f), QStringLiteral("0.00"));
    grid->SetSortMarking(false);
}

void TDetailReportWindow::InitForm(const Trecord &record)
{
    // The record arrives by reference; the copy keeps the parameters as passed, whatever the base
    // call does to the original.
    const Trecord copy = record;
    TFrm_Report_Grouped::InitForm(copy);
    SetBP(11, QStringLiteral("DJ"));
    SetBP(12, QStringLiteral("MONEY"));
    SetBP(14, QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT"));
    // The dialog is made on the first call and kept, so later calls reuse it with its choices and
    // the user parameters of that first call. As a child of the window it is deleted with it.
    if (!m_filterDialog) {
        m_filterDialog = isSales(m_side) ? static_cast<TDetailReportFilter *>(new TF3213F(this))
                                         : new TF3203F(this);
        // Sales hand on Param6 as it came. Purchases replace it with the ot1 right as "1" or "0",
        // which the filter's Choice() reads for the cost.
        const QString sixth = isSales(m_side) ? copy.Param6
                                              : (copy.rights.ot1 ? QStringLiteral("1")
                                                                 : QStringLiteral("0"));
        // The parameters go in before the dialog's InitForm(), so they are there when it sets
        // itself up.
        m_filterDialog->SetUserParam(ModuleKey(), copy.Param2, copy.Param3, copy.Param4,
                                     copy.Param5, sixth);
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    Act_LocateExecute();
}

void TDetailReportWindow::OpenDocument(int type, const QString &noid)
{
    // Document type -> the read-only entry of its module; bills (11, goods and pseudo goods
    // lines) open in the retail package's bill viewer, whatever the warehouse rights.
    struct Opener {
        int type;
        bool sales;
        const char *key;
        zarvo::linkpack::TFrm_Base_Entry_BodyC *(*make)(QWidget *);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in make.
    // The spelled-out return type is needed for that, as each creates a different class.
    static const Opener openers[] = {
        {0, false, "201", [](QWidget *o) -> zarvo::linkpack::TFrm_Base_Entry_BodyC * {
             return new TF3201_1(o);
         }},
        {2, false, "202", [](QWidget *o) -> zarvo::linkpack::TFrm_Base_Entry_BodyC * {
             return new TF3202_1(o);
         }},
        {10, true, "211", [](QWidget *o) -> zarvo::linkpack::TFrm_Base_Entry_BodyC * {
             return new TF3211_1(o);
         }},
        {12, true, "212", [](QWidget *o) -> zarvo::linkpack::TFrm_Base_Entry_BodyC * {
             return new TF3212_1(o);
         }},
        {11, true, "719", [](QWidget *o) -> zarvo::linkpack::TFrm_Base_Entry_BodyC * {
             return new TF3719_1(o);
         }},
    };
    for (const Opener &o : openers) {
        // Type and side must both match: type 10 in the purchase window finds no entry, and the
        // call ends without opening anything.
        if (o.type != type || o.sales != isSales(m_side))
            continue;
        // The map holds nothing but windows created by make below, so the cast back from QWidget
        // is valid.
        auto *entry = static_cast<zarvo::linkpack::TFrm_Base_Entry_BodyC *>(m_entries.value(type));
        if (!entry) {
            entry = o.make(this);
            m_entries.insert(type, entry);
        }
        // Set again at each opening, since a reused window would otherwise keep the parameters of
        // its last use.
        entry->SetUserParam(QLatin1String(o.key), UserParam(2), UserParam(3), UserParam(4),
                            UserParam(5), UserParam(6));
        entry->OpenNoid(noid);
        // Recorded before RunModal(), so LastOpened() already answers while the document is on
        // screen.
        m_lastOpened = entry;
        RunModal(entry);
        return;
    }
}

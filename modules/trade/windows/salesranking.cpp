/*
 * Ranks sales by style, warehouse, class, colour, brand and member, together with unsold stock, in
 * one statement whose row n holds the n-th place of every list side by side. The dialog gathers
 * its controls into a RankingChoice, has it checked, and stores the complete statement in
 * Condition, which the window runs unchanged. All lists are computed on every run; the check boxes
 * for the lists only hide grid columns. Cells in one row share nothing but the rank, and the field
 * names in the grid must match the aliases of the final SELECT.
 */
#include "salesranking.h"

#include "common/dispinfo.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace zarvo::ui;

namespace zarvo::trade {

namespace {

// Doubles inner quotes so that a typed code stays inside its literal.
QString quoted(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The ten size slots of one line; the line table must have the alias A.
const char *const kSlots = "(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9)";

// One numbered list over the lines T by `key`: sellers by quantity, then (with the unsold items)
// the members of `others` without sales, in code order; its stock from SK.
QString list(const char *name, const char *key, const QString &others, bool unsold)
{
    // U marks whether a key has sales lines (0) or was only added as unsold (1), and is the first
    // sort key below.
    QString rows = QStringLiteral("SELECT %1 AS KEY, SUM(SL) AS S, SUM(MONEY) AS M, 0 AS U FROM T GROUP BY %1")
                       .arg(QLatin1String(key));
    // Without IS NOT NULL, a single line lacking this key, such as a style without a brand, would
    // make NOT IN true for no row, and all unsold members would vanish.
    if (unsold)
        rows += QStringLiteral(" UNION ALL SELECT O.KEY, 0, 0, 1 FROM (%1) O WHERE O.KEY NOT IN "
                               "(SELECT %2 FROM T WHERE %2 IS NOT NULL)")
                    .arg(others, QLatin1String(key));
    // Sorting by U first keeps sellers ahead of unsold members even when returns outweigh sales:
    // sums of 5 and -2 rank 1 and 2, and an unsold key with 0 ranks 3. ROW_NUMBER with the key as
    // tie-breaker gives equal sums different ranks, which the final join on ID needs. A member
    // without stock rows is kept, with an empty KC.
    return QStringLiteral("%1 AS (SELECT R.KEY, R.S, R.M, Q.KC, ROW_NUMBER() OVER (ORDER BY R.U, R.S DESC, R.KEY) "
                          "AS ID FROM (%3) R LEFT JOIN (SELECT %2 AS KEY, SUM(Q) AS KC FROM SK GROUP BY %2) Q "
                          "ON Q.KEY = R.KEY)")
        .arg(QLatin1String(name), QLatin1String(key), rows);
}

} // namespace

// Returns the first reason found, or an empty text when the choice can run. The dialog compares
// the result with the period's own refusal to decide about the focus.
QString rankingRefusal(const RankingChoice &c)
{
    const QString dates = c.period.refusal();
    if (!dates.isEmpty())
        return dates;
    // With neither source chosen, the list of lines would be empty and T would have no SELECT in
    // it.
    if (!c.documents && !c.bills)
        return QStringLiteral("【數據來源】必須選擇一項進行查詢!");
    // A typed warehouse makes the own/agent boxes irrelevant, matching the branch taken in
    // rankingSql.
    if (c.warehouse.trimmed().isEmpty() && !c.own && !c.agents)
        return QStringLiteral("【倉庫區分】必須選擇一項進行查詢!");
    return {};
}

// The statement is built in stages: TCK holds the permitted warehouses, T the sales lines and SK
// the stock rows in them, then one ranked list per subject, then IDS with the ranks, to which the
// final SELECT joins every list.
QString rankingSql(const RankingChoice &c)
{
    QString tck;
    if (!c.warehouse.trimmed().isEmpty()) {
        // A typed code still goes through the user's warehouse rights.
        tck = QStringLiteral("SELECT D.CK_ID FROM D1007 D WHERE D.CK_ID = ") + quoted(c.warehouse.trimmed())
              + zarvo::report::warehouseScope(QStringLiteral("D.CK_ID"), c.rightsInForce, c.userId);
    } else {
        tck = QStringLiteral("SELECT D.CK_ID FROM D1007 D WHERE (1 = 1)")
              + zarvo::report::warehouseScope(QStringLiteral("D.CK_ID"), c.rightsInForce, c.userId);
        // G1 is 0 for own warehouses and 1 for agents'. With both boxes ticked no condition is
        // needed, and with neither ticked the choice has already been refused.
        if (c.own && !c.agents)
            tck += QStringLiteral(" AND D.G1 = 0");
        else if (c.agents && !c.own)
            tck += QStringLiteral(" AND D.G1 = 1");
    }
    // This text is appended straight after a complete condition in each branch, so it has to bring
    // its own AND.
    const QString period = c.period.condition(QStringLiteral("H.BDATE"));
    // The brand is joined with LEFT JOIN so that a style without one keeps its lines in the other
    // lists.
    const QString goods = QStringLiteral(
        " JOIN D1801 W ON W.WL_ID = A.WL_ID JOIN D1800 S ON S.K_ID = W.K_ID LEFT JOIN D1009 P ON P.PP_ID = S.PP_ID");
    const QString cols = QStringLiteral("W.K_ID AS K_ID, S.CLASS_ID AS CLASS_ID, P.PP_NAME AS PP, W.COL_ID AS COL_ID");
    QStringList lines;
    if (c.documents) {
        lines << QStringLiteral("SELECT H.CK_ID AS CK_ID, NULL AS VIPID, %1 AS SL, A.SMONEY AS MONEY, "
                                "A.SMONEY - A.MONEY AS LY, %2 FROM D8201A A JOIN D8201 H ON H.NOID = A.NOID%3 "
                                "WHERE H.T = 1%4 AND H.CK_ID IN (SELECT CK_ID FROM TCK)")
                     .arg(QLatin1String(kSlots), cols, goods, period);
        // Returns enter with reversed signs, so every SUM over T is already net: 3 sold and 1
        // returned give 2.
        lines << QStringLiteral("SELECT H.CK_ID, NULL, 0 - %1, 0 - A.SMONEY, A.MONEY - A.SMONEY, %2 FROM D8202A A "
                                "JOIN D8202 H ON H.NOID = A.NOID%3 WHERE H.T = 1%4 AND H.CK_ID IN (SELECT CK_ID FROM TCK)")
                     .arg(QLatin1String(kSlots), cols, goods, period);
    }
    if (c.bills) {
        lines << QStringLiteral("SELECT H.CK_ID, H.VIPID, %1, A.SMONEY, A.SMONEY - A.MONEY, %2 FROM D712A A "
                                "JOIN D712 H ON H.NOID = A.NOID%3 WHERE H.F = 1%4 AND H.CK_ID IN (SELECT CK_ID FROM TCK)")
                     .arg(QLatin1String(kSlots), cols, goods, period);
    }
    QStringList with;
    with << QStringLiteral("TCK AS (") + tck + QLatin1Char(')');
    // The lines and the stock rows are read once, whatever the lists read from them.
    with << QStringLiteral("T AS MATERIALIZED (") + lines.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(')');
    // Stock is limited to the same warehouses as the sales, so both figures of a list cover the
    // same ground.
    with << QStringLiteral(
        "SK AS MATERIALIZED (SELECT K.CK_ID AS CK_ID, W.K_ID AS K_ID, S.CLASS_ID AS CLASS_ID, P.PP_NAME AS PP, W.COL_ID AS COL_ID, "
        "(K.K0+K.K1+K.K2+K.K3+K.K4+K.K5+K.K6+K.K7+K.K8+K.K9) AS Q FROM D1802 K JOIN D1801 W ON W.WL_ID = K.WL_ID "
        "JOIN D1800 S ON S.K_ID = W.K_ID LEFT JOIN D1009 P ON P.PP_ID = S.PP_ID WHERE K.CK_ID IN (SELECT CK_ID FROM TCK))");
    with << QStringLiteral("KC AS (SELECT K_ID, SUM(Q) AS KC FROM SK GROUP BY K_ID)");
    // A style with only returns still has lines in T, so it ranks here, with a negative sum, and
    // not among the unsold styles of ZS.
    with << QStringLiteral("BW AS (SELECT K_ID, SUM(SL) AS S, SUM(MONEY) AS M, "
                           "ROW_NUMBER() OVER (ORDER BY SUM(SL) DESC, K_ID) AS ID FROM T GROUP BY K_ID)");
    // Styles that have stock rows but no sales line, largest stock first. NOT IN needs no NULL
    // test here, because the inner join on K_ID in each branch of T leaves no line without a
    // style.
    with << QStringLiteral("ZS AS (SELECT KC.K_ID, KC.KC, ROW_NUMBER() OVER (ORDER BY KC.KC DESC, KC.K_ID) AS ID "
                           "FROM KC WHERE KC.K_ID NOT IN (SELECT K_ID FROM T))");
    const bool unsold = c.unsoldItems;
    // Unsold warehouses come from TCK, so one without any stock row is listed too. The other three
    // lists take their unsold members from SK, which means only classes, colours and brands with
    // stock rows in these warehouses.
    with << list("LCK", "CK_ID", QStringLiteral("SELECT CK_ID AS KEY FROM TCK"), unsold);
    with << list("LCL", "CLASS_ID", QStringLiteral("SELECT DISTINCT CLASS_ID AS KEY FROM SK WHERE CLASS_ID IS NOT NULL"), unsold);
    with << list("LCOL", "COL_ID", QStringLiteral("SELECT DISTINCT COL_ID AS KEY FROM SK WHERE COL_ID IS NOT NULL"), unsold);
    with << list("LPP", "PP", QStringLiteral("SELECT DISTINCT PP AS KEY FROM SK WHERE PP IS NOT NULL"), unsold);
    // Sales documents put NULL in VIPID, so the inner join with D702 drops their lines, as well as
    // bills without a known member.
    with << QStringLiteral("VIP AS (SELECT T.VIPID AS VIPID, SUM(SL) AS S, SUM(MONEY) AS M, "
                           "ROW_NUMBER() OVER (ORDER BY SUM(SL) DESC, T.VIPID) AS ID FROM T JOIN D702 V ON V.VIPID = T.VIPID "
                           "GROUP BY T.VIPID)");
    // Every rank that any list has, the members' beyond the others included.
    with << QStringLiteral("IDS AS (SELECT ID FROM BW UNION SELECT ID FROM LCK UNION SELECT ID FROM LCL UNION "
                           "SELECT ID FROM LCOL UNION SELECT ID FROM LPP UNION SELECT ID FROM ZS UNION SELECT ID FROM VIP)");
    // UNION has left each rank once in IDS, and a rank occurs at most once per list, so these
    // joins cannot multiply rows. With lists of 3 and 5 members there are 5 rows, and the shorter
    // list is empty in the last two. Money is rounded only here, after summing.
    return QStringLiteral("WITH ") + with.join(QStringLiteral(",\n"))
           + QStringLiteral(
               "\nSELECT I.ID, BW.K_ID, S1.WL_NAME, KC1.KC AS K1, BW.S AS S1, round(BW.M, 2) AS M1, "
               "LCK.KEY AS CK_ID, D1007.CK_NAME, LCK.S AS S2, round(LCK.M, 2) AS M2, "
               "LCL.KEY AS CLASS_ID, D1004.CLASS_NAME, LCL.S AS S3, round(LCL.M, 2) AS M3, "
               "LCOL.KEY AS COL_ID, D1005.COL_NAME, LCOL.S AS S4, round(LCOL.M, 2) AS M4, "
               "LPP.KEY AS PP_NAME, LPP.S AS S5, round(LPP.M, 2) AS M5, "
               "ZS.K_ID AS zs_ID, S2.WL_NAME AS zs_NAME, ZS.KC AS S6, "
               "VIP.VIPID, D702.VIPNAME, VIP.S AS S7, round(VIP.M, 2) AS M7, "
               "LCK.KC AS k2, LCL.KC AS k3, LCOL.KC AS k4, LPP.KC AS k5 "
               "FROM IDS I LEFT JOIN BW ON BW.ID = I.ID LEFT JOIN D1800 S1 ON S1.K_ID = BW.K_ID "
               "LEFT JOIN KC KC1 ON KC1.K_ID = BW.K_ID "
               "LEFT JOIN LCK ON LCK.ID = I.ID LEFT JOIN D1007 ON D1007.CK_ID = LCK.KEY "
               "LEFT JOIN LCL ON LCL.ID = I.ID LEFT JOIN D1004 ON D1004.CLASS_ID = LCL.KEY "
               "LEFT JOIN LCOL ON LCOL.ID = I.ID LEFT JOIN D1005 ON D1005.COL_ID = LCOL.KEY "
               "LEFT JOIN LPP ON LPP.ID = I.ID "
               "LEFT JOIN ZS ON ZS.ID = I.ID LEFT JOIN D1800 S2 ON S2.K_ID = ZS.K_ID "
               "LEFT JOIN VIP ON VIP.ID = I.ID LEFT JOIN D702 ON D702.VIPID = VIP.VIPID "
               "ORDER BY I.ID");
}

} // namespace zarvo::trade

// ---- the dialog ------------------------------------------------------------------------------------

TF3281F::TF3281F(QWidget *owner) : TFrm_Sys_Filter(owner)
{
    setObjectName(QStringLiteral("TF3281F"));
    setWindowTitle(QStringLiteral("銷售排行"));
    auto *layout = new QVBoxLayout(Panel());
    // Creates a titled group of ticked check boxes and stores each one in the member whose address
    // is passed. `texts` is read by position, so it needs an entry for every item, in the same
    // order.
    auto box = [this](const QString &title, std::initializer_list<std::pair<QCheckBox **, const char *>> items,
                      const QStringList &texts) {
        auto *g = new QGroupBox(title, Panel());
        auto *l = new QHBoxLayout(g);
        int i = 0;
        for (auto [ptr, name] : items) {
            *ptr = new QCheckBox(texts.at(i++), g);
            (*ptr)->setObjectName(QLatin1String(name));
            (*ptr)->setChecked(true);
            l->addWidget(*ptr);
        }
        return g;
    };
    layout->addWidget(box(QStringLiteral("排行項目："),
                          {{&C1, "C1"}, {&C2, "C2"}, {&C3, "C3"}, {&C4, "C4"}, {&C5, "C5"}, {&C6, "C6"}},
                          {QStringLiteral("滯銷款"), QStringLiteral("倉庫"), QStringLiteral("類別"),
                           QStringLiteral("顏色"), QStringLiteral("品牌"), QStringLiteral("會員消費")}));
    // Applies only to the four lists built by list(); styles and members never get unsold entries,
    // and unsold styles have their own list.
    D1 = new QCheckBox(QStringLiteral("匯總未發生銷售數據的項目庫存<對倉庫，類別，顏色，品牌項生效>"), Panel());
    D1->setObjectName(QStringLiteral("D1"));
    D1->setChecked(true);
    layout->addWidget(D1);
    auto *row = new QHBoxLayout;
    row->addWidget(box(QStringLiteral("數據來源："), {{&o1, "o1"}, {&o2, "o2"}},
                       {QStringLiteral("銷售單"), QStringLiteral("POS銷售")}));
    row->addWidget(box(QStringLiteral("倉庫區分："), {{&o3, "o3"}, {&o4, "o4"}},
                       {QStringLiteral("本公司倉庫"), QStringLiteral("分銷商倉庫")}));
    layout->addLayout(row);
    auto *grid = new QGridLayout;
    CK_ID1 = new TLinkEdit(Panel());
    CK_ID1->setObjectName(QStringLiteral("CK_ID1"));
    CK_ID1->setMaxLength(6);
    CK_ID1->CheckParam1 = 10072;
    CK_ID1->CheckBlank = false;
    CK_ID1->SetCaption(QStringLiteral("倉庫代號"));
    CK_NAME = new QLabel(Panel());
    CK_NAME->setObjectName(QStringLiteral("CK_NAME"));
    CK_ID1->NameLabel = CK_NAME;
    lbl_CK = new QLabel(QStringLiteral("倉庫代號："), Panel());
    BDATE = new TDateEdit(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開始日期"));
    EDATE = new TDateEdit(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    EDATE->SetCaption(QStringLiteral("結束日期"));
    titDATE = new QLabel(Panel());
    grid->addWidget(lbl_CK, 0, 0);
    grid->addWidget(CK_ID1, 0, 1);
    grid->addWidget(CK_NAME, 0, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("銷售日期："), Panel()), 1, 0);
    grid->addWidget(BDATE, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), Panel()), 1, 2);
    grid->addWidget(EDATE, 1, 3);
    grid->addWidget(titDATE, 1, 4);
    layout->addLayout(grid);
    SetDateEdits(BDATE, EDATE);
    for (TDateEdit *d : {BDATE, EDATE})
        connect(d, &QLineEdit::textChanged, this, [this] { BDATEChange(); });
}

void TF3281F::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    // ckLookup stays null here, which FormKeyDown has to allow for.
    if (G_CKCOUNT_R()) {
        lbl_CK->setEnabled(false);
        CK_ID1->setEnabled(false);
    } else {
        ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
        ckLookup->SetModuleKey(ModuleKey());
        ckLookup->init(CK_ID1);
    }
    EnableStore(true);
}

void TF3281F::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    DatePresets()->Apply(3);
    // Called after the preset so that the label matches the dates it has put in.
    BDATEChange();
}

void TF3281F::BDATEChange()
{
    const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
    // A half-typed date leaves the previous day count standing.
    if (p.from.isValid() && p.to.isValid())
        titDATE->setText(p.daysText());
}

// Takes one snapshot of the controls and the user's rights, so the check, the statement and the
// caption all work from the same values.
zarvo::trade::RankingChoice TF3281F::Choice() const
{
    zarvo::trade::RankingChoice c;
    c.period = {BDATE->Date(), EDATE->Date()};
    c.documents = o1->isChecked();
    c.bills = o2->isChecked();
    c.own = o3->isChecked();
    c.agents = o4->isChecked();
    c.unsoldItems = D1->isChecked();
    // Trimmed here, so btn_okClick can test it with a plain isEmpty().
    c.warehouse = CK_ID1->text().trimmed();
    c.rightsInForce = G_CHKCK();
    c.userId = G_UserId();
    return c;
}

void TF3281F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    CheckDate(BDATE);
    CheckDate(EDATE);
    const zarvo::trade::RankingChoice c = Choice();
    const QString refusal = zarvo::trade::rankingRefusal(c);
    if (!refusal.isEmpty()) {
        DISPINFO(refusal, 5);
        // Only a date refusal moves the focus. For the other refusals the period's own text is
        // empty, so the two cannot be equal.
        if (refusal == c.period.refusal())
            BDATE->setFocus(Qt::OtherFocusReason);
        // What follows relies on abortAction() not returning, so a refused choice never becomes a
        // statement.
        abortAction();
    }
    // Unlike a usual filter condition, this is a whole SELECT.
    Condition = zarvo::trade::rankingSql(c);
    Caption = QStringLiteral("銷售日期：") + c.period.from.toString(QStringLiteral("MM-dd")) + QStringLiteral("至")
              + c.period.to.toString(QStringLiteral("MM-dd")) + QLatin1Char(' ') + c.period.daysText();
    if (!c.warehouse.isEmpty())
        Caption += QStringLiteral(" 本排行表的數據來源為：") + CK_ID1->LookupName();
}

void TF3281F::FormKeyDown(QKeyEvent *event)
{
    // Escape first closes an open warehouse lookup; only otherwise does the key reach the base.
    if (event->key() == Qt::Key_Escape && ckLookup && ckLookup->isShowing()) {
        ckLookup->CloseLookup();
        event->accept();
        return;
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

// ---- the window ------------------------------------------------------------------------------------

TF3281::TF3281(QWidget *owner) : TFrm_Report_Base(owner)
{
    setObjectName(QStringLiteral("TF3281"));
    setWindowTitle(QStringLiteral("銷售排行"));
    DBGridEh()->GetCellFont = [](int, const QString &field, QFont &, QColor &fg) {
        static const QStringList blue{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S7")};
        static const QStringList red{QStringLiteral("M1"), QStringLiteral("M2")};
        if (blue.contains(field, Qt::CaseInsensitive))
            fg = Qt::blue;
        else if (red.contains(field, Qt::CaseInsensitive))
            fg = Qt::red;
    };
}

void TF3281::FormCreate()
{
    TFrm_Report_Base::FormCreate();
    struct Column {
        const char *field, *title;
    };
    // The order here is the order on screen. The text before the bar is the list's name and
    // repeats for all columns of that list, so keep them next to each other.
    const Column columns[] = {
        {"K_ID", "【暢銷款】|款號"},      {"WL_NAME", "【暢銷款】|品名"},  {"K1", "【暢銷款】|庫存"},
        {"S1", "【暢銷款】|銷量"},        {"M1", "【暢銷款】|銷售額"},     {"zs_ID", "【滯銷款】|款號"},
        {"zs_NAME", "【滯銷款】|品名"},   {"S6", "【滯銷款】|庫存"},       {"CK_NAME", "【倉庫】|倉庫"},
        {"k2", "【倉庫】|庫存"},          {"S2", "【倉庫】|銷量"},         {"M2", "【倉庫】|銷售額"},
        {"CLASS_NAME", "【類別】|類別"},  {"k3", "【類別】|庫存"},         {"S3", "【類別】|銷量"},
        {"M3", "【類別】|銷售額"},        {"COL_NAME", "【顏色】|顏色"},   {"k4", "【顏色】|庫存"},
        {"S4", "【顏色】|銷量"},          {"M4", "【顏色】|銷售額"},       {"PP_NAME", "【品牌】|品牌"},
        {"k5", "【品牌】|庫存"},          {"S5", "【品牌】|銷量"},         {"M5", "【品牌】|銷售額"},
        {"VIPID", "【會員消費】|VIP號"}, {"VIPNAME", "【會員消費】|姓名"}, {"S7", "【會員消費】|購買量"},
        {"M7", "【會員消費】|消費額"}};
    QStringList fields;
    TDBGridEh *grid = DBGridEh();
    for (const Column &c : columns) {
        fields << QLatin1String(c.field);
        grid->SetColumnTitle(QLatin1String(c.field), QString::fromUtf8(c.title));
    }
    grid->SetColumns(fields);
    grid->SetColumnCentered(QStringLiteral("CK_NAME"), true);
    for (const char *f : {"M1", "M2", "M3", "M4", "M5", "M7"})
        grid->SetColumnFormat(QLatin1String(f), QStringLiteral("0.00"));
    // Sorting is off because a row joins unrelated n-th places: ordering by one list's column
    // would shuffle the ranks of all the others.
    grid->SetSortMarking(false);
    grid->SetTitleSort(false);
}

void TF3281::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Report_Base::InitForm(copy);
    SetBodyParam(QStringList{});
    SetBP(14, QStringLiteral("K1,S1,M1,S6"));
    // Created once, so reopening the window keeps the choices made before.
    if (!m_filterDialog) {
        m_filterDialog = new TF3281F(this);
        m_filterDialog->SetUserParam(ModuleKey(), copy.Param2, copy.Param3, copy.Param4, copy.Param5, copy.Param6);
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    Act_LocateExecute();
}

void TF3281::Act_LocateExecute()
{
    if (!Filter() || RunModal(Filter()) != QDialog::Accepted)
        return;
    TDBGridEh *grid = DBGridEh();
    // Ties each list's check box to its columns. The best-selling styles have no box and stay
    // visible.
    const struct {
        QCheckBox *box;
        QStringList fields;
    } lists[] = {
        {m_filterDialog->C1, {"zs_ID", "zs_NAME", "S6"}},
        {m_filterDialog->C2, {"CK_NAME", "k2", "S2", "M2"}},
        {m_filterDialog->C3, {"CLASS_NAME", "k3", "S3"}},
        {m_filterDialog->C4, {"COL_NAME", "k4", "S4"}},
        {m_filterDialog->C5, {"PP_NAME", "k5", "S5"}},
        {m_filterDialog->C6, {"VIPID", "VIPNAME", "S7", "M7"}},
    };
    for (const auto &l : lists) {
        for (const QString &f : l.fields)
            grid->SetColumnVisible(f, l.box->isChecked());
    }
    // The money columns of class, colour and brand are hidden whatever is ticked, so they are left
    // out of the table above.
    for (const char *f : {"M3", "M4", "M5"})
        grid->SetColumnVisible(QLatin1String(f), false);
    SetBP(1, Filter()->Condition);
    SetBP(7, QString());
    SetCaptionLine(Filter()->Caption);
    // The print title changes only when rows were loaded; after an empty or failed query it keeps
    // its former text.
    if (GetData() && AdoQry_Main()->rowCount() > 0)
        PrintTitle = Filter()->Caption;
}

/*
 * Lists the members, narrows the list by a search text or a birthday link, and shows the current
 * member's bills or points over a period. TF3701 passes its own dataset to a detail dialog through
 * INIT, so the dialog reads the member from the list's current row. INIT leads to Refresh, which
 * asks the subclass for its SELECT through RowsSql, loads it and ends in AfterRefresh. Body
 * parameter 7 holds the birthday condition; a link clears the filter's condition, and an accepted
 * filter drops the link's.
 */
#include "tf3701.h"

#include "modules/retail/member/membersql.h"

#include "common/dispinfo.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zarvo::ui;

namespace
{
// Each entry is a field name, a space and the title, split at the first space only, so a title may
// hold spaces itself: "CK_ID 倉庫|代號" gives the field CK_ID and the title 倉庫|代號. The fields go to
// the grid in the order of the entries.
void setColumns(TDBGridEh *grid, const QStringList &columns)
{
    QStringList fields;
    for (const QString &c : columns) {
        const QString field = c.section(QLatin1Char(' '), 0, 0);
        grid->SetColumnTitle(field, c.section(QLatin1Char(' '), 1));
        fields << field;
    }
    grid->SetColumns(fields);
}

QLabel *linkLabel(const QString &name, const QString &text, QWidget *parent)
{
    // The href is a dummy: a QLabel emits linkActivated only for an anchor, and the slots
    // connected here never look at the target. The text is escaped because the label renders it as
    // rich text.
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() +
                                 QStringLiteral("</a>"),
                             parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

QString sizeField(int i)
{
    return QStringLiteral("S") + QString::number(i);
}
} // namespace

// ---- filter ---------------------------------------------------------------------------------

static const QString FilterLabel = QStringLiteral("卡號/名稱/拼音碼/電話/傳真/地址");

TF3701F::TF3701F(QWidget *parent) : TFrm_Sys_Filter(parent)
{
    setWindowTitle(QStringLiteral("會員信息管理"));
    auto *form = new QFormLayout(Panel());
    Edit1 = new TExtEdit(Panel());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(20);
    form->addRow(FilterLabel, Edit1);
}

void TF3701F::btn_okClick()
{
    // The base handler runs first, so the Condition and Caption set below are the ones that
    // remain.
    TFrm_Sys_Filter::btn_okClick();
    const QString text = Edit1->text().trimmed();
    Condition = zarvo::retail::memberFilterCondition(text);
    Caption = FilterLabel + QStringLiteral("    包含   ") + text;
}

void TF3701F::FormKeyDown(QKeyEvent *event)
{
    // Both Enter keys, F2 and F3 confirm the filter and are accepted here without reaching the
    // base handler; other keys are passed on to it.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
    case Qt::Key_F3:
        ClickOk();
        event->accept();
        return;
    default:
        TFrm_Sys_Filter::FormKeyDown(event);
    }
}

void TF3701F::FormActivate()
{
    Edit1->setFocus(Qt::ActiveWindowFocusReason);
}

// The list creates this window once and reuses it, so the focus is put back on the text at each
// showing.
void TF3701F::showEvent(QShowEvent *event)
{
    TFrm_Sys_Filter::showEvent(event);
    FormActivate();
}

// ---- detail dialogs ---------------------------------------------------------------------------

namespace zarvo::retail
{

// Builds the band and the grid but reads nothing: RowsSql is pure virtual and no member is known
// before INIT. The period is preset here only, so a reused dialog keeps the dates the user picked
// last.
TMemberDetailDialog::TMemberDetailDialog(const QString &title, QWidget *parent)
    : TFrm_Base_Detail(parent)
{
    setWindowTitle(title);
    resize(900, 500);
    auto *layout = new QVBoxLayout(Panel());
    m_header = new QWidget(Panel());
    m_header->setObjectName(QStringLiteral("Header"));
    m_header->setAutoFillBackground(true); // opaque band
    auto *band = new QHBoxLayout(m_header);
    lbl_Member = new QLabel(m_header);
    lbl_Member->setObjectName(QStringLiteral("lbl_Member"));
    band->addWidget(lbl_Member);
    band->addStretch(1);
    BDATE1 = new TDateEdit(m_header);
    BDATE1->setObjectName(QStringLiteral("BDATE1"));
    BDATE2 = new TDateEdit(m_header);
    BDATE2->setObjectName(QStringLiteral("BDATE2"));
    lbl_Days = new QLabel(m_header);
    lbl_Days->setObjectName(QStringLiteral("lbl_Days"));
    band->addWidget(new QLabel(QStringLiteral("日期"), m_header));
    band->addWidget(BDATE1);
    band->addWidget(new QLabel(QStringLiteral("至"), m_header));
    band->addWidget(BDATE2);
    band->addWidget(lbl_Days);
    m_presets = new TDatePresets(this);
    m_presets->SetEdits(BDATE1, BDATE2);
    band->addWidget(m_presets->MakeButton(m_header));
    auto *refresh = new QPushButton(QStringLiteral("刷新"), m_header);
    refresh->setObjectName(QStringLiteral("btn_Refresh"));
    refresh->setAutoDefault(false);
    band->addWidget(refresh);
    layout->addWidget(m_header);
    m_rows = new zarvo::Dataset(this);
    DBGridEh = new TDBGridEh(Panel());
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->SetDataset(m_rows);
    layout->addWidget(DBGridEh, 1);

    const QDate today = zarvo::today();
    BDATE1->SetDate(today.addDays(-30));
    BDATE2->SetDate(today);
    // The dates were set before the signals are connected, so the first length needs a call by
    // hand.
    ShowDays();
    connect(BDATE1, &QLineEdit::textChanged, this, [this] { ShowDays(); });
    connect(BDATE2, &QLineEdit::textChanged, this, [this] { ShowDays(); });
    connect(refresh, &QPushButton::clicked, this, [this] { guarded([this] { Refresh(); }); });
    btn_ok->hide();
    btn_Cancel->setText(QStringLiteral("關閉"));
}

void TMemberDetailDialog::RefreshData()
{
    abortAction();
}

void TMemberDetailDialog::SaveData()
{
    abortAction();
}

// Both ends of the period count, hence the + 1: from the 1st to the 31st daysTo gives 30 and the
// label shows (31天). It is blank while either date is invalid.
void TMemberDetailDialog::ShowDays()
{
    const QDate from = BDATE1->Date();
    const QDate to = BDATE2->Date();
    lbl_Days->setText(from.isValid() && to.isValid()
                          ? QStringLiteral("(") + QString::number(from.daysTo(to) + 1) +
                                QStringLiteral("天)")
                          : QString());
}

// Looks the member up at the moment of the call, so it follows the list's current row. Empty
// before INIT and when the list has no current row.
QString TMemberDetailDialog::MemberId() const
{
    return m_members && m_members->currentRow() >= 0 ? m_members->text(QStringLiteral("VIPID"))
                                                     : QString();
}

// The dataset is kept by pointer and must outlive the use of this dialog. It is stored first
// because both the member line and Refresh go through MemberId.
void TMemberDetailDialog::INIT(zarvo::Dataset *members)
{
    m_members = members;
    lbl_Member->setText(MemberId() + QStringLiteral(" / ") +
                        (members ? members->text(QStringLiteral("VIPNAME")) : QString()));
    Refresh();
}

void TMemberDetailDialog::Refresh()
{
    const QDate from = BDATE1->Date();
    const QDate to = BDATE2->Date();
    // An invalid date empties the grid instead of leaving the rows of an earlier period.
    // AfterRefresh still runs, so what depends on the rows, such as the size titles, is reset too.
    if (!from.isValid() || !to.isValid()) {
        m_rows->clear();
        AfterRefresh();
        return;
    }
    // The end goes in as the following day and RowsSql compares with <, so a bill with a time of
    // day on the last day still counts: a period up to the 30th reads everything before the 31st.
    // The three values arrive quoted, and RowsSql must insert them as they are.
    const QString sql = RowsSql(zarvo::quoted(MemberId()),
                                zarvo::quoted(from.toString(QStringLiteral("yyyy-MM-dd"))),
                                zarvo::quoted(to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))));
    opensql(*m_rows, ModuleKey(), sql);
    if (!m_rows->isEmpty())
        m_rows->first();
    AfterRefresh();
}

void TMemberDetailDialog::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The header's geometry is in its parent's coordinates and the event position in the dialog's,
    // hence the mapping. The XOR flips the maximized bit alone, so a second double click restores
    // the former size.
    if (m_header->geometry().contains(m_header->parentWidget()->mapFrom(this, event->pos())))
        setWindowState(windowState() ^ Qt::WindowMaximized);
    TFrm_Base_Detail::mouseDoubleClickEvent(event);
}

} // namespace zarvo::retail

// ---- consumption details ----------------------------------------------------------------------

TF3701_2::TF3701_2(QWidget *parent) : TMemberDetailDialog(QStringLiteral("會員消費明細"), parent)
{
    QStringList columns{QStringLiteral("BDATE 日期"), QStringLiteral("K_ID 款號"),
                        QStringLiteral("WL_NAME 名稱"), QStringLiteral("DW_NAME 單位"),
                        QStringLiteral("COL_NAME 顏色")};
    // The titles of S0 to S9 are placeholders; ApplySizeTitles replaces them, since the meaning of
    // a size column depends on the size group of the style.
    for (int i = 0; i < 10; ++i)
        columns << sizeField(i) + QStringLiteral(" 尺碼|-");
    columns << QStringLiteral("STOT 尺碼|合計") << QStringLiteral("ODJ 吊牌|單價")
            << QStringLiteral("OMONEY 吊牌|金額") << QStringLiteral("ZK 折後|折扣")
            << QStringLiteral("VIPZK 折後|VIP折") << QStringLiteral("SJ 折後|折價")
            << QStringLiteral("SMONEY 折後|金額") << QStringLiteral("NOTE 備注")
            << QStringLiteral("USER_NAME 收銀員") << QStringLiteral("NOID 單號")
            << QStringLiteral("ZD_NAME 終端名稱");
    setColumns(DBGridEh, columns);
    DBGridEh->SetFooterSums(
        {QStringLiteral("STOT"), QStringLiteral("OMONEY"), QStringLiteral("SMONEY")});
    for (const char *f : {"ODJ", "OMONEY", "SJ", "SMONEY"})
        DBGridEh->SetColumnFormat(QLatin1String(f), QStringLiteral("0.00"));
    // G_CM() is the highest size index shown: with 6, the columns S7 to S9 are hidden, and from 9
    // on all ten stay. STOT still adds all ten in the SQL.
    if (G_CM() < 9) {
        for (int i = G_CM() + 1; i < 10; ++i)
            DBGridEh->SetColumnVisible(sizeField(i), false);
    }
    // Neighbouring rows can belong to different size groups, so the titles follow the current row.
    connect(Rows(), &zarvo::Dataset::currentRowChanged, this,
            [this] { guarded([this] { ApplySizeTitles(); }); });
}

void TF3701_2::INIT(zarvo::Dataset *members)
{
    // The size groups must be loaded before the base INIT, because its Refresh ends in
    // ApplySizeTitles. They are read once per dialog; a failed read leaves the flag false and is
    // tried again at the next opening.
    if (!m_sizesLoaded) {
        m_sizesLoaded = opensql(m_sizeGroups, ModuleKey(), QStringLiteral("SELECT * FROM D1006"));
    }
    TMemberDetailDialog::INIT(members);
}

// The row's M_ID picks the size group, whose fields M0 to M9 name the columns S0 to S9. A row
// without a known group, such as a cash-off line with its NULL M_ID, gets titles with an empty
// second part rather than the dash.
void TF3701_2::ApplySizeTitles()
{
    zarvo::Dataset *rows = Rows();
    const bool hasRow = rows->currentRow() >= 0 && rows->hasField(QStringLiteral("M_ID"));
    const QString group = hasRow ? rows->text(QStringLiteral("M_ID")) : QString();
    const int at = group.isEmpty() ? -1
                                   : m_sizeGroups.findRow(m_sizeGroups.fieldIndex(
                                                              QStringLiteral("M_ID")),
                                                          group);
    for (int i = 0; i < 10; ++i) {
        QString title = QStringLiteral("尺碼|-");
        if (hasRow) {
            title = QStringLiteral("尺碼|");
            if (at >= 0)
                title += m_sizeGroups.value(at, QStringLiteral("M") + QString::number(i)).toString();
        }
        DBGridEh->SetColumnTitle(sizeField(i), title);
    }
}

// Unites two SELECTs over the bill lines: the lines of styles, and the cash-off lines (WL_ID
// 'ZZZZZ'), which have no style to join and so fill those columns with NULL or a fixed name. Both
// share the member, period and F=1 tests. Their column lists must stay equal in number and order,
// or the UNION fails.
QString TF3701_2::RowsSql(const QString &member, const QString &from,
                          const QString &toExclusive) const
{
    QString sizes, total;
    for (int i = 0; i < 10; ++i) {
        // NULLIF leaves the cell without a value where the quantity is 0. The total adds the plain
        // columns instead, because a single NULL would turn the whole sum into NULL. For i = 3 the
        // piece reads NULLIF(D712A.S3,0) AS S3.
        sizes += QStringLiteral("NULLIF(D712A.S%1,0) AS S%1, ").arg(i);
        total += (i ? QStringLiteral("+") : QString()) + QStringLiteral("D712A.S%1").arg(i);
    }
    const QString where = QStringLiteral(" WHERE D712.VIPID=") + member +
                          QStringLiteral(" AND D712.BDATE>=") + from +
                          QStringLiteral(" AND D712.BDATE<") + toExclusive +
                          QStringLiteral(" AND D712.F=1");
    const QString tail = QStringLiteral("D712A.ODJ, D712A.OMONEY, D712A.ZK, D712.VIPZK, D712A.SJ, "
                                        "D712A.SMONEY, D712A.NOTE, SYS_USER.USER_NAME, "
                                        "D712.NOID, D701.ZD_NAME ");
    const QString heads = QStringLiteral("LEFT JOIN D701 ON D701.ZD_ID=D712.ZD_ID "
                                         "LEFT JOIN SYS_USER ON SYS_USER.USER_ID=D712.USER_ID");
    // The ORDER BY at the end goes by position: six leading columns and ten sizes make 16, STOT is
    // 17, and NOID, the ninth column of the tail, is 26. A column added before NOID shifts that
    // number.
    return QStringLiteral("SELECT D712.BDATE, D1800.M_ID, D1801.K_ID, D1800.WL_NAME, "
                          "D1800.DW_NAME, D1005.COL_NAME, ") +
           sizes + total + QStringLiteral(" AS STOT, ") + tail +
           QStringLiteral("FROM D712A INNER JOIN D712 ON D712.NOID=D712A.NOID "
                          "INNER JOIN D1801 ON D1801.WL_ID=D712A.WL_ID "
                          "INNER JOIN D1800 ON D1800.K_ID=D1801.K_ID "
                          "LEFT JOIN D1005 ON D1005.COL_ID=D1801.COL_ID ") +
           heads + where +
           QStringLiteral(" UNION ALL SELECT D712.BDATE, NULL, D712A.WL_ID, '【滿額折現金】', "
                          "NULL, NULL, ") +
           sizes + QStringLiteral("0 AS STOT, ") + tail +
           QStringLiteral("FROM D712A INNER JOIN D712 ON D712.NOID=D712A.NOID ") + heads + where +
           QStringLiteral(" AND D712A.WL_ID='ZZZZZ' ORDER BY 1, 26"); // date, bill number
}

// ---- points details ---------------------------------------------------------------------------

TF3701_3::TF3701_3(QWidget *parent) : TMemberDetailDialog(QStringLiteral("會員積分明細"), parent)
{
    setColumns(DBGridEh, {QStringLiteral("NOID 單號"), QStringLiteral("CK_ID 倉庫|代號"),
                          QStringLiteral("CK_NAME 倉庫|名稱"), QStringLiteral("BDATE 單據日期"),
                          QStringLiteral("S1 本單總額"), QStringLiteral("VIPF 本單積分")});
    DBGridEh->SetFooterSums({QStringLiteral("VIPF")});
    DBGridEh->SetColumnFormat(QStringLiteral("S1"), QStringLiteral("0.00"));
    // Both labels join the vertical layout that the base constructor put on Panel(), so they land
    // below the grid.
    lbl_Points = new QLabel(Panel());
    lbl_Points->setObjectName(QStringLiteral("lbl_Points"));
    Panel()->layout()->addWidget(lbl_Points);
    auto *foot = new QLabel(QStringLiteral("本單積分為負數說明：如出現負數為積分換購商品。"), Panel());
    foot->setObjectName(QStringLiteral("lbl_Foot"));
    Panel()->layout()->addWidget(foot);
}

void TF3701_3::INIT(zarvo::Dataset *members)
{
    // The balances come from the member's list row, not from the bills read, so another period
    // does not change them.
    if (members && members->currentRow() >= 0) {
        auto number = [members](const char *field) {
            // Up to 15 significant digits and no trailing zeros: 120.00 shows as 120, 12.5 as
            // 12.5.
            return QString::number(members->asFloat(QLatin1String(field)), 'g', 15);
        };
        lbl_Points->setText(QStringLiteral("初始積分：") + number("VIPF_B") +
                            QStringLiteral("    可用積分：") + number("VIPF"));
    }
    TMemberDetailDialog::INIT(members);
}

// The LEFT JOIN keeps a bill whose warehouse has no D1007 row, with a NULL name. NOID settles the
// order of bills with the same BDATE.
QString TF3701_3::RowsSql(const QString &member, const QString &from,
                          const QString &toExclusive) const
{
    return QStringLiteral("SELECT D712.NOID, D712.CK_ID, D1007.CK_NAME, D712.BDATE, D712.S1, "
                          "D712.VIPF FROM D712 LEFT JOIN D1007 ON D1007.CK_ID=D712.CK_ID "
                          "WHERE D712.VIPID=") +
           member + QStringLiteral(" AND D712.BDATE>=") + from +
           QStringLiteral(" AND D712.BDATE<") + toExclusive +
           QStringLiteral(" AND D712.F=1 ORDER BY D712.BDATE, D712.NOID");
}

// ---- list -------------------------------------------------------------------------------------

TF3701::TF3701(QWidget *parent) : TFrm_Base_Outer(parent)
{
    setWindowTitle(QStringLiteral("會員信息管理"));
    auto *links = new QWidget(this);
    links->setObjectName(QStringLiteral("pnl_Links"));
    auto *row = new QHBoxLayout(links);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(new QLabel(QStringLiteral("生日提醒:"), links));
    const QStringList texts{QStringLiteral("[所有]"), QStringLiteral("[今天]"),
                            QStringLiteral("[明天]"), QStringLiteral("[未來一周]")};
    // Tag and text are paired by position, tag 1 with texts.at(0). The lambda copies the tag,
    // since the loop is long over when a link is clicked.
    for (int tag = 1; tag <= 4; ++tag) {
        QLabel *l = linkLabel(QStringLiteral("Label") + QString::number(tag), texts.at(tag - 1),
                              links);
        connect(l, &QLabel::linkActivated, this,
                [this, tag] { guarded([this, tag] { btn_click(tag); }); });
        row->addWidget(l);
    }
    row->addSpacing(24);
    QLabel *l6 = linkLabel(QStringLiteral("Label6"), QStringLiteral("[消費明細]"), links);
    connect(l6, &QLabel::linkActivated, this, [this] { guarded([this] { Label6Click(); }); });
    row->addWidget(l6);
    QLabel *l7 = linkLabel(QStringLiteral("Label7"), QStringLiteral("[積分明細]"), links);
    connect(l7, &QLabel::linkActivated, this, [this] { guarded([this] { Label7Click(); }); });
    row->addWidget(l7);
    row->addStretch(1);
    MainLayout()->insertWidget(1, links);
}

TF3701::~TF3701()
{
    // The dialog is a child of this window; deleting it here also takes it off the child list, so
    // the QObject destructor does not delete it again.
    delete m_consumption;
    m_consumption = nullptr;
}

void TF3701::InitForm(const Trecord &record)
{
    TFrm_Base_Outer::InitForm(record);
    SetBP(1, zarvo::retail::memberListQuery());
    SetBP(3, QStringLiteral("delete from D702 Where VIPID=%S"));
    SetBP(4, QStringLiteral("VIPID"));
    SetBP(9, QStringLiteral("VIPID"));
    PageSize = MemberPageSize;
    setColumns(DBGridEh(),
               {QStringLiteral("VIPID 會員卡號"), QStringLiteral("VIPNAME 稱呼"),
                QStringLiteral("VIPTEL 電話"), QStringLiteral("VIPNUM 年齡"),
                QStringLiteral("BDATE 開卡日期"), QStringLiteral("EDATE 有效日期"),
                QStringLiteral("BIRDATE 生日"), QStringLiteral("G 等級"),
                QStringLiteral("VIPZK 折扣"), QStringLiteral("VIPF_B 初始積分"),
                QStringLiteral("VIPF 累計積分"), QStringLiteral("VIPM_B 初始餘額"),
                QStringLiteral("VIPM 餘額"), QStringLiteral("VIPFAX 職業"),
                QStringLiteral("VIPADD 地址"), QStringLiteral("VIPEMAIL 電郵"),
                QStringLiteral("T_N 狀態"), QStringLiteral("VIPNOTE 備注")});
    DBGridEh()->SetColumnCentered(QStringLiteral("G"), true);
    DBGridEh()->SetColumnCentered(QStringLiteral("T_N"), true);
    // The editor and the filter are created on the first call only. The module key is handed to
    // both on each call, and the editor gets the body parameters after the SetBP lines above have
    // filled them.
    if (!m_editor) {
        m_editor = new TF3701_1(this);
        SetEditor(m_editor);
    }
    m_editor->SetModuleKey(ModuleKey());
    m_editor->SetBodyParam(BodyParams());
    if (!m_filter) {
        m_filter = new TF3701F(this);
        SetFilter(m_filter);
    }
    m_filter->SetModuleKey(ModuleKey());
    m_filter->InitForm();
    Act_LocateExecute();
}

void TF3701::Act_LocateExecute()
{
    // The link's condition is taken out before the base runs the filter, so an accepted filter
    // does not search within the birthdays. The old value is kept for the cancelled case.
    const QString birthday = BP(7);
    SetBP(7, QString());
    TFrm_Base_Outer::Act_LocateExecute();
    if (m_filter && m_filter->result() != QDialog::Accepted)
        SetBP(7, birthday); // cancelled: the list keeps what it shows
}

// The filter's condition and caption line are cleared first, otherwise the link would search only
// within the last filter result.
void TF3701::btn_click(int tag)
{
    SetCaptionLine(QString());
    SetFilterCondition(QString());
    SetBP(7, zarvo::retail::birthdayCondition(tag, zarvo::today()));
    GetData();
}

// Without a current row the action ends in abortAction; the callers ignore the return value and
// count on that. Once this has returned, AdoQry_Main() has a row that INIT can read.
bool TF3701::RequireMember()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || ds->isEmpty() || ds->currentRow() < 0) {
        DISPINFO(QStringLiteral("請選擇一個會員(VIP)查看消費明細!"), 5);
        abortAction();
    }
    return true;
}

// The dialog is created at first use and kept, so its period and size groups carry over to the
// next member. INIT runs before each showing and reads the rows of the member now current.
void TF3701::Label6Click()
{
    RequireMember();
    if (!m_consumption) {
        m_consumption = new TF3701_2(this);
        m_consumption->SetModuleKey(ModuleKey());
        m_consumption->SetBodyParam(BodyParams());
    }
    m_consumption->INIT(AdoQry_Main());
    RunModal(m_consumption);
}

// Same sequence as Label6Click but with a dialog of its own, so the two periods are chosen
// independently.
void TF3701::Label7Click()
{
    RequireMember();
    if (!m_points) {
        m_points = new TF3701_3(this);
        m_points->SetModuleKey(ModuleKey());
        m_points->SetBodyParam(BodyParams());
    }
    m_points->INIT(AdoQry_Main());
    RunModal(m_points);
}

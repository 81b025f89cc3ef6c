/*
 * Two dialogs over the stored bills: one lists the last ten for picking or deleting, the other
 * lists sold items for a period with totals. Both are built empty and need their Load method,
 * which builds the SQL, runs it through OpenDualSql with the offline state and copies the result
 * into a QStandardItemModel for the grid. In the first, the number field holds the choice, and the
 * caller reads it with chosenBill. In the second, the period buttons and the search field both
 * lead to applyPeriod, which reads everything anew.
 */
#include "billviews.h"

#include "pos/core/poslocale.h"
#include "pos/core/poslog.h"
#include "pos/core/possession.h"
#include "pos/core/sysglobal.h"
#include "pos/core/tillinput.h"

#include "common/dispinfo.h"
#include "common/sqlliteral.h"
#include "platform/kemo/globals.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace zarvo::pos {

namespace {

// The view does not own its model, so the caller gives the model a parent. Editing is off and a
// click selects a whole row.
QTableView *makeGrid(QWidget *parent, QAbstractItemModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    return grid;
}

QString amount(const QVariant &v)
{
    // Zero amounts are drawn as empty cells.
    const double d = v.toDouble();
    // Empty or non-numeric values convert to 0 and so give an empty cell too.
    return d == 0 ? QString() : QString::number(d, 'f', 2);
}

} // namespace

// ---------------------------------------------------------------- TS006

TS006::TS006(TFrm_Sys_Global &global, const PosSession &session, QWidget *parent)
    : ui::TFrm_Base_Dialog(parent), m_global(global), m_session(session)
{
    setWindowTitle(QStringLiteral("查單"));
    setObjectName(QStringLiteral("TS006"));
    // Without these buttons the dialog is closed by keys or by a double click on the grid.
    btn_ok->hide();
    btn_Cancel->hide();
    auto *v = new QVBoxLayout(Panel());
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("隻顯示本機最近十單記錄:"), Panel()));
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("最近十單以外請輸入單號查詢"), Panel()));
    Edt_Noid = new QLineEdit(Panel());
    Edt_Noid->setMaxLength(15);
    Edt_Noid->installEventFilter(this);
    top->addWidget(Edt_Noid);
    v->addLayout(top);
    // The nine columns match what fill appends: number, date and S1 to S7 in this order.
    m_model = new QStandardItemModel(0, 9, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("票 號"), QStringLiteral("開單日期"), QStringLiteral("應收"),
                                        QStringLiteral("抹零"), QStringLiteral("現金券"), QStringLiteral("儲值卡"),
                                        chineseSystem() ? QStringLiteral("銀聯") : QStringLiteral("EPS"),
                                        QStringLiteral("現 金"), QStringLiteral("找零")});
    Grid = makeGrid(Panel(), m_model);
    Grid->installEventFilter(this);
    v->addWidget(Grid);
    Lbl_Delete = new QLabel(QStringLiteral("刪除離線單據快捷鍵 delete"), Panel());
    v->addWidget(Lbl_Delete);
    // The selection model exists only once makeGrid has set the model, so this connect must come
    // after it. Moving through the rows copies the bill number into the field, where a typed
    // number can replace it.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid())
            Edt_Noid->setText(m_model->item(i.row(), 0)->text());
    });
    connect(Grid, &QTableView::doubleClicked, this, [this] {
        if (m_model->rowCount() > 0)
            accept();
        else
            reject();
    });
    resize(760, 400);
}

void TS006::LoadRecentBills(const QString &noid, const QString &terminal)
{
    const bool offline = TFrm_Sys_Global::isOffline();
    Lbl_Delete->setVisible(offline);
    // The ten highest numbers in ascending order (the local store holds this terminal's only).
    const QString sql =
        offline ? QStringLiteral("select * from (SELECT NOID, BDATE, S1,S2,S3,S4,S5, S6, S7 FROM D712 order by d712.noid "
                                 "desc Limit 10 ) tmp order by noid")
                : QStringLiteral("select * from (SELECT NOID, BDATE, S1,S2,S3,S4,S5, S6, S7 FROM D712 WHERE "
                                 "(D712.ZD_ID=%1) order by d712.noid desc Limit 10) tmp order by noid")
                      .arg(quoted(terminal));
    m_global.OpenDualSql(m_bills, sql, offline);
    fill();
    // Set after fill, since emptying the model can move the current row, and the handler connected
    // in the constructor would then overwrite the number.
    Edt_Noid->setText(noid);
    Edt_Noid->setCursorPosition(int(noid.size()));
}

void TS006::fill()
{
    m_model->setRowCount(0);
    for (int r = 0; r < m_bills.rowCount(); ++r) {
        QList<QStandardItem *> items;
        items << new QStandardItem(m_bills.value(r, QStringLiteral("NOID")).toString());
        const QString date = m_bills.value(r, QStringLiteral("BDATE")).toString();
        // Drops the year: yyyy-MM-dd hh:mm:ss becomes MM-dd hh:mm:ss.
        items << new QStandardItem(date.mid(5, 14));
        for (int s = 1; s <= 7; ++s)
            items << new QStandardItem(amount(m_bills.value(r, QStringLiteral("S%1").arg(s))));
        m_model->appendRow(items);
    }
}

// This is the text of the field, so it may be empty or a number that is not in the list.
QString TS006::chosenBill() const { return Edt_Noid->text().trimmed(); }

void TS006::deleteCurrent()
{
    const QModelIndex i = Grid->currentIndex();
    // Without a current row the first one is taken; the check below ends the call when the list is
    // empty.
    const int row = i.isValid() ? i.row() : 0;
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Deleting a bill that would never be uploaded needs the store right besides the look-up.
    if (!m_session.hasRight(7) || !m_session.hasRight(17)) {
        DISPINFO(QStringLiteral("您無權使用該功能!"), 5);
        return;
    }
    if (DISPINFO(QStringLiteral("離線上傳會造成負庫存才會使用刪除功能，是否刪除當前離線單據？"), 2) != QLatin1Char('y'))
        return;
    // Read from the model, not from m_bills, which keeps deleted bills: after row 2 is removed,
    // row 2 of the model is row 3 of m_bills. The copy also outlives the item, which removeRow
    // destroys.
    const QString noid = m_model->item(row, 0)->text();
    // Lines and head go in one call, the lines first. Any answer other than Y counts as a failure
    // and is shown as its reason; the log entry and the removal from the grid happen only after a
    // Y.
    const QString answer = m_global.ExecDualSql(QStringLiteral("711"), noid, QString(),
                                                QStringLiteral("delete from d712a where noid=%1;delete from d712 where noid=%1;")
                                                    .arg(quoted(noid)),
                                                0, false, false, QStringLiteral("2"));
    if (answer != QLatin1String("Y")) {
        DISPINFO(QStringLiteral("刪除離線單據失敗: ") + answer, 5);
        return;
    }
    appendPosLog(m_global.programFolder(),
                 QStringLiteral("刪除離線單據 %1 (用戶 %2)\r\n").arg(noid, G_UserId().get()));
    m_model->removeRow(row);
}

void TS006::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        accept();
        return;
    }
    // Deleting works only offline and with rows in the list; otherwise the key goes on to the base
    // dialog.
    if (e->key() == Qt::Key_Delete && TFrm_Sys_Global::isOffline() && m_model->rowCount() > 0) {
        e->accept();
        deleteCurrent();
        return;
    }
    ui::TFrm_Base_Dialog::FormKeyDown(e);
}

bool TS006::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        const int k = e->key();
        // The field and the grid would handle these keys themselves, so they are passed to
        // FormKeyDown first. Delete is taken only from the grid, because in the number field it
        // must go on erasing characters.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape
            || (k == Qt::Key_Delete && watched == Grid)) {
            FormKeyDown(e);
            return true;
        }
    }
    return ui::TFrm_Base_Dialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- TS007

namespace {
// The labels are also the keys that periodOf and detailsSql compare, so a changed text has to be
// changed there too. A label unknown to periodOf counts as today.
const char *const kButtons[5] = {"今天", "昨天", "當月", "上月", "本班"};
}

TS007::TS007(TFrm_Sys_Global &global, const QString &userId, QWidget *parent)
    : ui::TFrm_Base_Dialog(parent), m_global(global), m_user(userId)
{
    setWindowTitle(QStringLiteral("本機-銷售明細表"));
    setObjectName(QStringLiteral("TS007"));
    btn_ok->hide();
    btn_Cancel->setText(QStringLiteral("關閉"));
    // Held as a replaceable function and called for each query, so a dialog left open past
    // midnight uses the new day. The qualifier is needed because the member hides the function of
    // the same name.
    today = [] { return zarvo::today(); };
    auto *v = new QVBoxLayout(Panel());
    auto *top = new QHBoxLayout;
    Edt_Search = new QLineEdit(Panel());
    Edt_Search->setMaxLength(10);
    Edt_Search->setPlaceholderText(QStringLiteral("輸入 單號/款號/VIP 進行檢索"));
    top->addWidget(Edt_Search);
    for (int i = 0; i < 5; ++i) {
        Buttons[i] = new QPushButton(QString::fromUtf8(kButtons[i]), Panel());
        // In a QDialog, Enter in the search field could otherwise also press one of these buttons.
        Buttons[i]->setAutoDefault(false);
        const QString name = Buttons[i]->text();
        connect(Buttons[i], &QPushButton::clicked, this, [this, name] { applyPeriod(name); });
        top->addWidget(Buttons[i]);
    }
    v->addLayout(top);
    m_model = new QStandardItemModel(0, 18, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("單號"), QStringLiteral("開單日期"), QStringLiteral("款號"), QStringLiteral("品名"),
         QStringLiteral("尺碼"), QStringLiteral("顏色"), QStringLiteral("數量"), QStringLiteral("吊牌|單價"),
         QStringLiteral("吊牌|金額"), QStringLiteral("折後|折扣"), QStringLiteral("折後|VIP折扣"),
         QStringLiteral("折後|單價"), QStringLiteral("折後|金額"), QStringLiteral("備注"), QStringLiteral("VIP"),
         QStringLiteral("開單用戶"), QStringLiteral("營業員"), QStringLiteral("上傳")});
    Grid = makeGrid(Panel(), m_model);
    v->addWidget(Grid);
    Lbl_Footer = new QLabel(Panel());
    Lbl_Footer->setObjectName(QStringLiteral("Lbl_Footer"));
    v->addWidget(Lbl_Footer);
    // Searches again within the period chosen last.
    connect(Edt_Search, &QLineEdit::returnPressed, this, [this] { applyPeriod(m_button); });
    resize(1000, 520);
}

// The end day is not included, so bills at any time of the last day count. For 15 March, yesterday
// is 14 to 15 March, this month 1 to 16 March and last month 1 February to 1 March; in January,
// addMonths goes back to December of the year before.
QPair<QDate, QDate> TS007::periodOf(const QString &button, const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    if (button == QStringLiteral("昨天"))
        return {day.addDays(-1), day};
    if (button == QStringLiteral("當月"))
        return {first, day.addDays(1)};
    if (button == QStringLiteral("上月"))
        return {first.addMonths(-1), first};
    return {day, day.addDays(1)};   // "今天", "本班"
}

QString TS007::detailsSql(const QString &button, const QString &search) const
{
    const QString t = quoted(m_terminal);
    // The CASE takes the size name from the first quantity column that is not zero: with s3 = 2
    // and the others 0 it gives m3. SL adds up all ten. The inner joins drop lines whose WL_ID is
    // not in D1801.
    const QString goods = QStringLiteral(
        "SELECT D712.T,D712.BDATE,D712.yw_id, D712A.NOID, D1800.K_ID,D1800.WL_NAME,VD1005.COL_NAME,case when "
        "D712A.s0<>0 then D1006.M0 when D712A.s1<>0 then d1006.m1 when D712A.s2<>0 then d1006.m2 when D712A.s3<>0 "
        "then d1006.m3 when D712A.s4<>0 then d1006.m4 when D712A.s5<>0 then d1006.m5 when D712A.s6<>0 then d1006.m6 "
        "when D712A.s7<>0 then d1006.m7 when D712A.s8<>0 then d1006.m8 when D712A.s9<>0 then d1006.m9 end as M, "
        "D712.VIPID, (D712A.S0+D712A.S1+ D712A.S2+D712A.S3+D712A.S4+ D712A.S5+D712A.S6+D712A.S7+D712A.S8+D712A.S9)  "
        "AS SL, D712A.ODJ, D712A.OMONEY, D712A.ZK,D712.VIPZK, D712A.SJ AS DJ, D712A.SMONEY AS MONEY,D712.USER_ID,"
        "D712A.NOTE FROM D712A INNER JOIN D1801 ON D1801.WL_ID = D712A.WL_ID  INNER JOIN D1800 ON D1801.K_ID = "
        "D1800.K_ID INNER JOIN D712 ON D712A.NOID = D712.NOID INNER JOIN D1007 ON D712.CK_ID = D1007.CK_ID INNER "
        "JOIN VD1005 ON D1801.COL_ID = VD1005.COL_ID INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID WHERE "
        "D712.zd_id=%1").arg(t);
    // Adds the lines booked under three fixed codes instead of goods. UNION ALL matches by
    // position, so both selects need the same 18 columns in the same order, and the names come
    // from the first. SL is 0 here, so these lines change the total money but not the quantity.
    const QString pseudo = QStringLiteral(
        " UNION ALL SELECT D712.T,D712.BDATE,D712.yw_id, D712A.NOID, D712A.WL_ID, D1800.WL_NAME ,null,null,"
        "D712.VIPID,0 as SL, D712A.ODJ, D712A.OMONEY, D712A.ZK, D712.VIPZK,D712A.SJ as DJ, D712A.SMONEY as MONEY, "
        "D712.USER_ID,NULL FROM (SELECT 'Z' AS K_ID,'【積分換購】' AS WL_NAME union SELECT 'ZZZZZ' AS K_ID,"
        "'【滿額折現金】' AS WL_NAME union SELECT 'ZZZZC','【儲值卡充值】') D1800   INNER JOIN D712A ON "
        "D1800.K_ID=D712A.WL_ID INNER JOIN D712 on D712A.NOID = D712.NOID AND (D712.zd_id=%1)").arg(t);
    const QPair<QDate, QDate> p = periodOf(button, today());
    QString condition = QStringLiteral(" and (d712.bdate>=%1) AND (D712.BDATE<%2)")
                            .arg(quoted(p.first.toString(Qt::ISODate)), quoted(p.second.toString(Qt::ISODate)));
    if (button == QStringLiteral("本班"))
        condition += QStringLiteral(" and (d712.user_id=%1)").arg(quoted(m_user));
    const QString s = search.trimmed();
    QString goodsCondition = condition, pseudoCondition = condition;
    if (!s.isEmpty()) {
        // The typed text is one quoted literal, its wildcards escaped.
        const QString like = likeContains(s);
        goodsCondition += QStringLiteral(" and  ((d712.noid like %1 ESCAPE '\\') or (d712.vipid like %1 ESCAPE '\\') or  "
                                         "(d1800.k_id like %1 ESCAPE '\\'))").arg(like);
        // The same condition fits both selects because the inline table is also called D1800 and
        // has a K_ID.
        pseudoCondition = goodsCondition;
    }
    // BDATE comes from the bill head, so the lines of one bill share it and sort to the same
    // place. applyPeriod relies on neighbouring rows when it counts bills and hides repeats.
    return QStringLiteral("SELECT * FROM (") + goods + goodsCondition + pseudo + pseudoCondition
           + QStringLiteral(") TMP ORDER BY BDATE,K_ID ");
}

void TS007::LoadSalesDetails(const QString &terminal)
{
    // Must be set before applyPeriod, since detailsSql reads it.
    m_terminal = terminal;
    applyPeriod(QStringLiteral("今天"));
    Edt_Search->setFocus();
}

void TS007::applyPeriod(const QString &button)
{
    m_button = button;
    const bool offline = TFrm_Sys_Global::isOffline();
    if (!m_global.OpenDualSql(m_rows, detailsSql(button, Edt_Search->text()), offline)) {
        // After a failed query the grid and totals become empty rather than showing rows of the
        // earlier period.
        m_rows.clear();
    }
    Grid->setColumnHidden(17, !offline);
    m_model->setRowCount(0);
    // The order must match the header labels set in the constructor; T, the last, is the upload
    // column shown only offline.
    static const char *const fields[18] = {"NOID", "BDATE", "K_ID", "WL_NAME", "M", "COL_NAME", "SL", "ODJ", "OMONEY",
                                           "ZK", "VIPZK", "DJ", "MONEY", "NOTE", "VIPID", "USER_ID", "yw_id", "T"};
    m_bills = 0;
    qint64 quantity = 0;
    double money = 0;
    QString previous[18];
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        QList<QStandardItem *> items;
        const QString noid = m_rows.value(r, QStringLiteral("NOID")).toString();
        // A bill is counted where the number differs from the row before: A, A, B gives 2.
        if (r == 0 || noid != m_rows.value(r - 1, QStringLiteral("NOID")).toString())
            ++m_bills;
        const qint64 sl = m_rows.value(r, QStringLiteral("SL")).toLongLong();
        // Negative quantities lower the total: 3 and -1 give 2.
        quantity += sl;
        money += m_rows.value(r, QStringLiteral("MONEY")).toDouble();
        const bool rebate = m_rows.value(r, QStringLiteral("K_ID")).toString() == QLatin1String("ZZZZZ");
        for (int c = 0; c < 18; ++c) {
            QString text = m_rows.value(r, QLatin1String(fields[c])).toString();
            if (c == 1)
                text = text.mid(5, 11);
            // Repeated bill numbers, styles, names and users of consecutive rows are hidden.
            const bool repeatable = c == 0 || c == 2 || c == 3 || c == 15;
            const QString shown = repeatable && r > 0 && text == previous[c] ? QString() : text;
            // Keeps the full text, not the blanked one; otherwise the third of three equal values
            // would appear again.
            previous[c] = text;
            auto *item = new QStandardItem(shown);
            if (sl < 0)
                item->setBackground(QColor(0x80, 0xFF, 0xFF));   // $FFFF80
            else if (rebate)
                item->setBackground(QColor(0xFF, 0xD2, 0xD2));   // $D2D2FF
            items << item;
        }
        m_model->appendRow(items);
    }
    Lbl_Footer->setText(QStringLiteral("單數: %1    數量: %2    金額: %3").arg(m_bills).arg(quantity).arg(money, 0, 'f', 2));
}

} // namespace zarvo::pos

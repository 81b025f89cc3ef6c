/*
 * Runs the till's modal dialogs: payment, screen lock, held bills, pick lists, bill date and
 * points redemption. Key presses in the routed child widgets pass through TillDialog's event
 * filter to the dialog's FormKeyDown, and what that accepts never reaches the widget. A caller
 * fills a dialog with its prepare or load method, runs it, and then reads the choice from its
 * members. The payment dialog keeps its amounts in TPaymentModel; its input fields are a view that
 * is copied in before each decision and written back after it.
 */
#include "tilldialogs.h"

#include "pos/core/poslocale.h"
#include "pos/core/possettings.h"

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "platform/kemo/utils.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace zarvo::pos {

namespace {

// Read-only and one whole row at a time, so the current index is enough to identify the choice.
// The view doesn't take ownership of the model.
QTableView *makeGrid(QWidget *parent, QAbstractItemModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// With no current cell the first row counts as chosen, so Enter works on an untouched list; -1
// means the list is empty.
int currentRow(QTableView *grid)
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? i.row() : (grid->model()->rowCount() > 0 ? 0 : -1);
}

} // namespace

// These dialogs are closed by keys or a double click, so the base's buttons are hidden; a dialog
// that needs them shows them again.
TillDialog::TillDialog(QWidget *parent) : ui::TFrm_Base_Dialog(parent)
{
    btn_ok->hide();
    btn_Cancel->hide();
}

void TillDialog::routeKeys(QWidget *w) { w->installEventFilter(this); }

bool TillDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        // Key events arrive already accepted. Without this reset every key would look used and
        // nothing could be typed into the child widgets.
        e->ignore();
        FormKeyDown(e);
        if (e->isAccepted())
            return true;
    }
    return ui::TFrm_Base_Dialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- TS001

TS001::TS001(const QString &programFolder, QWidget *parent) : TillDialog(parent), m_folder(programFolder)
{
    setWindowTitle(QStringLiteral("客付："));
    setObjectName(QStringLiteral("TS001"));
    IniFile ini(settingsPath(programFolder));
    m_fontSize = ini.readInteger(QStringLiteral("POS"), QStringLiteral("FORMFONTSIZE"), 26);
    m_payment.ot2 = ini.readBool(QStringLiteral("POS"), QStringLiteral("ot2"), true);
    auto *grid = new QGridLayout(Panel());
    // The index is the grid row and, for rows between the amount due and the change, also the
    // tender's tag. The order must therefore match the tags of TPaymentModel.
    const QString captions[7] = {QStringLiteral(" 應  收 "), QStringLiteral(" 抹  零 "), QStringLiteral(" 現金券 "),
                                 QStringLiteral(" 儲值卡 "),
                                 chineseSystem() ? QStringLiteral(" 銀  聯 ") : QStringLiteral(" EPS    "),
                                 QStringLiteral(" 現  金 "), QStringLiteral(" 找  零 ")};
    for (int i = 0; i < 7; ++i) {
        Captions[i] = new QLabel(captions[i], Panel());
        grid->addWidget(Captions[i], i, 0);
    }
    Lbl_Due = new QLabel(Panel());
    Lbl_Due->setObjectName(QStringLiteral("Lbl_Due"));
    Lbl_Due->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(Lbl_Due, 0, 1);
    for (int tag = TPaymentModel::Rounding; tag <= TPaymentModel::Cash; ++tag) {
        auto *f = new QLineEdit(Panel());
        f->setObjectName(QStringLiteral("Field%1").arg(tag));
        f->setAlignment(Qt::AlignRight);
        // The limit holds for setText too, so the model's texts must fit into ten characters.
        f->setMaxLength(10);
        // The menu's paste would put in text that hasn't gone through typeKey.
        f->setContextMenuPolicy(Qt::NoContextMenu);
        f->setProperty("tag", tag);
        routeKeys(f);
        Fields[tag] = f;
        grid->addWidget(f, tag, 1);
    }
    Lbl_Change = new QLabel(Panel());
    Lbl_Change->setObjectName(QStringLiteral("Lbl_Change"));
    Lbl_Change->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(Lbl_Change, 6, 1);
    Lbl_Redemption = new QLabel(m_payment.redemptionText(), Panel());
    Lbl_Redemption->setWordWrap(true);
    grid->addWidget(Lbl_Redemption, 7, 0, 1, 2);
    Lbl_Redemption->hide();
    QFont f = font();
    f.setPointSize(m_fontSize);
    setFont(f);
}

// Must run before the dialog is opened. The model is prepared first, because the visible rows, the
// size and the figures are all read from it.
void TS001::PreparePayment(const QString &due, const QString &balance, bool rounding, bool voucher,
                           bool storedValue, bool bankCard, bool blackAndWhite, bool editable, bool online)
{
    m_payment.PreparePayment(due, balance, rounding, voucher, storedValue, bankCard, editable, online);
    m_black = blackAndWhite;
    if (m_black) {
        // Changing window flags hides a window that is already shown, another reason to prepare
        // before opening.
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        setStyleSheet(QStringLiteral("QDialog,QWidget{background:black;color:white;}"
                                     "QLineEdit{background:#202020;color:white;}"
                                     "QLineEdit#Field5{background:white;color:black;}"));
    } else {
        setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
        // Windows colour 16053492: $F4F4F4.
        setStyleSheet(QStringLiteral("QDialog,QWidget{background:#F4F4F4;color:black;}"));
    }
    for (int tag = TPaymentModel::Rounding; tag <= TPaymentModel::Cash; ++tag) {
        const bool shown = m_payment.isVisible(tag);
        Captions[tag]->setVisible(shown);
        Fields[tag]->setVisible(shown);
        Fields[tag]->setReadOnly(!editable);
    }
    // The redemption note stands in for the amounts when they can't be edited; FitTenderRows
    // reserves two rows for it.
    Lbl_Redemption->setVisible(!editable);
    FitTenderRows();
    showFigures();
    // Comes last, so that the text selected is the one showFigures has just filled in.
    focusField(TPaymentModel::Cash);
}

void TS001::showFigures()
{
    // The focused field is left alone if it already shows the model's text, since setText would
    // move its cursor and drop the selection. Every other field is rewritten.
    for (int tag = TPaymentModel::Rounding; tag <= TPaymentModel::Cash; ++tag)
        if (!Fields[tag]->hasFocus() || Fields[tag]->text() != m_payment.field(tag))
            Fields[tag]->setText(m_payment.field(tag));
    // A payment that can't be edited shows zero for both amounts, padded to ten characters: with
    // two decimals that is "0.00" after six blanks.
    Lbl_Due->setText(m_payment.editable() ? m_payment.dueText() : QString::asprintf("%10.*f", m_payment.decimals, 0.0));
    Lbl_Change->setText(m_payment.editable() ? m_payment.changeText()
                                             : QString::asprintf("%10.*f", m_payment.decimals, 0.0));
}

// The model's focus and the widget's focus must move together, because FormKeyDown finds the
// active field through the model.
void TS001::focusField(int tag)
{
    m_payment.focus = tag;
    Fields[tag]->setFocus();
    Fields[tag]->selectAll();
}

// Fixes the dialog's size from the font and the visible tenders, so it has to run again whenever
// either changes.
void TS001::FitTenderRows()
{
    QFont f = font();
    f.setPointSize(m_fontSize);
    setFont(f);
    const QFontMetrics m(f);
    const int row = m.height() + 6;
    // Amount due, cash and change always take a row; each visible tender before cash adds one.
    int rows = 3;
    for (int tag = TPaymentModel::Rounding; tag < TPaymentModel::Cash; ++tag)
        rows += m_payment.isVisible(tag);
    for (QLabel *c : Captions) {
        c->setMinimumHeight(row);
        c->setMaximumHeight(row);
    }
    for (int tag = TPaymentModel::Rounding; tag <= TPaymentModel::Cash; ++tag) {
        Fields[tag]->setMinimumHeight(row);
        Fields[tag]->setMaximumHeight(row);
    }
    const int width = m.horizontalAdvance(QStringLiteral("999999999999")) + m.horizontalAdvance(Captions[3]->text());
    // With a row height of 46 and two optional tenders the height is 5 * 46 + 14 + 20 = 264, or
    // 356 with the two rows for the redemption note. The fixed size leaves the font keys as the
    // way to resize.
    setFixedSize(width + 40, rows * row + 14 + (m_payment.editable() ? 0 : row * 2) + 20);
}

// Takes over the active field as if the cursor had left it, but keeps the focus where it is. The
// result of leaveField isn't used; showFigures then displays what the model made of the input.
void TS001::CommitActiveTender()
{
    const int tag = m_payment.focus;
    m_payment.setField(tag, Fields[tag]->text());
    m_payment.leaveField(tag);
    showFigures();
}

void TS001::FormKeyDown(QKeyEvent *e)
{
    const int tag = m_payment.focus;
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    // Needs Ctrl and the numeric keypad together, so plus and minus on the main keys don't resize.
    if ((e->modifiers() & Qt::ControlModifier) && keypad && (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
        const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
        // Growing stops once the width or the height reaches the screen's, shrinking once the
        // width is 400 or less. The size is saved in any case and read by the next payment
        // dialog's constructor.
        if (e->key() == Qt::Key_Plus && width() < screen.width() && height() < screen.height())
            ++m_fontSize;
        else if (e->key() == Qt::Key_Minus && width() > 400)
            --m_fontSize;
        IniFile(settingsPath(m_folder)).writeInteger(QStringLiteral("POS"), QStringLiteral("FORMFONTSIZE"), m_fontSize);
        FitTenderRows();
        e->accept();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The model decides from its own figures, so the typed text has to be handed over first.
        m_payment.setField(tag, Fields[tag]->text());
        // True from the model closes the dialog as paid. accept doesn't end this method, so the
        // figures are still refreshed.
        if (m_payment.enter())
            accept();
        showFigures();
        e->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_payment.setField(tag, Fields[tag]->text());
        // When the model refuses the amount, the cursor stays in the field. Otherwise move changes
        // the model's focus and focusField makes the widgets follow.
        if (m_payment.leaveField(tag)) {
            m_payment.move(e->key() == Qt::Key_Up ? -1 : 1);
            showFigures();
            focusField(m_payment.focus);
        }
        e->accept();
        return;
    case Qt::Key_Asterisk:
        // The keypad star asks the model to pay the rest and closes the dialog if that settles the
        // bill.
        if (keypad) {
            if (m_payment.payRest())
                accept();
            showFigures();
            e->accept();
            return;
        }
        e->accept();   // a "*" is no amount
        return;
    case Qt::Key_Escape:
        reject();
        e->accept();
        return;
    default:
        break;
    }
    const QString text = e->text();
    // Backspace is named separately because its text isn't printable. Keys such as Left, Delete or
    // Ctrl+V fail this test and are handled by the input field itself.
    if (!text.isEmpty() && (text.at(0).isPrint() || e->key() == Qt::Key_Backspace)) {
        // Brings in edits the field made on its own, such as Delete, before the model applies the
        // new character.
        m_payment.setField(tag, Fields[tag]->text());
        const QChar c = e->key() == Qt::Key_Backspace ? QChar(u'\b') : text.at(0);
        // The model decides what the key does to the amount, and its text replaces the field's.
        // The event is then accepted, or the character would be typed twice.
        m_payment.typeKey(tag, c);
        Fields[tag]->setText(m_payment.field(tag));
        showFigures();
        e->accept();
    }
}

// ---------------------------------------------------------------- TS002

TS002::TS002(QWidget *parent) : TillDialog(parent)
{
    setWindowTitle(QStringLiteral("繫統已鎖屏，請輸入解鎖密碼"));
    setObjectName(QStringLiteral("TS002"));
    auto *grid = new QGridLayout(Panel());
    grid->addWidget(new QLabel(QStringLiteral("收銀員："), Panel()), 0, 0);
    Lbl_Name = new QLabel(Panel());
    grid->addWidget(Lbl_Name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密  碼："), Panel()), 1, 0);
    Edt_Password = new QLineEdit(Panel());
    Edt_Password->setEchoMode(QLineEdit::Password);
    routeKeys(Edt_Password);
    grid->addWidget(Edt_Password, 1, 1);
    Lbl_Error = new QLabel(QStringLiteral("輸入的密碼不正確!"), Panel());
    Lbl_Error->setStyleSheet(QStringLiteral("color:red;"));
    Lbl_Error->hide();
    grid->addWidget(Lbl_Error, 2, 0, 1, 2);
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
}

// Needed before each run: it locks the dialog again, so an earlier unlock can't let the next one
// be closed.
void TS002::PrepareLockScreen(const QString &cashierName)
{
    Lbl_Name->setText(cashierName);
    Edt_Password->clear();
    Lbl_Error->hide();
    m_unlocked = false;
}

// Any key takes away the last error message. An apostrophe is swallowed and never gets into the
// password.
void TS002::FormKeyDown(QKeyEvent *e)
{
    Lbl_Error->hide();
    if (e->key() == Qt::Key_Apostrophe) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        // The text is put in lower case before hashing, so the hash that verify compares with must
        // come from lower-case text too.
        const QString md5 = GetMD5(Edt_Password->text().toLower());
        // Without a verify hook no password is accepted and the screen stays locked.
        if (verify && verify(md5)) {
            // Set before closing, as reject and closeEvent refuse while it is false.
            m_unlocked = true;
            accept();
            return;
        }
        // The next character typed replaces the wrong password.
        Edt_Password->selectAll();
        Lbl_Error->show();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();   // no way out but the password
        return;
    }
    // The password is typed in lower case.
    if (!e->text().isEmpty() && e->text().at(0).isLetter() && e->text() != e->text().toLower()) {
        // insert also replaces a selection, as normal typing would. Accepting the event keeps the
        // capital from being added as well.
        Edt_Password->insert(e->text().toLower());
        e->accept();
    }
}

// Catches attempts to cancel that don't come through FormKeyDown; closeEvent does the same for a
// close request from the window system.
void TS002::reject()
{
    if (m_unlocked)
        TillDialog::reject();
}

void TS002::closeEvent(QCloseEvent *event)
{
    if (!m_unlocked) {
        event->ignore();
        return;
    }
    TillDialog::closeEvent(event);
}

// ---------------------------------------------------------------- TS003

TS003::TS003(QWidget *parent) : TillDialog(parent)
{
    setWindowTitle(QStringLiteral("掛單/取單"));
    setObjectName(QStringLiteral("TS003"));
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("編號"), QStringLiteral("描述"), QStringLiteral("會員卡"),
                                        QStringLiteral("折扣"), QStringLiteral("掛單時間")});
    Grid = makeGrid(Panel(), m_model);
    routeKeys(Grid);
    auto *v = new QVBoxLayout(Panel());
    v->addWidget(Grid);
    connect(Grid, &QTableView::doubleClicked, this, [this] { choose(); });
    resize(720, 360);
}

void TS003::setEntries(const QVector<HeldEntry> &entries)
{
    // Entries and grid rows keep the same order, so choose can use the row number as the index.
    m_entries = entries;
    m_model->setRowCount(0);
    for (const HeldEntry &e : entries)
        m_model->appendRow({new QStandardItem(QString::number(e.number)), new QStandardItem(e.description),
                            new QStandardItem(e.memberCard), new QStandardItem(e.discount),
                            new QStandardItem(e.heldAt)});
    Grid->setColumnWidth(1, 320);
    if (!entries.isEmpty())
        Grid->selectRow(0);
    // Clears the previous pick; after a cancel the caller finds an empty entry.
    answer = HeldEntry();
}

// On an empty list this still accepts, with an empty entry as the answer, so the caller has to
// check the entry and not just the dialog's result.
void TS003::choose()
{
    const int row = currentRow(Grid);
    answer = row >= 0 && row < m_entries.size() ? m_entries.at(row) : HeldEntry();
    accept();
}

void TS003::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        choose();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        reject();
    }
}

// ---------------------------------------------------------------- TS009, TS015

TillPickDialog::TillPickDialog(const QString &caption, const QVector<Column> &columns, QWidget *parent)
    : TillDialog(parent)
{
    setWindowTitle(caption);
    m_model = new QStandardItemModel(0, int(columns.size()), this);
    QStringList titles;
    for (const Column &c : columns) {
        titles << QString::fromUtf8(c.title);
        // Field names are kept in column order; ShowChoices fills each row by walking this list.
        m_fields << QString::fromLatin1(c.field);
    }
    m_model->setHorizontalHeaderLabels(titles);
    // The grid shows the filter's rows, whose numbers can differ from those of the data.
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_model);
    Grid = makeGrid(Panel(), m_filter);
    routeKeys(Grid);
    auto *v = new QVBoxLayout(Panel());
    v->addWidget(Grid);
    connect(Grid, &QTableView::doubleClicked, this, [this] {
        if (m_filter->rowCount() > 0)
            accept();
        else
            reject();
    });
    resize(820, 400);
}

void TillPickDialog::ShowChoices(const Dataset &rows)
{
    m_model->setRowCount(0);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QList<QStandardItem *> items;
        for (const QString &f : std::as_const(m_fields)) {
            const QVariant v = rows.value(r, f);
            // Doubles are shown with one decimal, so 3 appears as "3.0"; other types use their own
            // text form.
            auto *item = new QStandardItem(v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 1)
                                                                              : v.toString());
            // The row number in the data travels with the item, so a choice can be traced back
            // whatever the filter hides. The unformatted value is kept beside it.
            item->setData(r, Qt::UserRole);
            item->setData(v, Qt::UserRole + 1);
            items << item;
        }
        m_model->appendRow(items);
    }
    if (m_filter->rowCount() > 0)
        Grid->selectRow(0);
}

// Gives the row in the data passed to ShowChoices, not the grid row: if the filter hides rows 0
// and 1, choosing the top line returns 2. It is -1 when no row is shown.
int TillPickDialog::chosenRow() const
{
    const int row = currentRow(Grid);
    if (row < 0 || row >= m_filter->rowCount())
        return -1;
    return m_filter->index(row, 0).data(Qt::UserRole).toInt();
}

void TillPickDialog::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        // Enter accepts even when the list is empty, so callers must be ready for -1 from
        // chosenRow.
        accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        reject();
    }
}

TS009::TS009(QWidget *parent)
    : TillPickDialog(QStringLiteral("【空格】鍵  隻顯示有庫存的商品/顯示所有  切換"),
                     {{"TM", "條碼"}, {"PP", "品牌"}, {"WL_ID", "款號"}, {"WL_NAME", "商品名稱"}, {"WL_GG", "尺碼"},
                      {"DW_NAME", "顏色"}, {"SJ", "吊牌價"}, {"ABASE", "庫存"}, {"FA", "促銷"}},
                     parent)
{
    setObjectName(QStringLiteral("TS009"));
    // Counted from zero, this is the ABASE column; it must be changed along with the column list
    // above.
    m_filter->setFilterKeyColumn(7);
}

void TS009::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space) {
        // The filter "abase>0" on and off.
        m_stockOnly = !m_stockOnly;
        // The test works on the displayed text: digits only, the first not zero. "12" stays, while
        // "0", "-3" and an empty cell go. An empty expression matches everything and brings all
        // rows back.
        m_filter->setFilterRegularExpression(m_stockOnly ? QRegularExpression(QStringLiteral("^[1-9][0-9]*$"))
                                                         : QRegularExpression());
        // The row chosen before may have been filtered out, so the selection starts again at the
        // top.
        if (m_filter->rowCount() > 0)
            Grid->selectRow(0);
        e->accept();
        return;
    }
    TillPickDialog::FormKeyDown(e);
}

// Supplies just the caption and columns; keys, filling and the choice come from TillPickDialog.
TS015::TS015(QWidget *parent)
    : TillPickDialog(QStringLiteral("會員選擇"),
                     {{"VIPID", "卡號"}, {"VIPNAME", "稱呼"}, {"VIPTEL", "電 話"}, {"BIRDATE", "生 日"}, {"G", "等 級"},
                      {"VIPZK", "折 扣"}, {"VIPF", "積 分"}, {"BDATE", "開卡日期 "}},
                     parent)
{
    setObjectName(QStringLiteral("TS015"));
}

// ---------------------------------------------------------------- TS012

TS012::TS012(QWidget *parent) : TillDialog(parent)
{
    setWindowTitle(QStringLiteral("開單日期設定"));
    setObjectName(QStringLiteral("TS012"));
    // This dialog has no key handling of its own, so it uses the buttons that TillDialog hides.
    btn_ok->show();
    btn_Cancel->show();
    auto *v = new QVBoxLayout(Panel());
    auto *row = new QHBoxLayout;
    // Both radio buttons have the same parent, which makes Qt treat them as exclusive though they
    // sit in different layouts.
    Rb_Change = new QRadioButton(QStringLiteral("將開單日期改為:"), Panel());
    Picker = new QDateEdit(QDate::currentDate(), Panel());
    Picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Picker->setCalendarPopup(true);
    row->addWidget(Rb_Change);
    row->addWidget(Picker);
    v->addLayout(row);
    Rb_Clock = new QRadioButton(QStringLiteral("自動默認開單日期為本機時間"), Panel());
    v->addWidget(Rb_Clock);
    for (const char *note : {"繫統提示：將開單日期更改後，繫統開出單據一直以更改後的日期保存。",
                             "更改的日期必須在進銷存期間內，否則保存將提示日期出錯。",
                             "用途：因繫統故障，網絡問題不能及時錄入單據，隔日錄入時需更改日期後再錄入"}) {
        auto *l = new QLabel(QString::fromUtf8(note), Panel());
        l->setWordWrap(true);
        v->addWidget(l);
    }
}

void TS012::PrepareBillDate(bool followsClock, const QString &date)
{
    (followsClock ? Rb_Clock : Rb_Change)->setChecked(true);
    // Only the first ten characters count, so a time after the date does no harm. Text that isn't
    // a date leaves the picker as it was, today's date in a new dialog.
    const QDate d = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        Picker->setDate(d);
}

bool TS012::followsClock() const { return Rb_Clock->isChecked(); }
// Returns the picker's date whichever option is set; it matters only when followsClock is false.
QString TS012::pickedDate() const { return Picker->date().toString(QStringLiteral("yyyy-MM-dd")); }

// ---------------------------------------------------------------- TS013

TS013::TS013(QWidget *parent) : TillDialog(parent)
{
    setWindowTitle(QStringLiteral("積分換購設定"));
    setObjectName(QStringLiteral("TS013"));
    auto *v = new QVBoxLayout(Panel());
    Lbl_Heading = new QLabel(Panel());
    v->addWidget(Lbl_Heading);
    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("積分"), QStringLiteral("代金"), QStringLiteral("描述")});
    Grid = makeGrid(Panel(), m_model);
    routeKeys(Grid);
    v->addWidget(Grid);
    v->addWidget(new QLabel(QStringLiteral("繫統提示：如本單參與積分換購，將不設找零，且本單不積分。"), Panel()));
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // choose and the option getters go by current, not by the grid's selection, so the clicked
        // row is stored first.
        current = i.row();
        choose();
    });
    resize(560, 360);
}

void TS013::LoadRedemptionOptions(const QString &card, const QString &name, const Decimal &points,
                                  bool hasMember, bool mayChoose, const Dataset &options)
{
    m_points = points;
    // Needs both a member and the right. Without either the options can still be looked at, but
    // choose refuses them.
    m_allowed = hasMember && mayChoose;
    Lbl_Heading->setText(m_allowed ? QStringLiteral("會員卡：") + card + QLatin1Char(' ') + name
                                         + QStringLiteral("  可用積分：") + points.toString()
                                   : QStringLiteral("沒有權限 或 沒有錄入會員!當前為查看狀態,不可選定!"));
    m_options.copyFrom(options);
    m_model->setRowCount(0);
    for (int r = 0; r < m_options.rowCount(); ++r)
        m_model->appendRow({new QStandardItem(Decimal::fromVariant(m_options.value(r, QStringLiteral("VIPF"))).toString()),
                            new QStandardItem(Decimal::fromVariant(m_options.value(r, QStringLiteral("VIPFM"))).toString()),
                            new QStandardItem(m_options.value(r, QStringLiteral("NOTE")).toString())});
    // Reset together with the selection, so that both point at the first option.
    current = 0;
    if (m_options.rowCount() > 0)
        Grid->selectRow(0);
}

Decimal TS013::optionPoints() const { return Decimal::fromVariant(m_options.value(current, QStringLiteral("VIPF"))); }
Decimal TS013::optionCash() const { return Decimal::fromVariant(m_options.value(current, QStringLiteral("VIPFM"))); }

void TS013::choose()
{
    // With no options Enter does nothing and the dialog stays open.
    if (m_options.rowCount() == 0)
        return;
    if (!m_allowed) {
        DISPINFO(QStringLiteral("積分換購 功能 必須先選定會員 且有權限才可以進行!"), 5);
        return;
    }
    // Options carry their points as a negative number. For -500 the member needs at least 500: 300
    // points are refused, exactly 500 are enough.
    if (m_points < -optionPoints()) {
        DISPINFO(QStringLiteral("該會員 積分不足選定本項!"), 5);
        return;
    }
    accept();
}

void TS013::FormKeyDown(QKeyEvent *e)
{
    const int n = m_options.rowCount();
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && n > 0) {
        // Wraps at both ends; adding n keeps the left side from going negative. With three
        // options, Up from 0 gives (0 - 1 + 3) % 3 = 2 and Down from 2 gives 0.
        current = (current + (e->key() == Qt::Key_Up ? -1 : 1) + n) % n;
        Grid->selectRow(current);
        // Accepted so that the grid doesn't move the selection a second time.
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        choose();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        reject();
    }
}

} // namespace zarvo::pos

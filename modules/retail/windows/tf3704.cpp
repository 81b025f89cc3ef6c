/*
 * Edits the promotion scheme of a warehouse: eleven rows of switches, thresholds and dates, and
 * the styles that take part in each. The list opens the scheme dialog for its current warehouse;
 * that dialog fills its widgets from the stored rows, gathers them into a Scheme for the save
 * batch, and opens the style dialog for one row. Styles are saved by a batch of their own and need
 * a stored scheme first. In both dialogs the save button doubles as the mark of unsaved changes:
 * loading disables it, an edit enables it, and F2 saves only while it is enabled.
 */
#include "tf3704.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace zarvo::ui;
using zarvo::retail::SchemeRows;

namespace
{
// The order matters: index 0 is the style, 2 the category, 5 and 6 the prices, the first five
// columns are read-only, and fill writes rows back by position. A field inserted in the middle
// shifts all of these.
const QString kFields[] = {QStringLiteral("K_ID"),       QStringLiteral("WL_NAME"),
                           QStringLiteral("CLASS_ID"),   QStringLiteral("CLASS_NAME"),
                           QStringLiteral("PFJ"),        QStringLiteral("DJ"),
                           QStringLiteral("DJ_VIP")};

// A row detached from its dataset, so rows can change sides in memory before either grid is
// reloaded.
struct StyleLine {
    QVariantList values; // the seven fields
    QString category() const { return values.at(2).toString(); }
    QString style() const { return values.at(0).toString(); }
};

// Reads by row number and field name, so it needs no move of the current row, and returns the
// values in kFields order. Both callers post a pending edit first.
QVector<StyleLine> linesOf(const zarvo::Dataset &ds)
{
    QVector<StyleLine> out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        StyleLine l;
        for (const QString &f : kFields)
            l.values << ds.value(r, f);
        out << l;
    }
    return out;
}

// Refills a grid's dataset with `lines`, sorted by category, then style.
void fill(zarvo::Dataset &ds, QVector<StyleLine> lines)
{
    // The style only breaks ties within a category. Both compare as text, so style "10" comes
    // before style "9".
    std::stable_sort(lines.begin(), lines.end(), [](const StyleLine &a, const StyleLine &b) {
        if (a.category() != b.category())
            return a.category() < b.category();
        return a.style() < b.style();
    });
    // The copy keeps the field definitions and only the rows are replaced. Values go in by
    // position, so the dataset's fields must be those of kFields in the same order, as both style
    // queries give them.
    zarvo::ResultSet rs = ds.toResultSet();
    rs.rows.clear();
    for (const StyleLine &l : lines)
        rs.rows << l.values.toVector();
    // The log setting is read before the load and put back after it, so a refill leaves it as it
    // was.
    const bool log = ds.logChanges();
    ds.load(std::move(rs));
    ds.setLogChanges(log);
    if (!ds.isEmpty())
        ds.first();
}

// Red is in the lowest byte and blue in the third, the reverse of the usual RGB order: 0x80FFFF
// gives red 255, green 255, blue 128, a light yellow.
QColor delphiColour(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}
} // namespace

// ---- style selection ----------------------------------------------------------------------------

TF3704_2::TF3704_2(QWidget *owner) : TFrm_Base_Dialog(owner)
{
    setWindowTitle(QStringLiteral("方案款號選擇"));
    resize(1000, 560);
    auto *layout = new QVBoxLayout(Panel());
    lbl_Note = new QLabel(QStringLiteral("隻列出本倉庫的款號，如果款號已參與其他方案將不能參加本方案"
                                         "(即列表中不顯示)"),
                          Panel());
    lbl_Note->setObjectName(QStringLiteral("lbl_Note"));
    layout->addWidget(lbl_Note);
    auto *row = new QHBoxLayout;
    layout->addLayout(row, 1);
    DS1 = new zarvo::Dataset(this);
    DS2 = new zarvo::Dataset(this);
    GRID1 = new TDBGridEh(Panel());
    GRID1->setObjectName(QStringLiteral("GRID1"));
    GRID1->SetDataset(DS1);
    GRID2 = new TDBGridEh(Panel());
    GRID2->setObjectName(QStringLiteral("GRID2"));
    GRID2->SetDataset(DS2);
    auto *buttons = new QVBoxLayout;
    // The position here is the tag that btn_Click decodes: even tags add to the right, odd ones
    // take back, and each pair reaches further, from one style to its category to everything.
    const char *texts[6] = {"增加  > ", "刪除  <", "所有該類別 >>", "所有該類別 <<", "全部 >>",
                            "全部 <<"};
    buttons->addStretch(1);
    for (int tag = 0; tag < 6; ++tag) {
        btn[tag] = new QPushButton(QString::fromUtf8(texts[tag]), Panel());
        btn[tag]->setObjectName(QStringLiteral("btn") + QString::number(tag));
        btn[tag]->setAutoDefault(false);
        connect(btn[tag], &QPushButton::clicked, this,
                [this, tag] { guarded([this, tag] { btn_Click(tag); }); });
        buttons->addWidget(btn[tag]);
    }
    buttons->addStretch(1);
    row->addWidget(GRID1, 1);
    row->addLayout(buttons);
    row->addWidget(GRID2, 1);
    for (TDBGridEh *g : {GRID1, GRID2}) {
        g->SetColumns(QStringList(std::begin(kFields), std::end(kFields)));
        g->SetColumnTitle(QStringLiteral("K_ID"), QStringLiteral("款號"));
        g->SetColumnTitle(QStringLiteral("WL_NAME"), QStringLiteral("名稱"));
        g->SetColumnTitle(QStringLiteral("CLASS_ID"), QStringLiteral("類別|代號"));
        g->SetColumnTitle(QStringLiteral("CLASS_NAME"), QStringLiteral("類別|名稱"));
        g->SetColumnTitle(QStringLiteral("PFJ"), QStringLiteral("吊牌價"));
        for (const char *f : {"PFJ", "DJ", "DJ_VIP"})
            g->SetColumnFormat(QLatin1String(f), QStringLiteral("0.00"));
        g->GetCellParams = [this, g](int r, const QString &f, QColor &bg) {
            CellColour(g, r, f, bg);
        };
    }
    // Prices are entered on the right only; whether the right grid shows them depends on the row
    // and is decided in InitForm.
    GRID1->SetColumnVisible(QStringLiteral("DJ"), false);
    GRID1->SetColumnVisible(QStringLiteral("DJ_VIP"), false);
    connect(GRID1, &TDBGridEh::RowDoubleClicked, this,
            [this] { guarded([this] { btn_Click(0); }); });
    connect(GRID2, &TDBGridEh::RowDoubleClicked, this,
            [this] { guarded([this] { btn_Click(1); }); });
    connect(GRID2, &TDBGridEh::CurrentCellChanged, this, [this](int r, const QString &f) {
        guarded([this, r, f] { GRID2ColEnter(r, f); });
    });
    // Loading emits these signals too; DS2DataChange tells them apart from the user's edits by
    // m_filling.
    connect(DS2, &zarvo::Dataset::rowChanged, this, [this] { DS2DataChange(); });
    connect(DS2, &zarvo::Dataset::fieldChanged, this, [this] { DS2DataChange(); });
    connect(DS2, &zarvo::Dataset::currentRowChanged, this, [this] { DS2DataChange(); });
    btn_ok->setText(QStringLiteral("保存(F2)"));
}

// A kind of -1 means the price rows 1 and 2, -2 the gifts, 0 to 2 a threshold kind; only -1 shows
// and checks prices. Must run before the dialog is shown, since the later steps use the row,
// warehouse and right stored here.
void TF3704_2::InitForm(int row, int kind, const QString &warehouse, bool writable)
{
    EnsureFormCreated();
    m_filling = true;
    m_row = row;
    m_kind = kind;
    m_warehouse = warehouse.trimmed();
    m_writable = writable;
    GRID2->SetEditable(writable);
    GRID2->SetReadOnlyColumns({kFields[0], kFields[1], kFields[2], kFields[3], kFields[4]});
    for (QPushButton *b : btn)
        b->setEnabled(writable);
    const bool prices = kind == -1;
    // Row 1 heads the price columns with 特價 and row 2 with 固定折扣. Other rows get the second title
    // as well, but their price columns are hidden.
    const QString group = row == 1 ? QStringLiteral("特價|") : QStringLiteral("固定折扣|");
    GRID2->SetColumnTitle(QStringLiteral("DJ"), group + QStringLiteral("非會員"));
    GRID2->SetColumnTitle(QStringLiteral("DJ_VIP"), group + QStringLiteral("VIP"));
    GRID2->SetColumnVisible(QStringLiteral("DJ"), prices);
    GRID2->SetColumnVisible(QStringLiteral("DJ_VIP"), prices);
    opensql(*DS1, ModuleKey(), zarvo::retail::schemeCandidatesSql(m_warehouse));
    opensql(*DS2, ModuleKey(), zarvo::retail::schemeChosenSql(row, m_warehouse));
    for (zarvo::Dataset *ds : {DS1, DS2}) {
        if (!ds->isEmpty())
            ds->first();
    }
    btn_ok->setEnabled(false);
    m_filling = false;
}

void TF3704_2::DS2DataChange()
{
    if (!m_filling && m_writable)
        btn_ok->setEnabled(true);
}

// Copies both sides into lists, splits the source into moved and kept rows, and refills both grids
// in sorted order. All seven values travel along, so a price typed on the right survives a move to
// the left and back.
void TF3704_2::btn_Click(int tag)
{
    if (!m_writable)
        return;
    const bool toRight = tag % 2 == 0;
    zarvo::Dataset *from = toRight ? DS1 : DS2;
    zarvo::Dataset *to = toRight ? DS2 : DS1;
    if (from->isEditing())
        from->post();
    if (to->isEditing())
        to->post();
    // Even the tags that move everything need a current row; without one nothing happens.
    const int current = from->currentRow();
    if (current < 0)
        return;
    QVector<StyleLine> source = linesOf(*from);
    QVector<StyleLine> target = linesOf(*to);
    const QString category = source.at(current).category();
    QVector<StyleLine> keep;
    for (int r = 0; r < source.size(); ++r) {
        // Tags 0 and 1 take the current row, 2 and 3 its whole category, 4 and 5 everything. With
        // A1, A2 and B1 listed and A2 current, tag 2 moves A1 and A2 and keeps B1.
        const bool move = tag < 2 ? r == current
                          : tag < 4 ? source.at(r).category() == category
                                    : true;
        (move ? target : keep) << source.at(r);
    }
    // Under m_filling the signals of the refill are ignored, so the save button is enabled by hand
    // afterwards.
    m_filling = true;
    fill(*from, keep);
    fill(*to, target);
    m_filling = false;
    btn_ok->setEnabled(true);
}

// In a price row the cursor jumps from the five read-only columns to DJ, where typing can start.
// DJ itself has index 5, so the jump does not trigger another; an unknown field gets 7 from
// std::find and is left alone.
void TF3704_2::GRID2ColEnter(int row, const QString &field)
{
    if (m_kind != -1 || row < 0)
        return;
    const int at = std::find(std::begin(kFields), std::end(kFields), field.toUpper()) -
                   std::begin(kFields);
    if (at < 5) // left of the first price column
        GRID2->SetCurrentCell(row, QStringLiteral("DJ"));
}

// The style column keeps the colour it came with. Elsewhere the current row is bluish (128, 128,
// 192) in the grid with the focus and light yellow in the other, which shows where the keyboard
// acts.
void TF3704_2::CellColour(TDBGridEh *grid, int row, const QString &field, QColor &bg) const
{
    if (field.compare(kFields[0], Qt::CaseInsensitive) == 0)
        return;
    zarvo::Dataset *ds = grid->Dataset();
    if (ds && row == ds->currentRow())
        bg = grid->hasFocus() ? delphiColour(12615808) : delphiColour(0x80FFFF);
    else
        bg = Qt::white;
}

void TF3704_2::btn_okClick()
{
    TFrm_Base_Dialog::btn_okClick();
    if (!m_writable)
        return;
    // A cell still being edited is posted first, so the check and the batch see the price just
    // typed.
    if (DS2->isEditing())
        DS2->post();
    const QVector<StyleLine> copy = linesOf(*DS2);
    QVector<zarvo::retail::SchemeStyle> styles;
    for (int r = 0; r < copy.size(); ++r) {
        const StyleLine &l = copy.at(r);
        zarvo::retail::SchemeStyle s{l.values.at(0).toString(), l.values.at(5).toString(),
                                     l.values.at(6).toString()};
        // schemeNumber turns unreadable text into 0, so an empty or mistyped price is refused like
        // 0 or a negative one. The cursor goes to the first such row, and no SQL has run yet, so
        // the stored choice is unchanged.
        if (m_kind == -1 && zarvo::retail::schemeNumber(s.dj).toDouble() <= 0) {
            DS2->setCurrentRow(r);
            GRID2->SetCurrentCell(r, QStringLiteral("DJ"));
            DISPINFO(zarvo::retail::priceMessage(), 5);
            abortAction();
        }
        styles << s;
    }
    // The batch replaces the row's whole set in this warehouse, so the complete right grid goes
    // in, not just the changes; an empty grid leaves the row without styles.
    const QString answer =
        ExecSql(QStringLiteral("101"), QStringLiteral("AA"), QStringLiteral("Edit"),
                zarvo::retail::schemeStylesBatch(m_row, m_warehouse, styles), 0xFFFF, false,
                true, false, true);
    if (answer != QLatin1String("Y"))
        abortAction(); // the refusal has been shown; the choice stays
}

void TF3704_2::FormKeyDown(QKeyEvent *event)
{
    // F2 is accepted even when there is nothing to save, so the base handler never sees it.
    if (event->key() == Qt::Key_F2) {
        if (btn_ok->isEnabled())
            ClickOk();
        event->accept();
        return;
    }
    TFrm_Base_Dialog::FormKeyDown(event);
}

// ---- scheme dialog ------------------------------------------------------------------------------

TF3704_1::TF3704_1(QWidget *owner) : TFrm_Base_Editor(owner)
{
    setWindowTitle(QStringLiteral("促銷方案設定"));
    auto *outer = new QVBoxLayout(Panel());
    auto *top = new QHBoxLayout;
    lbl_CK = new QLabel(Panel());
    lbl_CK->setObjectName(QStringLiteral("lbl_CK"));
    top->addWidget(lbl_CK);
    top->addStretch(1);
    bsSkinButton1 = new QPushButton(QStringLiteral("清空該倉庫所有方案"), Panel());
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setAutoDefault(false);
    top->addWidget(bsSkinButton1);
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    const QStringList heads{QStringLiteral("生效"), QString(), QStringLiteral("說明"),
                            QStringLiteral("促銷方式"), QStringLiteral("滿"),
                            QStringLiteral("非會"), QStringLiteral("會員"),
                            QStringLiteral("打折方式"), QStringLiteral("有效時間"), QString(),
                            QString()};
    for (int col = 0; col < heads.size(); ++col)
        grid->addWidget(new QLabel(heads.at(col), Panel()), 0, col);
    const QStringList rowNames{QStringLiteral("【禮品】"), QStringLiteral("【特價】"),
                               QStringLiteral("【固定折扣】")};
    auto n = [](const char *base, int i) { return QLatin1String(base) + QString::number(i); };
    // Row i sits in grid line i + 1, below the headings. Dates are created from row 1 on, texts,
    // kinds and numbers from row 3 on; loops over these arrays must keep the same bounds.
    for (int i = 0; i < SchemeRows; ++i) {
        const int r = i + 1;
        c[i] = new QCheckBox(Panel());
        c[i]->setObjectName(n("c", i));
        grid->addWidget(c[i], r, 0);
        // The user sees the threshold rows numbered from 1: row 3 shows 1 and row 10 shows 8.
        grid->addWidget(new QLabel(i < 3 ? rowNames.at(i) : QString::number(i - 2), Panel()), r, 1);
        if (i >= 3) {
            FA[i] = new TExtEdit(Panel());
            FA[i]->setObjectName(n("FA", i));
            FA[i]->setMaxLength(200);
            FA[i]->setMinimumWidth(160);
            CLA[i] = new QComboBox(Panel());
            CLA[i]->setObjectName(n("CLA", i));
            // The index of an entry is the number stored in CLA, and likewise for CLAZK below, so
            // reordering the texts would change the meaning of saved schemes.
            CLA[i]->addItems({QStringLiteral("【滿量】"), QStringLiteral("【吊牌滿】"),
                              QStringLiteral("【折後滿】")});
            CLAZK[i] = new QComboBox(Panel());
            CLAZK[i]->setObjectName(n("CLAZK", i));
            CLAZK[i]->addItems(
                {QStringLiteral("打折"), QStringLiteral("折現"), QStringLiteral("送禮品")});
            F1[i] = new TExtEdit(Panel());
            F1[i]->setObjectName(n("F1_", i));
            F2[i] = new TExtEdit(Panel());
            F2[i]->setObjectName(n("F2_", i));
            F3[i] = new TExtEdit(Panel());
            F3[i]->setObjectName(n("F3_", i));
            grid->addWidget(FA[i], r, 2);
            grid->addWidget(CLA[i], r, 3);
            grid->addWidget(F1[i], r, 4);
            grid->addWidget(F2[i], r, 5);
            grid->addWidget(F3[i], r, 6);
            grid->addWidget(CLAZK[i], r, 7);
            for (TExtEdit *e : {FA[i], F1[i], F2[i], F3[i]})
                connect(e, &QLineEdit::textChanged, this, [this] { Changes(); });
            for (QComboBox *b : {CLA[i], CLAZK[i]})
                connect(b, &QComboBox::currentIndexChanged, this, [this] { Changes(); });
        }
        if (i >= 1) {
            BDATE[i] = datePicker(n("BDATE", i), Panel());
            EDATE[i] = datePicker(n("EDATE", i), Panel());
            grid->addWidget(BDATE[i], r, 8);
            grid->addWidget(EDATE[i], r, 9);
            for (QDateEdit *d : {BDATE[i], EDATE[i]})
                connect(d, &QDateEdit::dateChanged, this, [this] { Changes(); });
        }
        btn[i] = new QPushButton(i == 0 ? QStringLiteral("禮品設定") : QStringLiteral("款號選擇"),
                                 Panel());
        btn[i]->setObjectName(n("btn", i));
        btn[i]->setAutoDefault(false);
        grid->addWidget(btn[i], r, 10);
        connect(btn[i], &QPushButton::clicked, this, [this, i] { guarded([this, i] { btn_Click(i); }); });
        connect(c[i], &QCheckBox::toggled, this, [this] { Changes(); });
    }
    c_all = new QCheckBox(QStringLiteral("全部"), Panel());
    c_all->setObjectName(QStringLiteral("c_all"));
    grid->addWidget(c_all, SchemeRows + 1, 0, 1, 2);
    // clicked fires for the user only, unlike toggled, so RefreshData can uncheck this box without
    // running c_allClick.
    connect(c_all, &QCheckBox::clicked, this, [this] { c_allClick(); });
    connect(bsSkinButton1, &QPushButton::clicked, this,
            [this] { guarded([this] { bsSkinButton1Click(); }); });
    btn_ok->setText(QStringLiteral("保存(F2)"));
}

// Writing hangs on this: in another mode edits do not enable the save button, SaveData aborts,
// clearing returns at once and the style dialog opens read-only.
bool TF3704_1::Writable() const
{
    return Mode() == ModeEdit;
}

// Read from the list's current row at each call, so the dialog counts on that row staying put
// while it is open. Empty when there is no row.
QString TF3704_1::Warehouse() const
{
    zarvo::Dataset *row = ListData();
    return row && row->currentRow() >= 0 ? row->text(QStringLiteral("CK_ID")).trimmed()
                                         : QString();
}

// Blanks the widgets first and then lays the stored rows over them, so nothing is left from the
// warehouse opened before. A row missing from D704 stays unchecked with today's dates.
void TF3704_1::RefreshData()
{
    const QDate today = zarvo::today();
    c_all->setChecked(false);
    for (int i = 0; i < SchemeRows; ++i) {
        c[i]->setChecked(false);
        if (i >= 3) {
            FA[i]->clear();
            F1[i]->clear();
            F2[i]->clear();
            F3[i]->clear();
            CLA[i]->setCurrentIndex(0);
            CLAZK[i]->setCurrentIndex(0);
        }
        if (i >= 1) {
            BDATE[i]->setDate(today);
            EDATE[i]->setDate(today);
        }
    }
    zarvo::Dataset *row = ListData();
    lbl_CK->setText(Warehouse() + QLatin1Char(' ') +
                    (row && row->currentRow() >= 0 ? row->text(QStringLiteral("CK_NAME"))
                                                   : QString()));
    bsSkinButton1->setEnabled(Writable());
    zarvo::Dataset rows;
    opensql(rows, ModuleKey(), zarvo::retail::schemeRowsSql(Warehouse()));
    // The first ten characters hold the date, which drops a time of day. NULL or unreadable text
    // gives an invalid QDate, which setDate ignores, so today's date from above remains.
    auto date = [](const QString &t) { return QDate::fromString(t.left(10), Qt::ISODate); };
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int i = rows.value(r, QStringLiteral("I")).toInt();
        if (i < 0 || i >= SchemeRows)
            continue;
        c[i]->setChecked(rows.value(r, QStringLiteral("T")).toInt() == 1);
        if (i >= 1) {
            BDATE[i]->setDate(date(rows.value(r, QStringLiteral("BDATE")).toString()));
            EDATE[i]->setDate(date(rows.value(r, QStringLiteral("EDATE")).toString()));
        }
        if (i >= 3) {
            auto number = [&](const char *f) {
                // 100.00 appears as 100, without trailing zeros, and NULL as 0.
                return QString::number(rows.value(r, QLatin1String(f)).toDouble(), 'g', 15);
            };
            FA[i]->setText(rows.value(r, QStringLiteral("FA")).toString());
            // Clamped to the three entries: a stored 5 selects the last one, -1 the first.
            CLA[i]->setCurrentIndex(qBound(0, rows.value(r, QStringLiteral("CLA")).toInt(), 2));
            CLAZK[i]->setCurrentIndex(
                qBound(0, rows.value(r, QStringLiteral("CLAZK")).toInt(), 2));
            F1[i]->setText(number("F1"));
            F2[i]->setText(number("F2"));
            F3[i]->setText(number("F3"));
        }
    }
    TFrm_Base_Editor::RefreshData();
    btn_ok->setEnabled(false);
}

// The widgets' change signals end here. A FillFlag other than 0 marks a fill in progress, so that
// only the user's edits enable saving.
void TF3704_1::Changes()
{
    if (FillFlag == 0 && Writable())
        btn_ok->setEnabled(true);
}

// A box that changes emits toggled and so reaches Changes; the others stay silent.
void TF3704_1::c_allClick()
{
    for (QCheckBox *box : c)
        box->setChecked(c_all->isChecked());
}

// The reverse of RefreshData, with the same row bounds. Numbers are passed as typed, and what a
// row lacks keeps the defaults of SchemeRow.
zarvo::retail::Scheme TF3704_1::CurrentScheme() const
{
    zarvo::retail::Scheme s;
    for (int i = 0; i < SchemeRows; ++i) {
        zarvo::retail::SchemeRow &r = s[i];
        r.active = c[i]->isChecked();
        if (i >= 3) {
            r.fa = FA[i]->text();
            r.cla = CLA[i]->currentIndex();
            r.clazk = CLAZK[i]->currentIndex();
            r.f1 = F1[i]->text();
            r.f2 = F2[i]->text();
            r.f3 = F3[i]->text();
        }
        if (i >= 1) {
            r.bdate = BDATE[i]->date();
            r.edate = EDATE[i]->date();
        }
    }
    return s;
}

void TF3704_1::SaveData()
{
    if (!Writable())
        abortAction();
    const zarvo::retail::Scheme scheme = CurrentScheme();
    const int bad = zarvo::retail::firstBadCashOffRow(scheme);
    // The index is a threshold row, 3 to 10, so F1[bad] has a widget. An active cash-off row with
    // a threshold of 0 stops here, before any SQL, with the cursor on the number to correct.
    if (bad >= 0) {
        DISPINFO(zarvo::retail::badCashOffMessage(), 5);
        F1[bad]->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    const QString answer =
        ExecSql(QStringLiteral("101"), QStringLiteral("AA"), QStringLiteral("Edit"),
                zarvo::retail::schemeSaveBatch(Warehouse(), scheme), 0xFFFF, false, true, false,
                true);
    // Y alone means success. After another answer the button stays enabled and the widgets keep
    // their content for a new try.
    if (answer == QLatin1String("Y")) {
        DISPINFO(QStringLiteral("方案設定已保存!"), 5);
        btn_ok->setEnabled(false);
    }
    abortAction(); // the dialog stays open either way
}

// Removes the scheme rows only; the styles chosen for them stay stored by row and warehouse and
// belong to the rows again once a scheme is saved.
void TF3704_1::bsSkinButton1Click()
{
    if (!Writable())
        return;
    if (DISPINFO(QStringLiteral("確定要清空該倉庫所有方案嗎?"), 2) != QLatin1Char('y'))
        return;
    ExecSql(QStringLiteral("101"), QStringLiteral("AA"), QStringLiteral("Edit"),
            zarvo::retail::schemeClearSql(Warehouse()), 0xFFFF, false, true, false, true);
    // FillFlag keeps the refill from counting as an edit. The rows are read again rather than just
    // blanked, so the dialog shows what is stored, whatever the answer was.
    FillFlag = 1;
    RefreshData();
}

// Asks the database and not the widgets whether a scheme exists, so ticks not yet saved do not
// open the style dialog.
void TF3704_1::btn_Click(int row)
{
    zarvo::Dataset rows;
    opensql(rows, ModuleKey(), zarvo::retail::schemeExistsSql(Warehouse()));
    if (rows.isEmpty()) {
        DISPINFO(QStringLiteral("您必須先設定一種方案，且要保存后才可進行款號的選擇!"), 5);
        abortAction();
    }
    // Row 0 gives -2, rows 1 and 2 give -1, and rows 3 to 10 the kind selected on screen, saved or
    // not.
    const int kind = row == 0 ? -2 : row <= 2 ? -1 : CLA[row]->currentIndex();
    auto *dialog = new TF3704_2(this);
    dialog->SetModuleKey(ModuleKey());
    dialog->InitForm(row, kind, Warehouse(), Writable());
    RunModal(dialog);
    // Each click creates a new dialog with this one as parent; without the deletion they would
    // pile up until the parent goes.
    dialog->deleteLater();
}

void TF3704_1::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        if (btn_ok->isEnabled() && btn_ok->isVisible())
            ClickOk();
        event->accept();
        return;
    }
    TFrm_Base_Editor::FormKeyDown(event);
}

// ---- list ---------------------------------------------------------------------------------------

TF3704::TF3704(QWidget *owner) : TFrm_Base_Outer(owner)
{
    setWindowTitle(QStringLiteral("促銷方案"));
}

void TF3704::FormCreate()
{
    TFrm_Base_Outer::FormCreate();
    // One scheme per warehouse: nothing to add or delete, nothing to filter.
    for (const char *name : {"Act_Add", "Act_CopyAdd", "Act_Delete", "Act_Locate"})
        RemoveAction(QLatin1String(name));
    TDBGridEh *grid = DBGridEh();
    grid->SetColumns({QStringLiteral("CK_ID"), QStringLiteral("CK_NAME"),
                      QStringLiteral("CS_DATE"), QStringLiteral("QX")});
    grid->SetColumnTitle(QStringLiteral("CK_ID"), QStringLiteral("倉庫代號"));
    grid->SetColumnTitle(QStringLiteral("CK_NAME"), QStringLiteral("倉庫"));
    grid->SetColumnTitle(QStringLiteral("CS_DATE"), QStringLiteral("方案最後編輯時間"));
    grid->SetColumnTitle(QStringLiteral("QX"), QStringLiteral("權限"));
}

void TF3704::InitForm(const Trecord &record)
{
    TFrm_Base_Outer::InitForm(record);
    SetBP(1, zarvo::retail::schemeListSql(G_CHKCK(), G_UserId()));
    // Schemes are not deleted from the list, so the parameter for the delete statement stays
    // empty.
    SetBP(3, QString());
    SetBP(4, QStringLiteral("ck_id"));
    SetBP(9, QStringLiteral("D1007.CK_ID"));
    if (!m_editor) {
        m_editor = new TF3704_1(this);
        SetEditor(m_editor);
    }
    m_editor->SetModuleKey(ModuleKey());
    m_editor->SetBodyParam(BodyParams());
    Act_LocateExecute();
}

// T is 0 where the user may only read the warehouse, so the action ends before the base opens the
// editor. The check sits here because the right belongs to the row and can differ from one
// warehouse to the next.
void TF3704::Act_ModifyExecute()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (ds && !ds->isEmpty() && ds->currentRow() >= 0 && ds->asInteger(QStringLiteral("T")) == 0) {
        DISPINFO(QStringLiteral("您沒有寫該倉庫的權限，請用查看功能!"), 5);
        abortAction();
    }
    TFrm_Base_Outer::Act_ModifyExecute();
    GetData(); // the edit time of the scheme
}

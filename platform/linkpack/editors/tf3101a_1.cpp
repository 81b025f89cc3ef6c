/*
 * Edits one goods style together with its colours and its table of barcodes by colour and size.
 * RefreshData fills the fields from the list's current row, then loads the size group and the
 * colours; Style gathers the widgets back into one StyleData, which feeds both the table drawn by
 * ShowBarcodes and the batch run by SaveData. The saved colours and stored barcodes must be in
 * place before LoadColours runs, because it locks the saved colours and ends with a redraw.
 * Changes to the style numbers, size group, rule or ticks redraw the table through signals, so
 * code that fills widgets in bulk blocks those signals.
 */
#include "tf3101a_1.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zarvo::ui;
using zarvo::linkpack::StyleColour;
using zarvo::linkpack::StyleData;

namespace
{

TExtEdit *textEdit(QWidget *parent, const char *name, const char *caption, int maxLength)
{
    auto *e = new TExtEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetCaption(QString::fromUtf8(caption));
    e->setMaxLength(maxLength);
    return e;
}

// Common setup of the three code fields. The length of 4 is a default that the caller may narrow
// afterwards, as it does for M_ID.
TLinkEdit *linkEdit(QWidget *parent, const char *name, const char *caption, int code)
{
    auto *e = new TLinkEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetCaption(QString::fromUtf8(caption));
    e->SetUpperCase(true);
    e->setMaxLength(4);
    e->CheckParam1 = code;
    e->CheckBlank = true;
    return e;
}

// The position in this array is the rule number, so the order must match ruleBarcode. In the combo
// box the number travels as item data, because unavailable rules are left out there and positions
// shift.
const char *const kRuleNames[] = {"0 條碼即款號", "1 無規則條碼，自行錄入", "2 款+ 色 +尺碼標識",
                                  "3 款+ 尺碼標識 +色"};

bool ruleAllowed(int rule)
{
    const bool allowed[] = {GKH4_1(), GKH4_2(), GKH4_3(), GKH4_4()};
    // The range test stands before the array access, so -1 or 4 gives false without reading
    // outside the array.
    return rule >= 0 && rule < 4 && allowed[rule];
}

} // namespace

TF3101A_1::TF3101A_1(QWidget *parent) : TFrm_Base_Detail(parent)
{
    setWindowTitle(QStringLiteral("商品基本資料"));
    auto *outer = new QVBoxLayout(Panel());
    auto *g = new QGridLayout;
    outer->addLayout(g);

    Edit1 = textEdit(Panel(), "Edit1", "款號", 17);
    Edit1->SetUpperCase(true);
    PP_KID = textEdit(Panel(), "PP_KID", "品牌款號", 17);
    PP_KID->SetUpperCase(true);
    WL_NAME = textEdit(Panel(), "WL_NAME", "名稱", 80);
    WL_NAME->CheckBlank = true;
    DW_NAME = textEdit(Panel(), "DW_NAME", "單位", 8);
    M_ID = linkEdit(Panel(), "M_ID", "尺碼組", 1006);
    M_ID->setMaxLength(2);
    PP_ID = linkEdit(Panel(), "PP_ID", "品牌", 10009);
    CLASS_ID = linkEdit(Panel(), "CLASS_ID", "類別", 1004);
    M_NAME = new QLabel(Panel());
    PP_NAME = new QLabel(Panel());
    CLASS_NAME = new QLabel(Panel());
    M_ID->NameLabel = M_NAME;
    PP_ID->NameLabel = PP_NAME;
    CLASS_ID->NameLabel = CLASS_NAME;
    m_sizeLookup = new zarvo::linkpack::TSimpleLink<1006>(this);
    m_sizeLookup->init(M_ID, QString());
    m_brandLookup = new zarvo::linkpack::TVQ_LINK_PP(this);
    m_brandLookup->init(PP_ID, QString());
    m_classLookup = new zarvo::linkpack::TFrm_Sys_LINK_CL(this);
    m_classLookup->init(CLASS_ID, QString());
    DYEAR = textEdit(Panel(), "DYEAR", "年份", 4);
    JJ = textEdit(Panel(), "JJ", "季節", 16);
    GHS = textEdit(Panel(), "GHS", "供貨商", 50);
    CL = textEdit(Panel(), "CL", "成份", 50);
    NOTE = textEdit(Panel(), "NOTE", "備注", 100);
    CGJ = textEdit(Panel(), "CGJ", "採購價", 18);
    PFJ = textEdit(Panel(), "PFJ", "統一售價", 18);
    DJ = textEdit(Panel(), "DJ", "成本價", 18);
    TMI = new QComboBox(Panel());
    TMI->setObjectName(QStringLiteral("TMI"));
    WL_YS = new QCheckBox(QStringLiteral("有效"), Panel());
    WL_YS->setObjectName(QStringLiteral("WL_YS"));
    CHECK_KC = new QCheckBox(QStringLiteral("允許負庫存"), Panel());
    CHECK_KC->setObjectName(QStringLiteral("CHECK_KC"));
    VIPF = new QCheckBox(QStringLiteral("積分"), Panel());
    VIPF->setObjectName(QStringLiteral("VIPF"));

    int row = 0;
    // Each logical column takes three grid columns: caption, field and name label. With col 1 the
    // caption lands in grid column 3, the field in 4 and the label in 5. The row is captured by
    // reference, so each ++row below moves the calls that follow it.
    auto pair = [&](const char *caption, QWidget *w, int col, QWidget *extra = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), Panel()), row, col * 3);
        g->addWidget(w, row, col * 3 + 1);
        if (extra)
            g->addWidget(extra, row, col * 3 + 2);
    };
    pair("款號", Edit1, 0);
    pair("品牌款號", PP_KID, 1);
    ++row;
    pair("名稱", WL_NAME, 0);
    pair("單位", DW_NAME, 1);
    ++row;
    pair("尺碼組", M_ID, 0, M_NAME);
    pair("品牌", PP_ID, 1, PP_NAME);
    ++row;
    pair("類別", CLASS_ID, 0, CLASS_NAME);
    pair("條碼規則", TMI, 1);
    ++row;
    pair("年份", DYEAR, 0);
    pair("季節", JJ, 1);
    ++row;
    pair("採購價", CGJ, 0);
    pair("統一售價", PFJ, 1);
    ++row;
    pair("成本價", DJ, 0);
    pair("供貨商", GHS, 1);
    ++row;
    pair("成份", CL, 0);
    pair("備注", NOTE, 1);
    ++row;
    auto *flags = new QHBoxLayout;
    flags->addWidget(WL_YS);
    flags->addWidget(CHECK_KC);
    flags->addWidget(VIPF);
    flags->addStretch();
    g->addLayout(flags, row, 0, 1, 6);
    // The unlabelled name column gets no share of the width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 1);

    auto *lower = new QHBoxLayout;
    outer->addLayout(lower, 1);
    auto *colourBox = new QVBoxLayout;
    colourBox->addWidget(new QLabel(QStringLiteral("款號顏色"), Panel()));
    Colours = new QListWidget(Panel());
    Colours->setObjectName(QStringLiteral("Colours"));
    Colours->setMaximumWidth(180);
    colourBox->addWidget(Colours);
    lower->addLayout(colourBox);
    auto *barcodeBox = new QVBoxLayout;
    barcodeBox->addWidget(new QLabel(QStringLiteral("條碼 (顏色 × 尺碼)"), Panel()));
    Barcodes = new QTableWidget(Panel());
    Barcodes->setObjectName(QStringLiteral("Barcodes"));
    barcodeBox->addWidget(Barcodes);
    lower->addLayout(barcodeBox, 1);

    Edit1->AddExitHandler([this] { Edit1Exit(); });
    connect(Edit1, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { ShowBarcodes(); }); });
    connect(PP_KID, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { ShowBarcodes(); }); });
    // The size group is loaded before the redraw because the table takes its columns from m_sizes.
    connect(M_ID, &QLineEdit::editingFinished, this, [this] {
        guarded([this] {
            LoadSizeGroup();
            ShowBarcodes();
        });
    });
    // The brand affects the colour list only while GKH3() is off. No separate redraw is needed,
    // since LoadColours ends with one.
    connect(PP_ID, &QLineEdit::editingFinished, this, [this] {
        guarded([this] {
            if (!GKH3())
                LoadColours();
        });
    });
    connect(TMI, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { ShowBarcodes(); }); });
    // Fires for each tick the user sets or removes, which adds or drops a table row.
    connect(Colours, &QListWidget::itemChanged, this,
            [this] { guarded([this] { ShowBarcodes(); }); });
    resize(760, 560);
}

// Does more than hide the field: while the cost is hidden, Style reports it as 0, so a new style
// is saved with that cost.
void TF3101A_1::SetCostVisible(bool on)
{
    m_costVisible = on;
    DJ->setVisible(on);
}

// Looks for an existing style with the entered number as soon as the user leaves the field, before
// the rest is filled in.
void TF3101A_1::Edit1Exit()
{
    // Only a number being entered for a new style is looked up. In edit mode the style's own row
    // would be found and reported as taken.
    if (Edit1->isReadOnly() || Mode() == ModeEdit || IsReadOnlyMode())
        return;
    CheckBlankInstr(Edit1, QStringLiteral("款號"));
    CheckBlank(Edit1);
    CheckText(Edit1, QStringLiteral("款號"));
    zarvo::Dataset ds;
    if (opensql(ds, ModuleKey(),
                QStringLiteral("SELECT K_ID FROM D1800 WHERE K_ID=") +
                    zarvo::quoted(Edit1->text().trimmed())) &&
        !ds.isEmpty()) {
        DISPINFO(QStringLiteral("款號已登記!"), 5);
        Edit1->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

void TF3101A_1::fillRules(int current)
{
    // Clearing and refilling would otherwise change the current index and redraw the table for
    // rules nobody chose.
    const QSignalBlocker block(TMI);
    TMI->clear();
    for (int r = 0; r < 4; ++r) {
        if (ruleAllowed(r) || r == current)
            TMI->addItem(QString::fromUtf8(kRuleNames[r]), r);
    }
    // An unknown rule falls back to rule 2, then to the first entry. With current 7 and only rules
    // 0 and 3 permitted, both searches give -1 and index 0 selects rule 0. An empty box keeps no
    // selection, which Style reports as -1.
    int index = TMI->findData(current);
    if (index < 0)
        index = TMI->findData(2);
    TMI->setCurrentIndex(index < 0 ? 0 : index);
}

void TF3101A_1::LoadSizeGroup()
{
    // Reset before anything can return, so a blank or unknown code leaves ten empty labels and not
    // the sizes of the previous group. Both lists then have ten entries, which the indexed writes
    // below rely on.
    m_sizes = QStringList(10, QString());
    m_marks = QStringList(10, QString());
    const QString code = M_ID->text().trimmed();
    if (code.isEmpty())
        return;
    zarvo::Dataset ds;
    if (!opensql(ds, ModuleKey(),
                 QStringLiteral("SELECT * FROM D1006 WHERE M_ID=") + zarvo::quoted(code)) ||
        ds.isEmpty())
        return;
    M_NAME->setText(ds.text(QStringLiteral("M_NAME")));
    for (int k = 0; k < 10; ++k) {
        // Slot k pairs the label Mk with the mark BSk. An empty label marks the slot as unused,
        // and the table gives it no column.
        m_sizes[k] = ds.text(QStringLiteral("M%1").arg(k)).trimmed();
        m_marks[k] = ds.text(QStringLiteral("BS%1").arg(k)).trimmed();
    }
}

void TF3101A_1::LoadColours()
{
    // The ticks are noted by colour code before the list is emptied, so they survive a change of
    // brand.
    QStringList ticked;
    for (int i = 0; i < Colours->count(); ++i) {
        if (Colours->item(i)->checkState() == Qt::Checked)
            ticked << Colours->item(i)->data(Qt::UserRole).toString();
    }
    QString sql = QStringLiteral("SELECT COL_ID, COL_NAME, S FROM D1005");
    // Only the brand's colours unless the company shows all colours; the style's own stay.
    if (!GKH3()) {
        sql += QStringLiteral(" WHERE PP_ID=") + zarvo::quoted(PP_ID->text().trimmed());
        // With brand N1, saved colour 01 and ticked colour 05, the query returns the colours of N1
        // plus 01 and 05, whichever brand those two belong to.
        for (const QString &c : m_savedColours + ticked)
            sql += QStringLiteral(" OR COL_ID=") + zarvo::quoted(c);
    }
    sql += QStringLiteral(" ORDER BY COL_ID");
    zarvo::Dataset ds;
    opensql(ds, ModuleKey(), sql);
    // Each new item and each check state would otherwise signal a change and redraw the table from
    // a half-filled list. The call at the end makes up for the blocked signals.
    const QSignalBlocker block(Colours);
    Colours->clear();
    m_marksByColour.clear();
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QString code = ds.value(r, QStringLiteral("COL_ID")).toString().trimmed();
        auto *item = new QListWidgetItem(
            code + QLatin1Char(' ') + ds.value(r, QStringLiteral("COL_NAME")).toString(), Colours);
        // Code and name are kept apart from the display text, so that Style never has to split "01
        // Red" again.
        item->setData(Qt::UserRole, code);
        item->setData(Qt::UserRole + 1, ds.value(r, QStringLiteral("COL_NAME")).toString());
        m_marksByColour.insert(code, ds.value(r, QStringLiteral("S")).toString());
        const bool saved = m_savedColours.contains(code);
        item->setCheckState(saved || ticked.contains(code) ? Qt::Checked : Qt::Unchecked);
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A saved colour stays with its style; the rest may be ticked unless read-only.
        if (!saved && !IsReadOnlyMode())
            f |= Qt::ItemIsUserCheckable;
        item->setFlags(f);
    }
    ShowBarcodes();
}

// Ticks or unticks a colour by its code and returns false when the list does not hold it. A real
// change fires itemChanged and so redraws the table.
bool TF3101A_1::ChooseColour(const QString &code, bool on)
{
    for (int i = 0; i < Colours->count(); ++i) {
        QListWidgetItem *item = Colours->item(i);
        if (item->data(Qt::UserRole).toString() == code) {
            // An item without a user check box is left untouched. The answer is then true for a
            // request to tick and false for one to untick, which for a saved colour matches its
            // fixed tick.
            if (!(item->flags() & Qt::ItemIsUserCheckable))
                return on;
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

// Takes a snapshot of the form without changing or checking anything. Most texts go in as typed,
// and the batch trims them later.
StyleData TF3101A_1::Style() const
{
    StyleData s;
    s.kId = Edit1->text().trimmed();
    // While GKH1() is on, the brand number simply follows the style number; RefreshData hides its
    // field in that case.
    s.ppKid = GKH1() ? s.kId : PP_KID->text().trimmed();
    s.name = WL_NAME->text();
    s.unit = DW_NAME->text();
    s.sizeGroup = M_ID->text();
    s.category = CLASS_ID->text();
    s.brand = PP_ID->text();
    s.year = DYEAR->text();
    s.season = JJ->text();
    s.supplier = GHS->text();
    s.composition = CL->text();
    s.note = NOTE->text();
    s.purchasePrice = CGJ->text();
    s.salePrice = PFJ->text();
    s.cost = m_costVisible ? DJ->text() : QStringLiteral("0");
    s.valid = WL_YS->isChecked();
    s.negativeStock = CHECK_KC->isChecked();
    s.points = VIPF->isChecked();
    s.barcodeRule = TMI->currentData().isValid() ? TMI->currentData().toInt() : -1;
    s.sizes = m_sizes;
    s.marks = m_marks;
    // Only ticked colours belong to the style. They keep the order of the list, which is sorted by
    // colour code, and so do COL_GROUP and the table rows.
    for (int i = 0; i < Colours->count(); ++i) {
        QListWidgetItem *item = Colours->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString code = item->data(Qt::UserRole).toString();
        s.colours.append(
            {code, item->data(Qt::UserRole + 1).toString(), m_marksByColour.value(code)});
    }
    s.savedColours = m_savedColours;
    // Typed barcodes are read from the table (rule 1).
    if (s.barcodeRule == 1) {
        for (int r = 0; r < Barcodes->rowCount(); ++r) {
            const QString wlId =
                Barcodes->verticalHeaderItem(r)
                    ? Barcodes->verticalHeaderItem(r)->data(Qt::UserRole).toString()
                    : QString();
            for (int c = 0; c < Barcodes->columnCount(); ++c) {
                const QTableWidgetItem *item = Barcodes->item(r, c);
                // The slot comes from the header because unused slots have no column: with labels
                // in slots 0, 2 and 3, table column 1 stands for slot 2.
                const int slot = Barcodes->horizontalHeaderItem(c)->data(Qt::UserRole).toInt();
                if (item && !item->text().trimmed().isEmpty())
                    s.typed.insert(zarvo::linkpack::typedKey(wlId, slot), item->text().trimmed());
            }
        }
    }
    s.userId = G_UserId();
    s.now = zarvo::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return s;
}

// Rebuilds the whole table from the form's present values. What is on screen is read first, since
// clearing the table also removes the headers that say which colour and slot each cell belongs to.
void TF3101A_1::ShowBarcodes()
{
    // A call that arrives while a redraw is under way is dropped, so the table is not rebuilt
    // under the loops below.
    if (m_showing)
        return;
    m_showing = true;
    // Keep what was typed for rule 1 across a redraw.
    QHash<QString, QString> typed = m_storedBarcodes;
    // Cell text goes on top of the stored barcodes, so the latest text on screen wins, including a
    // cell that was emptied. Because cells are read under every rule, switching from rule 2 to
    // rule 1 starts with the generated barcodes ready to be edited.
    for (int r = 0; r < Barcodes->rowCount(); ++r) {
        const QString wlId = Barcodes->verticalHeaderItem(r)->data(Qt::UserRole).toString();
        for (int c = 0; c < Barcodes->columnCount(); ++c) {
            const int slot = Barcodes->horizontalHeaderItem(c)->data(Qt::UserRole).toInt();
            if (const QTableWidgetItem *item = Barcodes->item(r, c))
                typed.insert(zarvo::linkpack::typedKey(wlId, slot), item->text());
        }
    }
    StyleData s = Style();
    // Replaces the typed barcodes that Style read, as those lack the stored ones and are filled
    // under rule 1 only.
    s.typed = typed;
    QVector<int> usedSlots;
    // Maps table columns to size slots: labels in slots 0, 2 and 3 give the list 0, 2, 3 and three
    // columns. value() copes with a size list that has not been loaded yet.
    for (int k = 0; k < 10; ++k) {
        if (!m_sizes.value(k).isEmpty())
            usedSlots << k;
    }
    Barcodes->clear();
    Barcodes->setColumnCount(usedSlots.size());
    Barcodes->setRowCount(s.colours.size());
    for (int c = 0; c < usedSlots.size(); ++c) {
        auto *h = new QTableWidgetItem(m_sizes.at(usedSlots.at(c)));
        h->setData(Qt::UserRole, usedSlots.at(c));
        Barcodes->setHorizontalHeaderItem(c, h);
    }
    QHash<QString, QString> computed;
    // The same function feeds the batch, so the preview cannot drift from what a save would write.
    for (const auto &b : zarvo::linkpack::styleBarcodes(s, s.colours))
        computed.insert(zarvo::linkpack::typedKey(b.wlId, b.slot), b.tm);
    const bool typing = s.barcodeRule == 1 && !IsReadOnlyMode();
    for (int r = 0; r < s.colours.size(); ++r) {
        const QString wlId = zarvo::linkpack::goodsColourKey(s.kId, s.colours.at(r).code);
        auto *v =
            new QTableWidgetItem(s.colours.at(r).code + QLatin1Char(' ') + s.colours.at(r).name);
        v->setData(Qt::UserRole, wlId);
        Barcodes->setVerticalHeaderItem(r, v);
        for (int c = 0; c < usedSlots.size(); ++c) {
            // Under rule 1 the computed value already includes the stored barcode, because the
            // stored ones were merged into the typed ones above.
            const QString key = zarvo::linkpack::typedKey(wlId, usedSlots.at(c));
            // A saved barcode shows as stored; a missing one as the batch would add it.
            const QString text = m_storedBarcodes.contains(key) && s.barcodeRule != 1
                                     ? m_storedBarcodes.value(key)
                                     : computed.value(key);
            auto *item = new QTableWidgetItem(text);
            // Leaving out the editable flag locks the cell: generated barcodes can be selected but
            // not overtyped.
            if (!typing)
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            Barcodes->setItem(r, c, item);
        }
    }
    Barcodes->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_showing = false;
}

// Fills the form for the current mode. Add starts blank, edit and view load the row with its saved
// colours and barcodes, and a copy loads the row but none of the saved state.
void TF3101A_1::RefreshData()
{
    FillFlag = 1;
    const bool adding = Mode() == ModeAdd || Mode() == ModeCopyAdd;
    SetFirstFocus(adding ? static_cast<QWidget *>(Edit1) : WL_NAME);
    // The style number and the cost go on the lock list in edit mode. The update finds its row by
    // the number and does not write the cost.
    SetLockList(Mode() == ModeEdit ? QStringLiteral("EDIT1,DJ") : QString());
    PP_KID->setVisible(!GKH1());
    // Emptied in every mode, since colours left from the previous style would be ticked and locked
    // in this one.
    m_savedColours.clear();
    m_storedBarcodes.clear();
    zarvo::Dataset *ds = ListData();
    // A missing list or current row is handled like a new style, so the form opens with defaults.
    if (Mode() == ModeAdd || !ds || ds->currentRow() < 0) {
        for (auto *e : Panel()->findChildren<TZarvoEdit *>())
            e->clear();
        for (QLabel *l : {M_NAME, PP_NAME, CLASS_NAME})
            l->clear();
        // Set after the loop above, which has just cleared these fields as well.
        CGJ->setText(QStringLiteral("0"));
        PFJ->setText(QStringLiteral("0"));
        DJ->setText(QStringLiteral("0"));
        WL_YS->setChecked(true);
        CHECK_KC->setChecked(GPARAM28());
        VIPF->setChecked(true);
        fillRules(2);
    } else {
        auto t = [ds](const char *f) { return ds->text(QString::fromLatin1(f)); };
        Edit1->setText(t("K_ID"));
        PP_KID->setText(t("PP_KID"));
        WL_NAME->setText(t("WL_NAME"));
        DW_NAME->setText(t("DW_NAME"));
        M_ID->setText(t("M_ID"));
        M_NAME->setText(t("M_NAME"));
        PP_ID->setText(t("PP_ID"));
        PP_NAME->setText(t("PP_NAME"));
        CLASS_ID->setText(t("CLASS_ID"));
        CLASS_NAME->setText(t("CLASS_NAME"));
        DYEAR->setText(t("DYEAR"));
        JJ->setText(t("JJ"));
        GHS->setText(t("GHS"));
        CL->setText(t("CL"));
        NOTE->setText(t("NOTE"));
        CGJ->setText(ds->asDecimal(QStringLiteral("CGJ")).toString());
        PFJ->setText(ds->asDecimal(QStringLiteral("PFJ")).toString());
        DJ->setText(ds->asDecimal(QStringLiteral("DJ")).toString());
        WL_YS->setChecked(ds->asInteger(QStringLiteral("WL_YS")) != 0);
        CHECK_KC->setChecked(ds->asInteger(QStringLiteral("CHECK_KC")) != 0);
        VIPF->setChecked(ds->asInteger(QStringLiteral("VIPF")) != 0);
        fillRules(int(ds->asInteger(QStringLiteral("TMI"))));
        // A copy keeps both collections empty: its colours stay free to untick and its barcodes
        // are worked out anew for the new number.
        if (Mode() != ModeCopyAdd) {
            // The style's goods colours and barcodes as saved.
            zarvo::Dataset saved;
            opensql(saved, ModuleKey(),
                    QStringLiteral("SELECT COL_ID FROM D1801 WHERE K_ID=") +
                        zarvo::quoted(t("K_ID").trimmed()) + QStringLiteral(" ORDER BY WL_ID"));
            for (int r = 0; r < saved.rowCount(); ++r)
                m_savedColours << saved.value(r, 0).toString().trimmed();
            zarvo::Dataset codes;
            opensql(codes, ModuleKey(),
                    QStringLiteral("SELECT WL_ID, M_INDEX, TM FROM D1809 "
                                   "WHERE K_ID=") +
                        zarvo::quoted(t("K_ID").trimmed()));
            // The goods colour code is trimmed before it becomes a key; otherwise a padded code
            // would not match the key that ShowBarcodes builds.
            for (int r = 0; r < codes.rowCount(); ++r)
                m_storedBarcodes.insert(
                    zarvo::linkpack::typedKey(codes.value(r, 0).toString().trimmed(),
                                              codes.value(r, 1).toInt()),
                    codes.value(r, 2).toString());
        }
    }
    // Comes before LoadColours, whose closing redraw already needs the sizes.
    LoadSizeGroup();
    {
        // Removes the previous style's ticks, which LoadColours would otherwise take for choices
        // to keep. The blocker keeps the emptied list from triggering a redraw.
        const QSignalBlocker block(Colours);
        Colours->clear();
    }
    LoadColours();
    if (Mode() == ModeCopyAdd) {
        // A copied style starts with the colours of its model.
        zarvo::Dataset saved;
        opensql(saved, ModuleKey(),
                QStringLiteral("SELECT COL_ID FROM D1801 WHERE K_ID=") +
                    zarvo::quoted(ds->text(QStringLiteral("K_ID")).trimmed()));
        // The colours are ticked, not entered in m_savedColours, so the user can still remove
        // them.
        for (int r = 0; r < saved.rowCount(); ++r)
            ChooseColour(saved.value(r, 0).toString().trimmed());
    }
    TFrm_Base_Detail::RefreshData();
    // Follows the base class call so that its outcome holds. Changes are limited by the item
    // flags, and a read-only form can still be scrolled through its colours.
    Colours->setEnabled(true);
    Barcodes->setEditTriggers(IsReadOnlyMode() ? QAbstractItemView::NoEditTriggers
                                               : QAbstractItemView::AllEditTriggers);
    ShowBarcodes();
}

// Checks the form, runs the batch and then mirrors the saved values into the list row. The order
// matters: the row is opened only after ExecSave has returned.
void TF3101A_1::SaveData()
{
    // One snapshot serves the check, the batch and the list row, so all three see the same values
    // and the same time stamp.
    const StyleData s = Style();
    QString focus;
    const QString refusal = zarvo::linkpack::checkStyle(s, &focus);
    if (!refusal.isEmpty()) {
        // Three of the names are not object names of widgets and are mapped by hand; the rest,
        // such as PFJ or TMI, are found by name. An unknown name moves no focus, but the message
        // still appears.
        if (QWidget *w = focus == QLatin1String("COLOURS")    ? static_cast<QWidget *>(Colours)
                         : focus == QLatin1String("BARCODES") ? static_cast<QWidget *>(Barcodes)
                         : focus == QLatin1String("K_ID")     ? static_cast<QWidget *>(Edit1)
                                                          : Panel()->findChild<QWidget *>(focus))
            w->setFocus(Qt::OtherFocusReason);
        DISPINFO(refusal, 5);
        // There is no return after this call, so the code relies on it to leave the method;
        // ExecSave must not be reached with a refused style.
        abortAction();
    }
    ExecSave(s.kId, zarvo::linkpack::styleBatch(Mode(), s));

    zarvo::Dataset *ds = ListData();
    if (!ds)
        return;
    OpenListRow();
    // Lists may carry different columns, so a field the dataset lacks is skipped.
    auto put = [ds](const char *field, const QVariant &value) {
        if (ds->hasField(QString::fromLatin1(field)))
            ds->setFieldValue(QString::fromLatin1(field), value);
    };
    // The same fallback as in the batch, so the list shows the PP_KID that was stored.
    const QString stem = s.ppKid.isEmpty() ? s.kId : s.ppKid;
    put("K_ID", s.kId);
    put("PP_KID", stem);
    put("WL_NAME", s.name.trimmed());
    put("DW_NAME", s.unit.trimmed());
    put("M_ID", s.sizeGroup.trimmed());
    put("M_NAME", M_NAME->text());
    put("CLASS_ID", s.category.trimmed());
    put("CLASS_NAME", CLASS_NAME->text());
    put("PP_ID", s.brand.trimmed());
    put("PP_NAME", PP_NAME->text());
    put("PP", PP_NAME->text());
    put("DYEAR", s.year.trimmed());
    put("JJ", s.season.trimmed());
    put("WL_YS", s.valid ? 1 : 0);
    put("CHECK_KC", s.negativeStock ? 1 : 0);
    put("VIPF", s.points ? 1 : 0);
    // A blank price appears as 0, matching what the batch wrote for it.
    put("CGJ", CGJ->text().trimmed().isEmpty() ? QStringLiteral("0") : CGJ->text().trimmed());
    put("PFJ", PFJ->text().trimmed().isEmpty() ? QStringLiteral("0") : PFJ->text().trimmed());
    put("GHS", s.supplier.trimmed());
    put("CL", s.composition.trimmed());
    put("TMI", s.barcodeRule);
    put("COL_GROUP", zarvo::linkpack::colourGroup(s));
    put("NOTE", s.note.trimmed());
    put("PYM", GetPY(s.name.trimmed()));
    put("EDATE", s.now);
    // Values set at creation only. An edit leaves them alone in the list just as the update does
    // in the table, so the cost shown stays the stored one. KC and MONEY are not part of the
    // batch; they start at 0 in the new row.
    if (Mode() != ModeEdit) {
        put("BDATE", s.now);
        put("USER_ID", s.userId);
        put("USER_NAME", G_UserName().get());
        put("KC", 0);
        put("MONEY", 0);
        put("DJ", s.cost.trimmed().isEmpty() ? QStringLiteral("0") : s.cost.trimmed());
        put("T", 1);
    }
    PostListRow();
}

void TF3101A_1::FormKeyDown(QKeyEvent *event)
{
    // Escape closes an open lookup and stops there, so the base form sees the key only when none
    // of the three is showing. The casts give the three lookup types one common pointer type,
    // which the loop needs.
    if (event->key() == Qt::Key_Escape) {
        for (zarvo::linkpack::TFrm_Sys_LINK *l :
             {static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(m_sizeLookup),
              static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(m_brandLookup),
              static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(m_classLookup)}) {
            if (l->isShowing()) {
                l->CloseLookup();
                return;
            }
        }
    }
    TFrm_Base_Detail::FormKeyDown(event);
}

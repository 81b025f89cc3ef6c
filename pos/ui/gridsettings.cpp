/*
 * Sets up the column widths, fonts and hidden columns of the cashier grid from a preset, the
 * settings file or the dialog. Reading falls back to the preset for the screen width when the file
 * has no section yet, and writing uses the same keys as reading. The dialog works straight on the
 * grid handed to PrepareGridSettings, so a change shows at once, and it does not write the file
 * itself. load() copies the grid's state into the controls, with m_loading set so that their
 * signals do not write back. PrepareGridSettings has to run before a preset is chosen.
 */
#include "gridsettings.h"

#include "billgrid.h"
#include "posmainform.h"

#include "common/inifile.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace zarvo::pos {

namespace {

struct Preset {
    int font;
    // The position is not the column number: widths[3] belongs to column 4 and widths[10] to
    // column 13.
    int widths[11];   // by kGridWidthColumns
};
const Preset kPresets[3] = {{9, {20, 75, 59, 31, 45, 27, 44, 26, 46, 50, 31}},
                            {10, {20, 104, 64, 36, 55, 33, 47, 32, 50, 55, 109}},
                            {12, {33, 123, 83, 48, 87, 48, 59, 42, 56, 63, 165}}};

const QString kSection = QStringLiteral("POSGRIDWIDTH");

// Background / text of the six pairs, Windows colour numbers ("teal" is $808000).
const uint kPairs[6][2] = {{12615808, 14267315}, {9033759, 11856490}, {8404992, 16740721},
                           {8878604, 13614098},  {16757555, 26367},   {0x808000, 16757555}};

void setFonts(QTableView *grid, int font, int title)
{
    QFont f = grid->font();
    f.setPointSize(font);
    grid->setFont(f);
    QFont t = grid->horizontalHeader()->font();
    t.setPointSize(title);
    t.setBold(true);
    grid->horizontalHeader()->setFont(t);
    // The row height follows the body font plus 8 pixels, so the title size has no effect on it.
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 8);
}

// Goes by the field name in BillGridModel, so the caller does not depend on the column order; -1
// when no column has the field.
int columnOfField(const QTableView *grid, const QString &field)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (BillGridModel::fieldName(c) == field)
            return c;
    return -1;
}

} // namespace

// The limits belong to the smaller preset: 800 gives 0, 801 and 1024 give 1, 1025 gives 2.
int presetForScreen(int screenWidth)
{
    if (screenWidth > 1024)
        return 2;
    if (screenWidth <= 800)
        return 0;
    return 1;
}

// A preset out of range is clamped, so -1 acts as 0 and 7 as 2. Body and title get the same size,
// and column 3 is not touched.
void applyGridPreset(QTableView *grid, int preset)
{
    const Preset &p = kPresets[qBound(0, preset, 2)];
    setFonts(grid, p.font, p.font);
    for (int i = 0; i < 11; ++i)
        grid->setColumnWidth(kGridWidthColumns[i], p.widths[i]);
}

void AutoConfigureGrid(QTableView *grid, int screenWidth) { applyGridPreset(grid, presetForScreen(screenWidth)); }

void readGridSettings(const QString &settingsFile, QTableView *grid, int screenWidth)
{
    IniFile ini(settingsFile);
    // 10000 marks "key not there", so a stored width of exactly 10000 would also bring the preset.
    // The spelling COLUNM must stay the same here and in writeGridSettings, or saved widths are no
    // longer found.
    if (ini.readInteger(kSection, QStringLiteral("COLUNM0"), 10000) == 10000) {
        AutoConfigureGrid(grid, screenWidth);
        return;
    }
    // Columns 11 and 12 are stored too, though the dialog has no box for them. A missing key keeps
    // the width the column has now.
    for (int c = 0; c <= 14; ++c)
        if (c != 3)
            grid->setColumnWidth(c, ini.readInteger(kSection, QStringLiteral("COLUNM%1").arg(c), grid->columnWidth(c)));
    setFonts(grid, ini.readInteger(kSection, QStringLiteral("FONT"), grid->font().pointSize()),
             ini.readInteger(kSection, QStringLiteral("TITFONT"), grid->horizontalHeader()->font().pointSize()));
    // The keys ending in V hold "visible", hence the negation; without the key the column is
    // shown.
    grid->setColumnHidden(1, !ini.readBool(kSection, QStringLiteral("COLUNM1V"), true));
    grid->setColumnHidden(14, !ini.readBool(kSection, QStringLiteral("COLUNM14V"), true));
}

void writeGridSettings(const QString &settingsFile, const QTableView *grid)
{
    IniFile ini(settingsFile);
    for (int c = 0; c <= 14; ++c)
        if (c != 3)
            ini.writeInteger(kSection, QStringLiteral("COLUNM%1").arg(c), grid->columnWidth(c));
    ini.writeInteger(kSection, QStringLiteral("FONT"), grid->font().pointSize());
    ini.writeInteger(kSection, QStringLiteral("TITFONT"), grid->horizontalHeader()->font().pointSize());
    ini.writeBool(kSection, QStringLiteral("COLUNM1V"), !grid->isColumnHidden(1));
    ini.writeBool(kSection, QStringLiteral("COLUNM14V"), !grid->isColumnHidden(14));
}

TS008::TS008(QWidget *parent) : ui::TFrm_Base_Dialog(parent)
{
    setWindowTitle(QStringLiteral("表格寬度及字體大小設置"));
    setObjectName(QStringLiteral("TS008"));
    btn_Cancel->hide();
    auto *v = new QVBoxLayout(Panel());
    Lbl_Screen = new QLabel(Panel());
    v->addWidget(Lbl_Screen);
    auto *presets = new QHBoxLayout;
    const char *names[3] = {"小於等於800", "800至1024", "1024以上"};
    for (int p = 0; p < 3; ++p) {
        auto *b = new QPushButton(QString::fromUtf8(names[p]), Panel());
        // A push button in a dialog is an auto default button, so without this Enter could press a
        // preset.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, p] { choosePreset(p); });
        presets->addWidget(b);
    }
    v->addLayout(presets);
    auto *g = new QGridLayout;
    // Indexed by column number; 11 and 12 stay empty because they get no width box.
    const char *titles[15] = {"行", "條碼", "款號", "品名", "尺碼", "顏色", "數量", "吊牌價",
                              "折扣", "售價", "金額", "", "", "活動", "累計"};
    int at = 0;
    // Four fields to a row, each a label and a box: the sixth (at = 5) goes to row 1, grid columns
    // 2 and 3.
    for (const int c : kGridWidthColumns) {
        g->addWidget(new QLabel(QString::fromUtf8(titles[c]), Panel()), at / 4, (at % 4) * 2);
        auto *s = new QSpinBox(Panel());
        s->setRange(20, 600);
        connect(s, &QSpinBox::valueChanged, this, [this, c](int w) {
            // A grid width outside 20 to 600 shows as the nearest limit in the box; without the
            // m_loading test that limit would be written back to the grid on opening.
            if (!m_loading && m_grid)
                m_grid->setColumnWidth(c, w);
        });
        Widths[c] = s;
        g->addWidget(s, at / 4, (at % 4) * 2 + 1);
        ++at;
    }
    v->addLayout(g);
    auto *fonts = new QHBoxLayout;
    fonts->addWidget(new QLabel(QStringLiteral("字體"), Panel()));
    Spn_Font = new QSpinBox(Panel());
    Spn_Font->setRange(9, 20);
    fonts->addWidget(Spn_Font);
    fonts->addWidget(new QLabel(QStringLiteral("標題字體"), Panel()));
    Spn_TitFont = new QSpinBox(Panel());
    Spn_TitFont->setRange(9, 20);
    fonts->addWidget(Spn_TitFont);
    v->addLayout(fonts);
    // setFonts takes both sizes at once. Without the m_loading test, filling the first box in
    // load() would put the old title value on the grid before the real one is read.
    auto applyFonts = [this] {
        if (!m_loading && m_grid)
            setFonts(m_grid, Spn_Font->value(), Spn_TitFont->value());
    };
    connect(Spn_Font, &QSpinBox::valueChanged, this, applyFonts);
    connect(Spn_TitFont, &QSpinBox::valueChanged, this, applyFonts);
    Chk_HideTM = new QCheckBox(QStringLiteral("隱藏條碼欄 (如果您識別商品主要以款號，可以隱藏條碼欄)"), Panel());
    Chk_HideSuma = new QCheckBox(QStringLiteral("隱藏累計欄 (該欄主要用於滿量、滿額的累計顯示，如不使用可隱藏)"), Panel());
    v->addWidget(Chk_HideTM);
    v->addWidget(Chk_HideSuma);
    // A hidden column's width box is disabled; column 14 has no box, so its entry in Widths is
    // null.
    auto hide = [this](const QString &field, bool hidden) {
        if (m_loading || !m_grid)
            return;
        const int c = columnOfField(m_grid, field);
        if (c >= 0)
            m_grid->setColumnHidden(c, hidden);
        if (Widths[c])
            Widths[c]->setEnabled(!hidden);
    };
    connect(Chk_HideTM, &QCheckBox::toggled, this, [hide](bool on) { hide(QStringLiteral("TM"), on); });
    connect(Chk_HideSuma, &QCheckBox::toggled, this, [hide](bool on) { hide(QStringLiteral("suma"), on); });
    auto *pairs = new QHBoxLayout;
    for (int p = 0; p < 6; ++p) {
        auto *b = new QPushButton(p == 0 ? QStringLiteral("默認") : QString::number(p + 1), Panel());
        b->setAutoDefault(false);
        b->setObjectName(QStringLiteral("Pair%1").arg(p));
        b->setStyleSheet(QStringLiteral("background:%1;color:%2;").arg(pairBackground(p).name(), pairText(p).name()));
        connect(b, &QPushButton::clicked, this, [this, p] { choosePair(p); });
        pairs->addWidget(b);
    }
    v->addLayout(pairs);
}

QColor TS008::pairBackground(int pair)
{
    // windowsColour takes the number as decimal text, so 0x808000 goes in as "8421376".
    return windowsColour(QString::number(kPairs[qBound(0, pair, 5)][0]));
}

QColor TS008::pairText(int pair) { return windowsColour(QString::number(kPairs[qBound(0, pair, 5)][1])); }

// Both pointers are only borrowed. The grid must not be null, since load() uses it directly;
// without a carrier choosePair does nothing.
void TS008::PrepareGridSettings(QTableView *grid, QLineEdit *carrier)
{
    m_grid = grid;
    m_carrier = carrier;
    load();
}

void TS008::load()
{
    m_loading = true;
    const QScreen *screen = QGuiApplication::primaryScreen();
    Lbl_Screen->setText(QStringLiteral("屏幕寬度: %1").arg(screen ? screen->geometry().width() : 0));
    Spn_Font->setValue(m_grid->font().pointSize());
    Spn_TitFont->setValue(m_grid->horizontalHeader()->font().pointSize());
    for (const int c : kGridWidthColumns) {
        Widths[c]->setValue(m_grid->columnWidth(c));
        Widths[c]->setEnabled(!m_grid->isColumnHidden(c));
    }
    Chk_HideTM->setChecked(m_grid->isColumnHidden(1));
    Chk_HideSuma->setChecked(m_grid->isColumnHidden(14));
    m_loading = false;
}

void TS008::choosePreset(int preset)
{
    applyGridPreset(m_grid, preset);
    // The preset changed the grid behind the controls, so they are read again.
    load();
}

void TS008::choosePair(int pair)
{
    if (!m_carrier)
        return;
    // The colours are set before the text, so whoever reacts to the new text already finds them in
    // the palette.
    QPalette p = m_carrier->palette();
    p.setColor(QPalette::Base, pairBackground(pair));
    p.setColor(QPalette::Text, pairText(pair));
    m_carrier->setPalette(p);
    // A line edit reports no change when it gets the text it already has. Clearing first makes
    // sure of one, even if the same number from 0 to 999 is drawn twice.
    m_carrier->clear();
    m_carrier->setText(QString::number(QRandomGenerator::global()->bounded(1000)));
}

} // namespace zarvo::pos

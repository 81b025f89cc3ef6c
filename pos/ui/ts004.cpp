/*
 * Edits a till's tenders, printer, customer display, cash drawer and receipt templates, and reads
 * the template files for the devices at start-up. The constructor builds the widgets and fills
 * them from the settings file; edits then stay in the widgets until OK, unless the user sends the
 * templates to the server. The device tests and OK both work from dialogDevices(), a snapshot of
 * the widgets. OK checks the ports, writes templates and settings to disk and hands both to the
 * PosDevices it was given. The editors hold bare line feeds, while files, devices and server get
 * CRLF.
 */
#include "ts004.h"

#include "pos/core/possettings.h"
#include "pos/core/sysglobal.h"

#include "common/cp950.h"
#include "common/dispinfo.h"
#include "common/inifile.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zarvo::pos {

namespace {

// Only suggestions: the port boxes are editable, so another port can be typed.
const QStringList kPorts{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                         QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6"),
                         QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")};

// The editors get bare line feeds, the form in which toPlainText() gives text back, so
// swapDetail() can split on them.
QString memoText(const QString &fileText)
{
    QString t = fileText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// CRLF is folded first, so a line that already ends in it does not gain a second carriage return.
QString fileText(const QString &memo)
{
    QString t = memo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

// Only the right end is cut: leading spaces centre the headings on the receipt, and trimmed()
// would remove them.
QString rstrip(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The list only suggests; other values can be typed, limited to digits and commas, as in
// 27,112,0,60,255. setEditable() has to come before setValidator(), since the validator goes to
// the line edit it creates.
QComboBox *digitCombo(QWidget *parent, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->addItems(items);
    c->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), c));
    return c;
}

// The picker dialog of TS004_1: six memos, a double-click chooses.
class SamplePicker : public QDialog {
public:
    // Sample i sits in row i / 3 and column i % 3, so index 4 is the middle one of the second row.
    // Each memo carries its index as a property for eventFilter() to read.
    SamplePicker(const QStringList &samples, QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("小票模板選擇"));
        auto *grid = new QGridLayout(this);
        for (int i = 0; i < samples.size(); ++i) {
            auto *m = new QPlainTextEdit(this);
            m->setReadOnly(true);
            m->setPlainText(samples.at(i));
            // A text edit gets its mouse events on the viewport, so the filter goes there and not
            // on the memo itself.
            m->viewport()->installEventFilter(this);
            m->setProperty("sample", i);
            m_memos << m;
            grid->addWidget(m, i / 3, i % 3);
        }
        resize(1000, 640);
    }
    int chosen = -1;

protected:
    // Returning true keeps the double-click from the memo, which would otherwise select a word
    // while the dialog closes.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick)
            for (QPlainTextEdit *m : std::as_const(m_memos))
                if (m->viewport() == o) {
                    chosen = m->property("sample").toInt();
                    accept();
                    return true;
                }
        return QDialog::eventFilter(o, e);
    }

private:
    QList<QPlainTextEdit *> m_memos;
};

// TS004_2: the terminals' rows; a double-click on a row chooses it.
class TerminalPicker : public QDialog {
public:
    // Only the first two columns are shown; the templates stay in the caller's dataset. The table
    // row is handed back as the dataset row, so the table must not be sorted.
    TerminalPicker(const Dataset &rows, QWidget *parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("小票模板選擇-從其他收銀機"));
        auto *layout = new QVBoxLayout(this);
        auto *table = new QTableWidget(rows.rowCount(), 2, this);
        table->setHorizontalHeaderLabels({QStringLiteral("機號"), QStringLiteral("名稱")});
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < 2; ++c)
                table->setItem(r, c, new QTableWidgetItem(rows.value(r, c).toString()));
        layout->addWidget(table);
        connect(table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
            chosen = row;
            accept();
        });
        resize(480, 360);
    }
    int chosen = -1;
};

} // namespace

// One flat list of 6 x 15 = 90 lines, in which the sample with index n starts at n x 15. The empty
// strings hold places: without one, the lines after it would slide into the wrong part of the
// receipt. applySample() drops them again.
QStringList sampleTemplateLines()
{
    // Fifteen lines a sample: 1-5 header, 6-7 detail, 8-15 footer. 1, 2: 32 characters; 3-6: 40.
    const QString r32(32, QLatin1Char('-'));
    const QString r40(40, QLatin1Char('-'));
    QStringList l;
    // 1
    l << QStringLiteral("         樣品服飾 中山店") << QStringLiteral("[單號]")
      << QStringLiteral("[收銀] [機號]") << QStringLiteral("品名          數量  單價   金額") << r32
      << QStringLiteral("[品名        ][數量][單價][   金額]") << QString()
      << r32 << QStringLiteral("[件數]") << QStringLiteral("[合計]") << QStringLiteral("[現金]")
      << QStringLiteral("[找零]") << QStringLiteral("      謝謝惠顧 歡迎再來") << QStringLiteral("[日期]")
      << QStringLiteral("電話:02-2345-6789");
    // 2
    l << QStringLiteral("       樣品服飾 信義店") << QStringLiteral("[單號] [機號]")
      << QStringLiteral("[收銀]") << QStringLiteral("款號/品名     尺碼 數量    金額") << r32
      << QStringLiteral("[款號      ][品名            ]") << QStringLiteral("[條碼        ][尺碼][數量][   金額]")
      << r32 << QStringLiteral("[件數]") << QStringLiteral("[合計]") << QStringLiteral("[銀聯]")
      << QStringLiteral("[現金]") << QStringLiteral("[找零]") << QStringLiteral("[日期]")
      << QStringLiteral("  謝謝惠顧 電話:02-2765-4321");
    // 3
    l << QStringLiteral("            樣品服飾 台中店") << QStringLiteral("[單號]   [機號]")
      << QStringLiteral("[收銀]   營業員:[營業員]")
      << QStringLiteral("品名              顏色 尺碼 數量    金額") << r40
      << QStringLiteral("[品名            ][顏色][尺碼][數量][   金額]") << QString()
      << r40 << QStringLiteral("[件數]    [合計]") << QStringLiteral("[現金]    [銀聯]")
      << QStringLiteral("[找零]") << QStringLiteral("[原價]    [共優惠]")
      << QStringLiteral("         謝謝惠顧 歡迎再來") << QStringLiteral("[日期]")
      << QStringLiteral("電話:04-2233-4455");
    // 4
    l << QStringLiteral("            樣品服飾 高雄店") << QStringLiteral("[單號]   [機號]")
      << QStringLiteral("[收銀]") << QStringLiteral("條碼/品名           數量  單價    金額") << r40
      << QStringLiteral("[品名                ][顏色][尺碼]")
      << QStringLiteral("[條碼              ][數量][單價  ][   金額]")
      << r40 << QStringLiteral("[件數]    [合計]") << QStringLiteral("[現金券]  [儲值卡]")
      << QStringLiteral("[現金]    [銀聯]") << QStringLiteral("[找零]")
      << QStringLiteral("         謝謝惠顧 歡迎再來") << QStringLiteral("[日期]")
      << QStringLiteral("電話:07-3344-5566");
    // 5 (32 characters, member lines)
    l << QStringLiteral("       樣品服飾 會員店") << QStringLiteral("[單號]") << QStringLiteral("[收銀] [機號]")
      << QStringLiteral("品名          數量  單價   金額") << QStringLiteral("      會員消費 積分累計")
      << QStringLiteral("[品名        ][數量][單價][   金額]") << QString()
      << QStringLiteral("[件數]") << QStringLiteral("[合計]") << QStringLiteral("[現金]")
      << QStringLiteral("[找零]") << QStringLiteral("[共優惠]") << QStringLiteral("   謝謝惠顧 歡迎再來")
      << QStringLiteral("[日期]") << QStringLiteral("電話:02-2888-9999");
    // 6 (40 characters, member lines)
    l << QStringLiteral("           樣品服飾 會員旗艦店") << QStringLiteral("[單號]   [機號]")
      << QStringLiteral("[收銀]   營業員:[營業員]")
      << QStringLiteral("品名              尺碼 數量  單價    金額")
      << QStringLiteral("          會員消費 積分累計")
      << QStringLiteral("[品名            ][尺碼][數量][單價][   金額]") << QString()
      << QStringLiteral("[件數]    [合計]") << QStringLiteral("[現金]    [銀聯]")
      << QStringLiteral("[找零]") << QStringLiteral("[原價]    [共優惠]")
      << QStringLiteral("         謝謝惠顧 歡迎再來") << QStringLiteral("[日期]")
      << QStringLiteral("電話:02-2999-8888") << QString();
    return l;
}

// A missing or unreadable file gives an empty template and no error. The bytes are read unchanged,
// CRLF included, and decoded from code page 950.
QString readTemplateFile(const QString &folder, const QString &name)
{
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return fromCp950(f.readAll());
}

// Opened without QIODevice::Text, so the CRLF already in the text is not altered. An empty
// template writes 0 bytes and still counts as success, hence the test for >= 0.
bool writeTemplateFile(const QString &folder, const QString &name, const QString &text)
{
    QFile f(QDir(folder).filePath(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(toCp950(text)) >= 0;
}

// The file names must match those in read() and btn_okClick(). The texts keep their CRLF here,
// unlike in the editors.
void loadTemplates(PosDevices &devices, const QString &folder)
{
    devices.templateTop = readTemplateFile(folder, QStringLiteral("POSTOP"));
    devices.templateDetail = readTemplateFile(folder, QStringLiteral("POSDE"));
    devices.templateEnd = readTemplateFile(folder, QStringLiteral("POSEND"));
}

// build() must come first, because read() fills the widgets it creates. read() also writes to the
// settings file and sets the devices' decimals, so opening the dialog already has effects.
TS004::TS004(const QString &programFolder, TFrm_Sys_Global &global, PosDevices &devices,
             QWidget *parent)
    : QDialog(parent), m_folder(programFolder), m_global(global), m_devices(devices)
{
    setObjectName(QStringLiteral("TS004"));
    setWindowTitle(QStringLiteral("POS終端設置"));
    build();
    read();
}

// The hook is looked at for each message, so it can be set after the constructor has run, as
// TillServices::terminalSettings() does.
void TS004::say(const QString &text, int kind)
{
    if (showMessage)
        showMessage(text, kind);
    else
        DISPINFO(text, kind);
}

int TS004::exec(QDialog &d) { return runDialog ? runDialog(d) : d.exec(); }

// Only creates and connects the widgets; their values come from read(). The object names repeat
// the member names, so a field can be found with findChild().
void TS004::build()
{
    auto *tabs = new QTabWidget(this);
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // Screen and tenders.
    auto *general = new QWidget;
    auto *gf = new QFormLayout(general);
    STR1 = new QLineEdit;
    LOGO = new QLineEdit;
    LogoPreview = new QLabel;
    LogoPreview->setFixedSize(150, 60);
    LogoPreview->setFrameShape(QFrame::Box);
    // A QLabel has no clicked signal, so eventFilter() watches the preview for mouse presses.
    LogoPreview->installEventFilter(this);
    auto *logoButton = new QPushButton(QStringLiteral("選擇LOGO"));
    // choosePng, when set, stands in for the file dialog. An empty answer means cancelled and
    // keeps the present logo.
    connect(logoButton, &QPushButton::clicked, this, [this] {
        const QString f = choosePng ? choosePng()
                                    : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                   QStringLiteral("*.png"));
        if (!f.isEmpty())
            chooseLogo(f);
    });
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(LOGO);
    logoRow->addWidget(logoButton);
    logoRow->addWidget(LogoPreview);
    gf->addRow(QStringLiteral("窗口標語"), named(STR1, "STR1"));
    gf->addRow(QStringLiteral("LOGO"), logoRow);
    FF1 = new QCheckBox(QStringLiteral("抹零"));
    FF2 = new QCheckBox(QStringLiteral("現金券"));
    FF3 = new QCheckBox(QStringLiteral("儲值卡"));
    FF4 = new QCheckBox(QStringLiteral("銀聯"));
    auto *tenders = new QHBoxLayout;
    for (QCheckBox *c : {FF1, FF2, FF3, FF4})
        tenders->addWidget(c);
    gf->addRow(QStringLiteral("收款方式"), tenders);
    // The index is used as the number of decimals, so entries 0, 1 and 2 must stay in this order.
    chkparam19 = new QComboBox;
    chkparam19->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    // Saved as index + 1, so the three rules are 1 to 3 in the file and in DeviceSettings.
    chkparam20 = new QComboBox;
    chkparam20->addItems({QStringLiteral("四舍五入"), QStringLiteral("直接進位"), QStringLiteral("直接抹去")});
    // Entry 0 is no key and entry n is Fn, the same numbering that hotKeyOf() takes.
    MINKEY = new QComboBox;
    MINKEY->addItem(QStringLiteral("無"));
    for (int i = 1; i <= 11; ++i)
        MINKEY->addItem(QStringLiteral("F%1").arg(i));
    gf->addRow(QStringLiteral("金額小數位"), named(chkparam19, "chkparam19"));
    gf->addRow(QStringLiteral("金額處理"), named(chkparam20, "chkparam20"));
    gf->addRow(QStringLiteral("最小化熱鍵"), named(MINKEY, "MINKEY"));
    OT1 = new QCheckBox(QStringLiteral("登錄即下載脫機數據(網絡版有效)"));
    OT2 = new QCheckBox(QStringLiteral("找零不可大於100"));
    OT3 = new QCheckBox(QStringLiteral("隱藏Fenmar軟件的LOGO"));
    gf->addRow(OT1);
    gf->addRow(OT2);
    gf->addRow(OT3);
    // The ranges also guard loading, as setValue() pulls a stored number outside them to the
    // nearest end: a stored NUM3 of 1 becomes 3.
    auto spin = [](int lo, int hi) {
        auto *s = new QSpinBox;
        s->setRange(lo, hi);
        return s;
    };
    NUM2 = spin(0, 365);
    NUM3 = spin(3, 10);
    FHCDB = spin(7, 30);
    FHCXS = spin(7, 30);
    gf->addRow(QStringLiteral("鎖屏時間(分鐘)"), NUM2);
    gf->addRow(QStringLiteral("離線判斷時間(秒)"), NUM3);
    gf->addRow(QStringLiteral("交班記錄保留天數"), FHCDB);
    gf->addRow(QStringLiteral("銷售記錄保留天數"), FHCXS);
    tabs->addTab(general, QStringLiteral("常規"));

    // Devices.
    auto *devicesTab = new QWidget;
    auto *df = new QFormLayout(devicesTab);
    CHK1 = new QCheckBox(QStringLiteral("啟用打印機"));
    // Radio buttons under one parent are exclusive by default, so these two switch each other off.
    // Another radio button on this tab would join them unless it had a button group of its own.
    CHK31 = new QRadioButton(QStringLiteral("無驅"));
    CHK32 = new QRadioButton(QStringLiteral("有驅動"));
    CHK36 = new QCheckBox(QStringLiteral("進入繫統即把打印開關置為開"));
    CHK33 = new QCheckBox(QStringLiteral("結算時打印"));
    CHK34 = new QCheckBox(QStringLiteral("邊掃描邊打印"));
    CHK35 = new QCheckBox(QStringLiteral("上單打印完後即打印下單標題"));
    // These three are not laid out; they just carry their stored values from read() to write().
    for (QCheckBox *c : {CHK33, CHK34, CHK35})
        c->hide();
    auto *printRow = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{CHK1, CHK31, CHK32, CHK36})
        printRow->addWidget(w);
    df->addRow(printRow);
    cmb1 = new QComboBox;
    cmb1->setEditable(true);
    cmb1->addItems(kPorts);
    cmb2 = digitCombo(this, {QStringLiteral("2400"), QStringLiteral("3600"), QStringLiteral("9600"),
                             QStringLiteral("19200")});
    cmb5 = digitCombo(this, {QString(), QStringLiteral("27,105"), QStringLiteral("27,100,51"),
                             QStringLiteral("29,86,1,0"), QStringLiteral("29,86,0")});
    // With a floor of 0.1 the delay cannot be zero once it has passed through this field.
    NUM1 = new QDoubleSpinBox;
    NUM1->setRange(0.1, 3);
    NUM1->setDecimals(1);
    NUM1->setSingleStep(0.1);
    // A spin box in spite of its name, so read() and write() treat cmb6 as a number, unlike the
    // text of the combos.
    cmb6 = spin(40, 300);
    font_title = spin(8, 20);
    font_d = spin(8, 15);
    PRINTER = new QLineEdit;
    df->addRow(QStringLiteral("打印端口"), named(cmb1, "cmb1"));
    df->addRow(QStringLiteral("波特率"), named(cmb2, "cmb2"));
    df->addRow(QStringLiteral("切紙指令"), named(cmb5, "cmb5"));
    df->addRow(QStringLiteral("打印延時(秒)"), NUM1);
    df->addRow(QStringLiteral("紙寬(mm)"), named(cmb6, "cmb6"));
    df->addRow(QStringLiteral("標題字號"), font_title);
    df->addRow(QStringLiteral("明細字號"), font_d);
    df->addRow(QStringLiteral("驅動打印機"), PRINTER);
    CHK2 = new QCheckBox(QStringLiteral("啟用顧顯"));
    cmb3 = new QComboBox;
    cmb3->setEditable(true);
    cmb3->addItems(kPorts);
    cmb4 = digitCombo(this, {QStringLiteral("2400"), QStringLiteral("3600"), QStringLiteral("9600"),
                             QStringLiteral("19200")});
    df->addRow(CHK2);
    df->addRow(QStringLiteral("顧顯端口"), named(cmb3, "cmb3"));
    df->addRow(QStringLiteral("顧顯波特率"), named(cmb4, "cmb4"));
    CHK3 = new QCheckBox(QStringLiteral("啟用錢箱"));
    // The index is the drawer mode: 0 for a drawer on the display, 1 for one on the printer.
    // deviceTest() chooses the port to open by it.
    cmb7 = new QComboBox;
    cmb7->addItems({QStringLiteral("接顧顯"), QStringLiteral("接打印機")});
    cmb8 = digitCombo(this, {QStringLiteral("2,77"), QStringLiteral("221"), QStringLiteral("27,112,0,60,255"),
                             QStringLiteral("27,112,0,128,128"), QStringLiteral("7"), QStringLiteral("7,28")});
    df->addRow(CHK3);
    df->addRow(QStringLiteral("錢箱連接"), named(cmb7, "cmb7"));
    df->addRow(QStringLiteral("錢箱指令"), named(cmb8, "cmb8"));
    auto *tests = new QHBoxLayout;
    const QStringList testNames{QStringLiteral("測試打印"), QStringLiteral("預覽小票"),
                                QStringLiteral("測試顧顯"), QStringLiteral("測試錢箱")};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(testNames.at(i));
        // i is captured by value, so each button keeps its own tag: 1 print, 2 preview, 3 display,
        // 4 drawer.
        connect(b, &QPushButton::clicked, this, [this, i] { deviceTest(i + 1); });
        tests->addWidget(b);
    }
    df->addRow(tests);
    tabs->addTab(devicesTab, QStringLiteral("設備"));

    // Templates.
    auto *tpl = new QWidget;
    auto *tl = new QGridLayout(tpl);
    MemoTop = new QPlainTextEdit;
    MemoDetail = new QPlainTextEdit;
    MemoEnd = new QPlainTextEdit;
    for (QPlainTextEdit *m : {MemoTop, MemoDetail, MemoEnd}) {
        // Template fields are placed by character columns, so they need a fixed-width font and no
        // wrapping to be lined up.
        QFont f(QStringLiteral("Noto Sans Mono CJK TC"));
        f.setStyleHint(QFont::Monospace);
        m->setFont(f);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    tl->addWidget(new QLabel(QStringLiteral("小票頭")), 0, 0);
    tl->addWidget(MemoTop, 1, 0);
    tl->addWidget(new QLabel(QStringLiteral("明細")), 2, 0);
    tl->addWidget(MemoDetail, 3, 0);
    tl->addWidget(new QLabel(QStringLiteral("小票尾")), 4, 0);
    tl->addWidget(MemoEnd, 5, 0);
    auto *tb = new QVBoxLayout;
    // The slots passed in capture only this; the locals that button itself refers to are gone once
    // build() returns.
    auto button = [&](const QString &text, auto slot) {
        auto *b = new QPushButton(text);
        connect(b, &QPushButton::clicked, this, slot);
        tb->addWidget(b);
    };
    button(QStringLiteral("從軟件自帶"), [this] { chooseSample(); });
    button(QStringLiteral("<<-上下調換"), [this] { swapDetail(); });
    button(QStringLiteral("從其他收銀機上傳的模板"), [this] { fromOtherTerminal(); });
    button(QStringLiteral("保存模板到服務器"), [this] { saveToServer(); });
    tb->addStretch();
    tl->addLayout(tb, 1, 1, 5, 1);
    tabs->addTab(tpl, QStringLiteral("小票模板"));

    btn_ok = new QPushButton(QStringLiteral("確定"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    // OK goes to btn_okClick() and not straight to accept(), because a port clash has to keep the
    // dialog open.
    connect(btn_ok, &QPushButton::clicked, this, [this] { btn_okClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    resize(720, 600);
}

// Missing keys fall back to defaults and numbers out of range are pulled back into it. write() is
// the counterpart, so a key added to one belongs in the other.
void TS004::read()
{
    MemoTop->setPlainText(memoText(readTemplateFile(m_folder, QStringLiteral("POSTOP"))));
    MemoEnd->setPlainText(memoText(readTemplateFile(m_folder, QStringLiteral("POSEND"))));
    MemoDetail->setPlainText(memoText(readTemplateFile(m_folder, QStringLiteral("POSDE"))));
    IniFile ini(settingsPath(m_folder));
    const QString s = QStringLiteral("POS");
    auto flag = [&](QCheckBox *c, const char *key, bool def) {
        c->setChecked(ini.readBool(s, QLatin1String(key), def));
    };
    // A missing key leaves the first entry showing, while a key with an empty value clears the
    // box. These combos are editable, so a value that is not in the list shows as well.
    auto combo = [&](QComboBox *c, const char *key) {
        if (ini.valueExists(s, QLatin1String(key)))
            c->setCurrentText(ini.readString(s, QLatin1String(key)));
    };
    // Reads by way of double, so 12 and 12.0 both give 12 and 12.7 is cut to 12. A missing key or
    // text that is not a number gives the default.
    auto number = [&](QSpinBox *b, const char *key, int def) {
        const QString t = ini.readString(s, QLatin1String(key));
        bool ok = false;
        const double v = t.toDouble(&ok);
        b->setValue(ok ? int(v) : def);
    };
    STR1->setText(ini.readString(s, QStringLiteral("STR1"), QStringLiteral("[點擊這里填寫公司名稱]歡迎您!")));
    LOGO->setText(ini.readString(s, QStringLiteral("LOGO")));
    // A picture that does not load leaves the preview blank but keeps the path, so OK writes it
    // back unchanged.
    QPixmap logo;
    if (!LOGO->text().isEmpty() && logo.load(LOGO->text()))
        LogoPreview->setPixmap(logo.scaled(150, 60, Qt::KeepAspectRatio));
    flag(FF1, "FF1", true);
    flag(FF2, "FF2", true);
    flag(FF3, "FF3", true);
    flag(FF4, "FF4", true);
    chkparam19->setCurrentIndex(qBound(0, ini.readInteger(s, QStringLiteral("chkparam19"), 0), 2));
    // The file counts from 1 and the list from 0: a stored 3 selects entry 2, and a stored 0 is
    // first raised to 1 and selects entry 0.
    chkparam20->setCurrentIndex(qBound(1, ini.readInteger(s, QStringLiteral("chkparam20"), 1), 3) - 1);
    MINKEY->setCurrentIndex(qBound(0, ini.readInteger(s, QStringLiteral("MINKEY"), 0), 11));
    flag(OT1, "OT1", false);
    flag(OT2, "OT2", true);
    flag(OT3, "OT3", false);
    number(NUM2, "NUM2", 0);
    number(NUM3, "NUM3", 3);
    number(FHCDB, "FHCDB", 30);
    number(FHCXS, "FHCXS", 30);
    flag(CHK1, "CHK1", false);
    // The driver key wins when both are set. If neither button ends up checked CHK31 is, so one of
    // the two is on and dialogDevices() can go by CHK32 alone.
    const bool driver = ini.readBool(s, QStringLiteral("CHK32"), false);
    CHK32->setChecked(driver);
    CHK31->setChecked(!driver && ini.readBool(s, QStringLiteral("CHK31"), true));
    if (!CHK31->isChecked() && !CHK32->isChecked())
        CHK31->setChecked(true);
    flag(CHK36, "CHK36", false);
    flag(CHK33, "CHK33", true);
    flag(CHK34, "CHK34", false);
    flag(CHK35, "CHK35", false);
    combo(cmb1, "cmb1");
    combo(cmb2, "cmb2");
    combo(cmb5, "cmb5");
    {
        // Not read through number(), which would cut 0.3 down to 0.
        bool ok = false;
        const double d = ini.readString(s, QStringLiteral("NUM1")).toDouble(&ok);
        NUM1->setValue(ok ? d : 0.3);
    }
    number(cmb6, "cmb6", 59);
    number(font_title, "font_title", 12);
    number(font_d, "font_d", 10);
    PRINTER->setText(ini.readString(s, QStringLiteral("PRINTER")));
    flag(CHK2, "CHK2", false);
    combo(cmb3, "cmb3");
    combo(cmb4, "cmb4");
    flag(CHK3, "CHK3", false);
    cmb7->setCurrentIndex(qBound(0, ini.readInteger(s, QStringLiteral("cmb7"), 0), 1));
    combo(cmb8, "cmb8");
    // The hidden options are written back as they stand.
    ini.writeBool(s, QStringLiteral("CHK33"), CHK33->isChecked());
    ini.writeBool(s, QStringLiteral("CHK34"), CHK34->isChecked());
    ini.writeBool(s, QStringLiteral("CHK35"), CHK35->isChecked());
    m_devices.settings.decimals = chkparam19->currentIndex();
}

// Call this before showing the dialog: the terminal names the row that saveToServer() updates, and
// the rows are what the test receipt prints.
void TS004::OpenTerminalSettings(const QString &terminal, const QVector<ReceiptLine> &gridRows)
{
    m_terminal = terminal;
    m_rows = gridRows;
}

QString TS004::templateTop() const { return fileText(MemoTop->toPlainText()); }
QString TS004::templateDetail() const { return fileText(MemoDetail->toPlainText()); }
QString TS004::templateEnd() const { return fileText(MemoEnd->toPlainText()); }

// Starts from the settings in force, so a field that has no widget here keeps its value. It
// changes nothing itself. The port texts are trimmed because they can be typed, and a stray space
// would hide a clash in btn_okClick().
DeviceSettings TS004::dialogDevices() const
{
    DeviceSettings d = m_devices.settings;
    d.printerOn = CHK1->isChecked();
    d.driver = CHK32->isChecked();
    d.printerPort = cmb1->currentText().trimmed();
    d.printerBaud = cmb2->currentText().trimmed();
    d.paperWidth = cmb6->value();
    d.fontTitle = font_title->value();
    d.fontDetail = font_d->value();
    d.decimals = chkparam19->currentIndex();
    d.roundingRule = chkparam20->currentIndex() + 1;
    d.printDelay = NUM1->value();
    d.displayOn = CHK2->isChecked();
    d.displayPort = cmb3->currentText().trimmed();
    d.displayBaud = cmb4->currentText().trimmed();
    d.drawerOn = CHK3->isChecked();
    d.drawerMode = cmb7->currentIndex();
    d.drawerCommand = cmb8->currentText().trimmed();
    d.printerName = PRINTER->text().trimmed();
    return d;
}

// Saves the settings only; the templates have files of their own. The values take the form read()
// expects, such as chkparam20 as index + 1.
void TS004::write()
{
    IniFile ini(settingsPath(m_folder));
    const QString s = QStringLiteral("POS");
    auto text = [&](const char *key, const QString &v) { ini.writeString(s, QLatin1String(key), v); };
    auto flag = [&](const char *key, QCheckBox *c) { ini.writeBool(s, QLatin1String(key), c->isChecked()); };
    text("STR1", STR1->text());
    text("LOGO", LOGO->text());
    flag("FF1", FF1);
    flag("FF2", FF2);
    flag("FF3", FF3);
    flag("FF4", FF4);
    ini.writeInteger(s, QStringLiteral("chkparam19"), chkparam19->currentIndex());
    ini.writeInteger(s, QStringLiteral("chkparam20"), chkparam20->currentIndex() + 1);
    ini.writeInteger(s, QStringLiteral("MINKEY"), MINKEY->currentIndex());
    flag("OT1", OT1);
    flag("OT2", OT2);
    flag("OT3", OT3);
    ini.writeInteger(s, QStringLiteral("NUM2"), NUM2->value());
    ini.writeInteger(s, QStringLiteral("NUM3"), NUM3->value());
    ini.writeInteger(s, QStringLiteral("FHCDB"), FHCDB->value());
    ini.writeInteger(s, QStringLiteral("FHCXS"), FHCXS->value());
    flag("CHK1", CHK1);
    ini.writeBool(s, QStringLiteral("CHK31"), CHK31->isChecked());
    ini.writeBool(s, QStringLiteral("CHK32"), CHK32->isChecked());
    flag("CHK36", CHK36);
    flag("CHK33", CHK33);
    flag("CHK34", CHK34);
    flag("CHK35", CHK35);
    text("cmb1", cmb1->currentText().trimmed());
    text("cmb2", cmb2->currentText().trimmed());
    text("cmb5", cmb5->currentText().trimmed());
    text("NUM1", QString::number(NUM1->value()));
    ini.writeInteger(s, QStringLiteral("cmb6"), cmb6->value());
    text("font_title", QString::number(double(font_title->value())));
    ini.writeInteger(s, QStringLiteral("font_d"), font_d->value());
    text("PRINTER", PRINTER->text().trimmed());
    flag("CHK2", CHK2);
    text("cmb3", cmb3->currentText().trimmed());
    text("cmb4", cmb4->currentText().trimmed());
    flag("CHK3", CHK3);
    ini.writeInteger(s, QStringLiteral("cmb7"), cmb7->currentIndex());
    text("cmb8", cmb8->currentText().trimmed());
}

// Returns false, with nothing saved and the dialog still open, when printer and display would
// share a port. Otherwise the files are written before accept(), because
// TillServices::terminalSettings() reads the settings again once the dialog is accepted.
bool TS004::btn_okClick()
{
    const DeviceSettings d = dialogDevices();
    // A clash needs both devices on and a printer without a driver. Case is ignored, so COM1 and
    // com1 are the same port.
    if (d.printerOn && !d.driver && d.displayOn
        && d.printerPort.compare(d.displayPort, Qt::CaseInsensitive) == 0) {
        say(QStringLiteral("打印機端口不能和顧顯的端口相同:") + d.printerPort, 5);
        return false;
    }
    // The devices get the new texts at once, so the next receipt uses them without a restart.
    m_devices.templateTop = templateTop();
    m_devices.templateEnd = templateEnd();
    m_devices.templateDetail = templateDetail();
    writeTemplateFile(m_folder, QStringLiteral("POSTOP"), m_devices.templateTop);
    writeTemplateFile(m_folder, QStringLiteral("POSEND"), m_devices.templateEnd);
    writeTemplateFile(m_folder, QStringLiteral("POSDE"), m_devices.templateDetail);
    write();
    m_devices.settings = d;
    accept();
    return true;
}

// True means that the test may go on, not that a port was opened: a printer with a driver and
// ports such as LPT1 are not opened here. Only a COM port that fails gives a message and false.
bool TS004::openTestPort(bool printer)
{
    const DeviceSettings d = dialogDevices();
    const QString port = printer ? d.printerPort : d.displayPort;
    if (printer && d.driver)
        return true;
    // An LPT port is turned away by its first letter, whatever serialNumber() makes of its digit.
    const int n = PosDevices::serialNumber(port);
    if (!port.startsWith(QLatin1Char('C'), Qt::CaseInsensitive) || n == 0)
        return true;
    // The port is set up again with the baud rate in the dialog, which may differ from the one in
    // force. A blank rate goes in as 0.
    m_devices.com_rest();
    if (m_devices.com_init(n, (printer ? d.printerBaud : d.displayBaud).toInt()))
        return true;
    say((printer ? QStringLiteral("初始化 打印機端口:【") : QStringLiteral("初始化 顧顯端口:【")) + port
            + QStringLiteral("】失敗!請確認本機是否配備此端口"),
        5);
    return false;
}

// The port needed is opened first: the printer's for tag 1, the display's for 3, and for 4 the one
// that drawerMode names. The preview, tag 2, needs none. When opening fails, openTestPort() has
// already told the user.
void TS004::deviceTest(int tag)
{
    const DeviceSettings d = dialogDevices();
    const bool drawerOnPrinter = d.drawerMode == 1;
    if ((tag == 1 || (tag == 4 && drawerOnPrinter)) && !openTestPort(true))
        return;
    if ((tag == 3 || (tag == 4 && !drawerOnPrinter)) && !openTestPort(false))
        return;
    // The test runs with the dialog's values; the devices keep theirs.
    const DeviceSettings kept = m_devices.settings;
    m_devices.settings = d;
    if (tag == 1 || tag == 2) {
        // The lines of the open bill are preferred; the made-up items serve only when there are
        // none.
        QVector<ReceiptLine> lines = m_rows;
        if (lines.isEmpty()) {
            Dataset ds;
            QStringList rows;
            const char *names[] = {"純棉T恤", "牛仔長褲", "休閒襯衫", "針織外套", "運動短褲", "羊毛圍巾", "帆布鞋"};
            // Item i gets the number i + 1 and the price 99 + 10 x i, so the third is A003 at 119.
            // The amount equals the price because the quantity is 1.
            for (int i = 0; i < 7; ++i)
                rows << QStringLiteral("SELECT 'A00%1' AS wl_id, 'L' AS wl_gg, '黑' AS dw_name, "
                                       "'69000000000%1' AS tm, '%2' AS WL_NAME, 1 AS SL, %3 AS SJ, "
                                       "%3 AS Smoney, 1 AS zk, '' AS note")
                            .arg(i + 1)
                            .arg(QString::fromUtf8(names[i]))
                            .arg(99 + i * 10);
            // The union is wrapped in a subquery so that ORDER BY sorts all seven items by name.
            // If the query fails the receipt is still printed, only without lines.
            const QString sql = QStringLiteral("SELECT * FROM (") + rows.join(QStringLiteral(" UNION ALL "))
                                + QStringLiteral(") S ORDER BY WL_NAME");
            if (m_global.OpenDualSql(ds, sql, false))
                for (int r = 0; r < ds.rowCount(); ++r) {
                    // Fields are fetched by name but appended by position, in the order of
                    // ReceiptLine's members.
                    auto v = [&](const char *f) { return ds.value(r, QString::fromLatin1(f)).toString(); };
                    lines.append({v("tm"), v("wl_id"), v("WL_NAME"), v("dw_name"), v("wl_gg"), v("SL"),
                                  v("SJ"), v("Smoney"), v("zk"), v("note")});
                }
        }
        // These figures are fixed and not worked out from the lines; they only give the template's
        // fields something to show.
        ReceiptArgs a;
        a.lines = lines;
        a.total = QStringLiteral("999.9");
        a.rounding = QStringLiteral("1000");
        a.voucher = QStringLiteral("0.9");
        a.storedValue = QStringLiteral("10");
        a.bankCard = QStringLiteral("1000");
        a.cash = QStringLiteral("0.9");
        a.change = QStringLiteral("10");
        // Taken from the editors and not from the devices, so a template can be tried before it is
        // saved.
        a.top = templateTop();
        a.end = templateEnd();
        a.detail = templateDetail();
        a.billNo = QStringLiteral("XXXXXXXXXXX");
        a.date = QStringLiteral("2000-01-01 00:00:01");
        a.terminal = QStringLiteral("00");
        a.cashier = QStringLiteral("0000");
        a.salesperson = QStringLiteral("8888");
        a.port = d.printerPort;
        a.paperWidth = d.paperWidth;
        a.driver = d.driver;
        a.preview = tag == 2;
        a.fontTitle = d.fontTitle;
        a.fontDetail = d.fontDetail;
        a.decimals = d.decimals;
        a.points = a.billPoints = a.tagTotal = a.discount = QStringLiteral("0");
        m_devices.PrintReceipt(a);
    } else if (tag == 3) {
        const QString port = d.displayPort;
        m_devices.ShowOnCustomerDisplay(QStringLiteral("1"), QStringLiteral("111111.11"), port);
        m_devices.ShowOnCustomerDisplay(QStringLiteral("2"), QStringLiteral("222222.22"), port);
        m_devices.ShowOnCustomerDisplay(QStringLiteral("3"), QStringLiteral("333333.33"), port);
        m_devices.ShowOnCustomerDisplay(QStringLiteral("4"), QStringLiteral("888888.88"), port);
    } else if (tag == 4) {
        m_devices.OpenCashDrawer(d.printerPort, d.displayPort, d.drawerCommand, d.drawerMode, true);
    }
    // Undoes the swap above. A return placed between the two would leave unsaved values in the
    // devices.
    m_devices.settings = kept;
}

// Cuts the 15 lines into header 0 to 4, detail 5 and 6 and footer 7 to 14, and fills the editors;
// nothing is saved before OK. An index outside 0 to 5, such as the -1 of a cancelled choice,
// changes nothing.
void TS004::applySample(int index)
{
    const QStringList all = sampleTemplateLines();
    if (index < 0 || index > 5)
        return;
    QStringList l = all.mid(index * 15, 15);
    for (QString &line : l)
        line = rstrip(line);
    MemoTop->setPlainText(l.mid(0, 5).join(QLatin1Char('\n')));
    // A blank second detail line is dropped, so the detail template holds one line or two.
    QStringList detail{l.at(5)};
    if (!l.at(6).isEmpty())
        detail << l.at(6);
    MemoDetail->setPlainText(detail.join(QLatin1Char('\n')));
    QStringList footer = l.mid(7, 8);
    // The sample with index 5 ends in a blank line; removing it leaves a footer of seven lines.
    while (!footer.isEmpty() && footer.last().isEmpty())
        footer.removeLast();
    // The two member samples have neither a dashed rule above the footer nor member fields, so
    // both are added here. For index 4 the footer starts with 32 dashes, [件數], [會員卡], [本單積分],
    // [累計積分], [合計]. Inserting at 2, 3 and 4 in rising order keeps the three fields together.
    if (index == 4 || index == 5) {
        footer.prepend(QString(index == 4 ? 32 : 40, QLatin1Char('-')));
        footer.insert(2, QStringLiteral("[會員卡]"));
        footer.insert(3, QStringLiteral("[本單積分]"));
        footer.insert(4, QStringLiteral("[累計積分]"));
    }
    MemoEnd->setPlainText(footer.join(QLatin1Char('\n')));
    // For index 0 the width becomes 58 with a driver and 48 without. Switching between the two
    // afterwards does not adjust it, so the way of printing should be chosen before the sample.
    const bool narrow = index < 2;
    cmb6->setValue(CHK32->isChecked() ? (narrow ? 58 : 80) : (narrow ? 48 : 59));
}

// The picker shows the raw 15 lines of each sample; trimming and the member fields come later, in
// applySample().
void TS004::chooseSample()
{
    const QStringList all = sampleTemplateLines();
    QStringList samples;
    for (int i = 0; i < 6; ++i)
        samples << all.mid(i * 15, 15).join(QLatin1Char('\n'));
    int chosen = -1;
    if (pickSample) {
        chosen = pickSample(samples);
    } else {
        SamplePicker picker(samples, this);
        if (exec(picker) == QDialog::Accepted)
            chosen = picker.chosen;
    }
    applySample(chosen);
}

// Works only on exactly two lines. One trailing line break is forgiven: A, B and a blank last line
// become B, A, while a single line or three lines stay as they are.
void TS004::swapDetail()
{
    QStringList lines = MemoDetail->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != 2)
        return;
    MemoDetail->setPlainText(lines.at(1) + QLatin1Char('\n') + lines.at(0));
}

// Copies another terminal's templates and print sizes from the server into the widgets; the files
// here change only on OK. Columns are read by position, so the SELECT list and the numbers 2 to 7
// below belong together.
void TS004::fromOtherTerminal()
{
    if (TFrm_Sys_Global::isOffline()) {
        say(QStringLiteral("系統為離線狀態不可使用該功能!"), 5);
        return;
    }
    Dataset rows;
    if (!m_global.OpenDualSql(rows, QStringLiteral("SELECT ZD_ID, ZD_NAME, POSTOP, POSDE, POSEND, "
                                                   "POSSIZE, POSFont1,POSFont2 FROM D701"),
                              false))
        return;
    int chosen = -1;
    if (pickTerminal) {
        chosen = pickTerminal(rows);
    } else {
        TerminalPicker picker(rows, this);
        if (exec(picker) == QDialog::Accepted)
            chosen = picker.chosen;
    }
    // Catches the -1 of a cancelled choice and a row from pickTerminal that is past the end.
    if (chosen < 0 || chosen >= rows.rowCount())
        return;
    MemoTop->setPlainText(memoText(rows.value(chosen, 2).toString()));
    MemoDetail->setPlainText(memoText(rows.value(chosen, 3).toString()));
    MemoEnd->setPlainText(memoText(rows.value(chosen, 4).toString()));
    bool ok = false;
    // A size that is blank or not a number leaves its widget as it was. The two font sizes go
    // through double, so 12.0 is accepted for them.
    int v = rows.value(chosen, 5).toString().toInt(&ok);
    if (ok)
        cmb6->setValue(v);
    v = int(rows.value(chosen, 6).toString().toDouble(&ok));
    if (ok)
        font_title->setValue(v);
    v = int(rows.value(chosen, 7).toString().toDouble(&ok));
    if (ok)
        font_d->setValue(v);
}

// Stores what the editors show now, saved here or not, in this terminal's row of D701; the local
// files are not touched. It is an UPDATE, so the row has to exist, and OpenTerminalSettings() must
// have set m_terminal.
void TS004::saveToServer()
{
    if (TFrm_Sys_Global::isOffline()) {
        say(QStringLiteral("系統為離線狀態不可使用該功能!"), 5);
        return;
    }
    const QString sql = QStringLiteral("update d701 SET POSTOP =") + quoted(templateTop())
                        + QStringLiteral(",POSDE=") + quoted(templateDetail())
                        + QStringLiteral(",POSEND=") + quoted(templateEnd())
                        + QStringLiteral(",POSSIZE=") + quoted(QString::number(cmb6->value()))
                        + QStringLiteral(",POSFont1=") + quoted(QString::number(font_title->value()))
                        + QStringLiteral(",POSFont2=") + quoted(QString::number(font_d->value()))
                        + QStringLiteral(" where zd_id=") + quoted(m_terminal);
    // The answer is Y for success; anything else is shown to the user as it stands.
    lastSaveAnswer = m_global.ExecDualSql(QStringLiteral("711"), QString(), QString(), sql, 0, false,
                                          false, QStringLiteral("3"));
    if (lastSaveAnswer == QLatin1String("Y"))
        say(QStringLiteral("模板保存成功!"), 3);
    else
        say(lastSaveAnswer, 5);
}

// A press on the preview counts as handled even when the file choice is cancelled; other events go
// on to QDialog.
bool TS004::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LogoPreview && event->type() == QEvent::MouseButtonPress) {
        const QString f = choosePng ? choosePng()
                                    : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                   QStringLiteral("*.png"));
        if (!f.isEmpty())
            chooseLogo(f);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Relies on Qt's function key codes following one another: 1 gives Key_F1 and 11 gives Key_F1 +
// 10, which is Key_F11. Values outside 1 to 11 give 0, no key.
int hotKeyOf(int minkey) { return minkey >= 1 && minkey <= 11 ? Qt::Key_F1 + minkey - 1 : 0; }

// The path is taken even if the picture does not load, and the previous preview then stays.
// Proportions are kept, so a picture of 300 by 300 shows as 60 by 60. The path reaches the
// settings file only on OK.
void TS004::chooseLogo(const QString &file)
{
    LOGO->setText(file);
    QPixmap p;
    if (p.load(file))
        LogoPreview->setPixmap(p.scaled(150, 60, Qt::KeepAspectRatio));
}

} // namespace zarvo::pos

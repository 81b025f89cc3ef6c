/*
 * Builds the cashier window, keeps its display in step with the bill, and runs its log-in, idle
 * lock, closing and error handling. Labels and grid only show state: m_bill and the session hold
 * the data, and refreshBill carries them to the screen after a change. The window has two sets of
 * top and bottom bars, one for colour and one for black and white, and m_colour decides which
 * input line is live. After construction ShowLogin must succeed before session data is shown and
 * the idle timer starts. Payment summary and practice banner lie over the grid outside the layouts
 * and are positioned by code.
 */
#include "posmainform.h"

#include "billgrid.h"
#include "gridsettings.h"
#include "posdialogs.h"
#include "tillactions.h"

#include "pos/core/posapp.h"
#include "pos/core/poslocale.h"
#include "pos/core/poslog.h"

#include "common/dispinfo.h"
#include "common/frame.h"
#include "common/inifile.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QScrollBar>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zarvo::pos {

// Reads a colour as hexadecimal after a dollar sign or else as decimal. $00C08080 yields red 80,
// green 80 and blue C0, and decimal 255 is pure red.
QColor windowsColour(const QString &text, const QColor &fallback)
{
    QString t = text.trimmed();
    bool ok = false;
    uint value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toUInt(&ok, 16);
    else
        value = t.toUInt(&ok, 10);
    // An empty or malformed text ends here with the caller's default colour.
    if (!ok)
        return fallback;
    // The number holds blue in its high byte: $00BBGGRR.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The reverse of windowsColour, in the same byte order: red B3, green B3, blue D9 becomes
// $00D9B3B3. Two digits with leading zeros keep each byte in its place when the text is read back.
QString windowsColourText(const QColor &c)
{
    return QStringLiteral("$00%1%2%3")
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("$00"), QStringLiteral("$00"));
}

namespace {

// An empty entry stands for a ruled line; buildHelpPanel draws it and does not count it.
const QStringList &helpLines()
{
    static const QStringList lines = {
        QStringLiteral("F1  幫助   F7  練習"), QStringLiteral("F2  登出   F8  明細"),
        QStringLiteral("F3  查單   F9  重打"), QStringLiteral("F4  交班   F10 設置"),
        QStringLiteral("F5  同步   F11 改密"), QStringLiteral("F6 打印開關F12 主題"),
        QString(),
        QStringLiteral("[空格]    ：清空條碼"), QStringLiteral("[DEL ]    ：刪除一行"),
        QStringLiteral("[INS ]    ：清空"), QStringLiteral("[+ ] +數量：改數量"),
        QStringLiteral("[+-] +數量：退貨"), QStringLiteral("[++] +金額：改金額"),
        QStringLiteral("[--] +回車：積分換購"), QStringLiteral("[. ] +折扣：當前打折"),
        QStringLiteral("[..] +折扣：整單打折"), QStringLiteral("[* ] +號碼：會員卡號"),
        QStringLiteral("[*+] +回車：增加會員"), QStringLiteral("[**] +金額：會員充值"),
        QStringLiteral("[/ ] +號碼：營 業 員"), QStringLiteral("[//] +備注：備注信息"),
        QStringLiteral("[CTRL+D] 日期更改"), QStringLiteral("[HOME  ] 鎖  屏"),
        QStringLiteral("[END   ] 開錢箱"), QStringLiteral("[PgUp  ] 上一單"),
        QStringLiteral("[PgDn  ] 掛單/取單"), QStringLiteral("[SCR LK] 彩色/黑白"),
        QStringLiteral("[Pause ] 字體大小"), QStringLiteral("[CTRL+Q] 退出收銀繫統")};
    return lines;
}

QLabel *label(const QString &text, QWidget *parent, const QString &name = {})
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// The tag steers applyLayoutColours: 0 takes the panel colour in the colour layout and 1 does not,
// while in black and white both are painted unless excepted there. Filling the background is
// switched on because the palette colour set by fill would otherwise not be painted.
QWidget *panel(QWidget *parent, const QString &name, int tag = 0)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setProperty("tag", tag);
    w->setAutoFillBackground(true);
    return w;
}

// Without a valid text colour the text roles stay as they were, so a background can be changed
// alone.
void fill(QWidget *w, const QColor &background, const QColor &text = QColor())
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    if (text.isValid()) {
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Text, text);
    }
    w->setPalette(p);
}

// Font size and line height of the help panel by the screen height.
struct HelpFont {
    // The last value is the number of pixels taken off the help panel's normal width.
    int points, lineHeight, narrower;
};
// The limits belong to the smaller size: a height of 768 still gets 11 points, 769 gets 12.
HelpFont helpFontFor(int screenHeight)
{
    if (screenHeight <= 600)
        return {9, 14, 40};
    if (screenHeight <= 768)
        return {11, 20, 0};
    return {12, 22, 0};
}

} // namespace

// The order of steps matters here: the panels are built, then connected, then coloured, and only
// then is the bill shown. The window starts in the colour layout whatever the settings say.
TMainForm::TMainForm(PosApp &app, QWidget *parent) : QMainWindow(parent), m_app(app)
{
    setObjectName(QStringLiteral("MainForm"));
    // Input object and window share one bill, so what an entry changes in it is what refreshBill
    // displays.
    m_input = std::make_unique<TTillInput>(m_bill, m_app.session(), m_app.global());
    m_actions = std::make_unique<TillActions>();
    wireInputDialogs();
    m_panelColour = windowsColour(m_app.settings().panelColor, QColor(0x80, 0x80, 0xC0));
    m_highlightColour = windowsColour(m_app.settings().highlightColor, QColor(0xB3, 0xB3, 0xD9));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The central widget is not set yet at this point, so the bars are first made under the window
    // and move to the central widget as they are laid out.
    buildBars();
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    m_billArea = panel(central, QStringLiteral("BillArea"), 1);
    buildBillArea(m_billArea);
    // Must follow buildBillArea: the version label is made there, by buildInfoPanel, and the help
    // panel takes it over.
    buildHelpPanel();
    middle->addWidget(m_billArea, 1);
    middle->addWidget(Pnl_cli_3_B);
    outer->addWidget(Pnl_top);
    outer->addWidget(pnl_top_B);
    outer->addLayout(middle, 1);
    outer->addWidget(Pnl_bom);
    outer->addWidget(Pnl_bom_B);
    for (QWidget *w : {Pnl_top, pnl_top_B, Pnl_bom, Pnl_bom_B, Pnl_cli_3_B})
        w->setParent(central);
    setCentralWidget(central);

    LogView = new QTextEdit(this);
    LogView->hide();
    LockTimer = new QTimer(this);
    LockTimer->setInterval(1000);
    connect(LockTimer, &QTimer::timeout, this, &TMainForm::idleTick);
    connect(&m_app, &PosApp::onlineChanged, this, &TMainForm::setOnline);
    // The handler is global and holds this window's pointer, so closeEvent and the destructor both
    // clear it.
    ui::setUnhandledErrorHandler(
        [this](const QString &className, const QString &message) { AppException(className, message); });

    // With the filter installed, command keys are seen before the line edit or the grid can act on
    // them.
    for (QWidget *w : {static_cast<QWidget *>(TMCOLOR), static_cast<QWidget *>(TMBLACK),
                       static_cast<QWidget *>(DBGridEh)})
        w->installEventFilter(this);
    connect(TMCOLOR, &QLineEdit::textEdited, this, &TMainForm::typed);
    connect(TMBLACK, &QLineEdit::textEdited, this, &TMainForm::typed);
    // A change of this hidden field's text is the signal that a new colour pair was chosen; the
    // colours themselves are in its palette.
    connect(Edi_col, &QLineEdit::textChanged, this, [this] { Edi_colChange(); });

    const int screenHeight = QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->geometry().height()
                                 : 768;
    const HelpFont hf = helpFontFor(screenHeight);
    QFont helpFont = Pnl_cli_3_B->font();
    helpFont.setPointSize(hf.points);
    Pnl_cli_3_B->setFont(helpFont);
    for (QLabel *l : Pnl_cli_3_B->findChildren<QLabel *>())
        l->setFixedHeight(hf.lineHeight);
    // At a height of 600 or less the width is 230 - 40 = 190, otherwise 230.
    Pnl_cli_3_B->setFixedWidth(std::max(160, 230 - hf.narrower));
    if (!chineseSystem()) {
        QFont f = LAB_TOL02->font();
        f.setBold(true);
        LAB_TOL02->setFont(f);
    }
    Lbl_Date->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    setPrintEnabled(m_app.settings().printEnabled);
    Pnl_cli_3_B->setVisible(m_app.settings().toolVisible);
    Pnl_Stored->setVisible(m_app.settings().tenderStoredValue);
    // ToggleColourMode flips the state, so the colour layout is set up completely first. Only then
    // is it flipped once if the settings ask for black and white.
    m_colour = true;
    pnl_top_B->hide();
    Pnl_bom_B->hide();
    Bevel4->hide();
    applyLayoutColours();
    if (!m_app.settings().formColor)
        ToggleColourMode();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize());
    readGridSettings(settingsPath(m_app.programFolder()), DBGridEh,
                     QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 1024);
    // Set again after the stored grid settings are read, so the name column still takes up the
    // spare width.
    DBGridEh->horizontalHeader()->setSectionResizeMode(BillGridModel::WL_NAME, QHeaderView::Stretch);
    pngkhlogo->installEventFilter(this);
    applySkin(m_app.settings().skinIndex);
    setUpTrayAndHotKey();
    // Comes last because it writes to labels, grid and footer and calls m_actions, all of which
    // must exist.
    refreshBill();
}

TMainForm::~TMainForm() { ui::setUnhandledErrorHandler({}); }

// A null pointer is ignored and the present actions stay, since m_actions is used without a null
// test throughout the window.
void TMainForm::setActions(std::unique_ptr<TillActions> actions)
{
    if (actions)
        m_actions = std::move(actions);
}

// Makes both sets of bars at once. Switching layouts only shows and hides them, so the texts in
// them are not lost.
void TMainForm::buildBars()
{
    QWidget *central = centralWidget() ? centralWidget() : this;
    Pnl_top = panel(central, QStringLiteral("Pnl_top"));
    auto *top = new QHBoxLayout(Pnl_top);
    pngkhlogo = label(QString(), Pnl_top, QStringLiteral("pngkhlogo"));
    pngkhlogo->setFixedSize(120, 48);
    Lbl_Welcome = label(QString(), Pnl_top, QStringLiteral("bsLinkLab_Welcome"));
    QFont big = Lbl_Welcome->font();
    big.setPixelSize(24);
    big.setBold(true);
    big.setUnderline(true);
    Lbl_Welcome->setFont(big);
    Lbl_Welcome->setCursor(Qt::PointingHandCursor);
    Lbl_Welcome->installEventFilter(this);
    MakerLogo = label(QStringLiteral("ZARVO"), Pnl_top, QStringLiteral("MakerLogo"));
    top->addWidget(pngkhlogo);
    top->addWidget(Lbl_Welcome, 1, Qt::AlignCenter);
    top->addWidget(MakerLogo);

    pnl_top_B = panel(central, QStringLiteral("pnl_top_B"));
    auto *topB = new QHBoxLayout(pnl_top_B);
    IMAGE_BLACK = label(QString(), pnl_top_B, QStringLiteral("IMAGE_BLACK"));
    IMAGE_BLACK->setFixedSize(120, 48);
    WELCOM_BLACK = label(QString(), pnl_top_B, QStringLiteral("WELCOM_BLACK"));
    QFont white = WELCOM_BLACK->font();
    white.setPixelSize(24);
    white.setBold(true);
    WELCOM_BLACK->setFont(white);
    WELCOM_BLACK->setStyleSheet(QStringLiteral("color:white;"));
    WELCOM_BLACK->installEventFilter(this);
    IMAGE_BLACK->installEventFilter(this);
    topB->addWidget(IMAGE_BLACK);
    topB->addWidget(WELCOM_BLACK, 1, Qt::AlignCenter);

    // One builder serves both bottom bars. The line edit and help label come back through
    // reference parameters, so the members point at the right pair.
    auto bottom = [&](const QString &name, QLineEdit *&edit, const QString &editName, QLabel *&help,
                      const QString &helpName, bool colour) {
        QWidget *w = panel(central, name);
        auto *row = new QHBoxLayout(w);
        QLabel *caption = label(QStringLiteral("商品條碼"), w);
        QFont f = caption->font();
        f.setPixelSize(20);
        f.setBold(true);
        caption->setFont(f);
        edit = new QLineEdit(w);
        edit->setObjectName(editName);
        QFont ef = edit->font();
        ef.setPixelSize(24);
        ef.setBold(true);
        edit->setFont(ef);
        // Both input lines get the same limit, so ToggleColourMode can move a typed text across
        // without cutting it.
        edit->setMaxLength(TTillInput::kMaxLength);
        edit->setMinimumWidth(320);
        edit->setStyleSheet(colour ? QStringLiteral("color:blue;background:#FFFFE1;")
                                   : QStringLiteral("color:white;background:black;border:1px solid white;"));
        help = label(QString(), w, helpName);
        QFont hf = help->font();
        hf.setPixelSize(18);
        hf.setBold(true);
        help->setFont(hf);
        help->setStyleSheet(colour ? QStringLiteral("color:red;") : QStringLiteral("color:white;"));
        if (!colour)
            caption->setStyleSheet(QStringLiteral("color:white;"));
        row->addWidget(caption);
        row->addWidget(edit);
        row->addWidget(help, 1);
        return w;
    };
    Pnl_bom = bottom(QStringLiteral("Pnl_bom"), TMCOLOR, QStringLiteral("TMCOLOR"), HELP_COLOR,
                     QStringLiteral("HELP_COLOR"), true);
    // Serves as a carrier for the colour pair and is not seen by the user. Edi_colChange reads it.
    Edi_col = new QLineEdit(Pnl_bom);
    Edi_col->setObjectName(QStringLiteral("Edi_col"));
    Edi_col->hide();
    Pnl_bom_B = bottom(QStringLiteral("Pnl_bom_B"), TMBLACK, QStringLiteral("TMBLACK"), HELP_BLACK,
                       QStringLiteral("HELP_BLACK"), false);
}

void TMainForm::buildBillArea(QWidget *area)
{
    auto *v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Panel1 = new QFrame(area);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(2);
    Panel1->setFrameShape(QFrame::HLine);
    v->addWidget(Panel1);

    DBGridEh = new QTableView(area);
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    // Model and delegate read the window's bill directly and keep no bill of their own. After a
    // change to the lines the model needs sync(), which refreshBill calls.
    GridModel = new BillGridModel(m_bill, DBGridEh);
    DBGridEh->setModel(GridModel);
    DBGridEh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid does not take the focus, so typing stays in the input line. Its marked row is moved
    // by code, in moveLine and refreshBill.
    DBGridEh->setFocusPolicy(Qt::NoFocus);
    DBGridEh->verticalHeader()->hide();
    DBGridEh->setItemDelegate(new BillCellDelegate(m_bill, DBGridEh));
    QFont title = DBGridEh->horizontalHeader()->font();
    title.setPointSize(12);
    title.setBold(true);
    DBGridEh->horizontalHeader()->setFont(title);
    QFont body = DBGridEh->font();
    body.setPointSize(12);
    DBGridEh->setFont(body);
    DBGridEh->verticalHeader()->setDefaultSectionSize(28);
    DBGridEh->setColumnHidden(BillGridModel::OTOTAL, true);
    DBGridEh->setColumnHidden(BillGridModel::OMONEY, true);
    DBGridEh->horizontalHeader()->setSectionResizeMode(BillGridModel::WL_NAME, QHeaderView::Stretch);
    // One entry for each column in model order; 0 means that no width is set. The loop runs up to
    // ColumnCount, so a new column needs its own entry here.
    const int widths[] = {36, 120, 84, 0, 50, 50, 50, 66, 50, 66, 86, 0, 0, 90, 66};
    for (int c = 0; c < BillGridModel::ColumnCount; ++c)
        if (widths[c] > 0)
            DBGridEh->setColumnWidth(c, widths[c]);
    v->addWidget(DBGridEh, 1);
    Footer = new GridFooter(DBGridEh, GridModel, area);
    v->addWidget(Footer);

    Bevel4 = new QFrame(area);
    Bevel4->setObjectName(QStringLiteral("Bevel4"));
    Bevel4->setFrameShape(QFrame::HLine);
    Bevel4->setStyleSheet(QStringLiteral("color:white;"));
    v->addWidget(Bevel4);
    // buildInfoPanel makes Panel2 under the window, so it is moved into this area before it is
    // laid out.
    buildInfoPanel();
    Panel2->setParent(area);
    v->addWidget(Panel2);

    // The payment summary covers the grid; the practice banner sits above the grid's bottom.
    Panel4 = panel(area, QStringLiteral("Panel4"), 1);
    // This panel is not added to the area's layout, so it has no place of its own until
    // placeOverlays gives it one.
    fill(Panel4, Qt::white, Qt::black);
    auto *sv = new QVBoxLayout(Panel4);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->setSpacing(0);
    P_top = panel(Panel4, QStringLiteral("P_top"), 1);
    FONT_HENGTH_MB = label(QStringLiteral("測"), P_top, QStringLiteral("FONT_HENGTH_MB"));
    FONT_HENGTH_MB->hide();
    sv->addWidget(P_top);
    // ShowPaymentSummary relies on these seven rows and their order: it has one visibility flag
    // for each.
    for (int i = 0; i < 7; ++i) {
        PnlRows[i] = panel(Panel4, QStringLiteral("Pnl0%1").arg(i + 1), 1);
        fill(PnlRows[i], Qt::white);
        auto *h = new QHBoxLayout(PnlRows[i]);
        h->setContentsMargins(0, 0, 0, 0);
        LABZ[i] = label(QString(), PnlRows[i], QStringLiteral("LABZ0%1").arg(i + 1));
        LABZ[i]->setAlignment(Qt::AlignCenter);
        h->addWidget(LABZ[i]);
        sv->addWidget(PnlRows[i]);
    }
    sv->addStretch(1);
    // From here on the tag of this panel says whether the summary is up. panel() set it to 1, and
    // left so, the first key would be taken for one that closes the summary.
    Panel4->setProperty("tag", 0);
    Panel4->hide();

    // Lies over the grid as well, so setPracticeMode has to place and raise it.
    Panel7 = panel(area, QStringLiteral("Panel7"), 1);
    fill(Panel7, Qt::white);
    auto *p7 = new QVBoxLayout(Panel7);
    p7->setContentsMargins(3, 3, 3, 3);
    Panel6 = panel(Panel7, QStringLiteral("Panel6"), 1);
    fill(Panel6, QColor(0xC6, 0x28, 0x28), Qt::white);
    auto *p6 = new QVBoxLayout(Panel6);
    QLabel *practice = label(QStringLiteral("練習收銀"), Panel6, QStringLiteral("Lbl_Practice"));
    QFont pf = practice->font();
    pf.setPixelSize(28);
    pf.setBold(true);
    practice->setFont(pf);
    practice->setStyleSheet(QStringLiteral("color:white;"));
    practice->setAlignment(Qt::AlignCenter);
    p6->addWidget(practice);
    p7->addWidget(Panel6);
    Panel7->hide();
}

void TMainForm::buildInfoPanel()
{
    Panel2 = panel(this, QStringLiteral("Panel2"));
    auto *g = new QGridLayout(Panel2);
    g->setContentsMargins(8, 4, 8, 4);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    // Rows and columns count caption and value pairs, so pair column 4 takes grid columns 8 and 9.
    // The value label is handed back by reference.
    auto pair = [&](const QString &caption, QLabel *&value, const QString &name, int row, int column) {
        g->addWidget(label(caption, Panel2), row, column * 2, Qt::AlignRight);
        value = label(QString(), Panel2, name);
        g->addWidget(value, row, column * 2 + 1);
    };
    pair(QStringLiteral("機  號："), Lbl_Terminal, QStringLiteral("Lbl_Terminal"), 0, 0);
    pair(QStringLiteral("單  號："), Lbl_BillNo, QStringLiteral("Lbl_BillNo"), 1, 0);
    pair(QStringLiteral("倉  庫："), Lbl_Warehouse, QStringLiteral("Lbl_Warehouse"), 2, 0);
    pair(QStringLiteral("班  次："), Lbl_Shift, QStringLiteral("Lbl_Shift"), 3, 0);
    pair(QStringLiteral("收  銀："), Lbl_Cashier, QStringLiteral("Lbl_Cashier"), 0, 1);
    pair(QStringLiteral("營業員："), Lbl_Salesperson, QStringLiteral("Lbl_Salesperson"), 1, 1);
    pair(QStringLiteral("日  期："), Lbl_Date, QStringLiteral("Lbl_Date"), 2, 1);
    // Placed by hand in row 3 of pair column 1, because two labels share the cell. setOnline shows
    // one of them and hides the other.
    g->addWidget(label(QStringLiteral("網  絡："), Panel2), 3, 2, Qt::AlignRight);
    auto *net = new QWidget(Panel2);
    auto *nh = new QHBoxLayout(net);
    nh->setContentsMargins(0, 0, 0, 0);
    Lbl_Online = label(QStringLiteral("連線"), net, QStringLiteral("Lbl_Online"));
    Lbl_Online->setStyleSheet(QStringLiteral("color:#1b7f1b;font-weight:bold;"));
    Lbl_Offline = label(QStringLiteral("離線"), net, QStringLiteral("Lbl_Offline"));
    Lbl_Offline->setStyleSheet(QStringLiteral("color:#E0A800;font-weight:bold;"));
    Lbl_Offline->hide();
    nh->addWidget(Lbl_Online);
    nh->addWidget(Lbl_Offline);
    nh->addStretch(1);
    g->addWidget(net, 3, 3);
    pair(QStringLiteral("打印開關："), Lbl_Print, QStringLiteral("Lbl_Print"), 0, 2);
    pair(QStringLiteral("上單合計："), Lbl_PA01, QStringLiteral("Lbl_PA01"), 1, 2);
    pair(QStringLiteral("上單現金："), Lbl_PA02, QStringLiteral("Lbl_PA02"), 2, 2);
    pair(QStringLiteral("上單找零："), Lbl_PA03, QStringLiteral("Lbl_PA03"), 3, 2);
    pair(QStringLiteral("會  員："), Lbl_Card, QStringLiteral("Lbl_Card"), 0, 3);
    Lbl_Card->setStyleSheet(QStringLiteral("color:#E0A800;font-weight:bold;"));
    pair(QStringLiteral("稱  呼："), Lbl_MemberName, QStringLiteral("Lbl_MemberName"), 1, 3);
    pair(QStringLiteral("等級"), Lbl_Grade, QStringLiteral("Lbl_Grade"), 2, 3);
    pair(QStringLiteral("折 扣"), Lbl_MemberDiscount, QStringLiteral("Lbl_MemberDiscount"), 3, 3);
    pair(QStringLiteral("積 分"), Lbl_Points, QStringLiteral("Lbl_Points"), 0, 4);
    Pnl_Stored = new QWidget(Panel2);
    Pnl_Stored->setObjectName(QStringLiteral("Pnl_Stored"));
    auto *sh = new QHBoxLayout(Pnl_Stored);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->addWidget(label(QStringLiteral("儲值卡餘額："), Pnl_Stored));
    Lbl_Stored = label(QStringLiteral("0"), Pnl_Stored, QStringLiteral("Lbl_Stored"));
    sh->addWidget(Lbl_Stored);
    // Takes the two grid columns of pair column 4 in row 1, below the points, as one panel, so
    // caption and amount can be hidden together.
    g->addWidget(Pnl_Stored, 1, 8, 1, 2);
    // Caption and total fill rows 0 and 1 of pair column 5, which is why quantity and discount
    // below start at row 2.
    g->addWidget(label(QStringLiteral("合計："), Panel2), 0, 10, 2, 1, Qt::AlignRight);
    LAB_TOL02 = label(QStringLiteral("0"), Panel2, QStringLiteral("LAB_TOL02"));
    QFont total = LAB_TOL02->font();
    total.setPixelSize(51);
    LAB_TOL02->setFont(total);
    LAB_TOL02->setStyleSheet(QStringLiteral("color:#E0A800;"));
    LAB_TOL02->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LAB_TOL02->setMinimumWidth(200);
    g->addWidget(LAB_TOL02, 0, 11, 2, 1);
    pair(QStringLiteral("數量："), Lab_sl, QStringLiteral("Lab_sl"), 2, 5);
    pair(QStringLiteral("  共優惠："), LAB_YH, QStringLiteral("LAB_YH"), 3, 5);
    g->setColumnStretch(9, 1);
    Lbl_Version = label(QString(), this, QStringLiteral("Lbl_Version"));
}

void TMainForm::buildHelpPanel()
{
    Pnl_cli_3_B = panel(this, QStringLiteral("Pnl_cli_3_B"), 1);
    auto *v = new QVBoxLayout(Pnl_cli_3_B);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(0);
    int n = 0;
    // The counter goes up only for text lines, so the object names run on without a gap past the
    // ruled line.
    for (const QString &line : helpLines()) {
        if (line.isEmpty()) {
            auto *rule = new QFrame(Pnl_cli_3_B);
            rule->setFrameShape(QFrame::HLine);
            v->addWidget(rule);
            continue;
        }
        v->addWidget(label(QLatin1Char(' ') + line, Pnl_cli_3_B, QStringLiteral("HelpLine%1").arg(n++)));
    }
    v->addStretch(1);
    // The label was made under the window by buildInfoPanel and finds its final place at the foot
    // of this panel.
    Lbl_Version->setParent(Pnl_cli_3_B);
    Lbl_Version->setAlignment(Qt::AlignCenter);
    v->addWidget(Lbl_Version);
}

// Only one of the two input lines is in use at a time. Code that reads or sets the typed text has
// to go through here and not name a field.
QLineEdit *TMainForm::inputLine() const { return m_colour ? TMCOLOR : TMBLACK; }
QLabel *TMainForm::helpLine() const { return m_colour ? HELP_COLOR : HELP_BLACK; }

// Both labels get the text, so the message is still there after a change of layout.
void TMainForm::setHelp(const QString &text)
{
    HELP_COLOR->setText(text);
    HELP_BLACK->setText(text);
}

QString TMainForm::helpText() const { return helpLine()->text(); }

bool TMainForm::colourLayout() const { return m_colour; }

// Asks for the panel's own hidden flag. isVisible() would also be false while the window itself is
// not shown.
bool TMainForm::helpVisible() const { return !Pnl_cli_3_B->isHidden(); }

// The grid's colours go through palettes, not a style sheet: a style-sheeted view repaints itself
// and its parent whole when it scrolls to a new line, which cost a scan milliseconds.
void TMainForm::setGridColours(const QColor &base, const QColor &text, const QColor &header,
                               const QColor &headerText)
{
    QPalette p = DBGridEh->palette();
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Text, text);
    DBGridEh->setPalette(p);
    QPalette h = DBGridEh->horizontalHeader()->palette();
    h.setColor(QPalette::Button, header);
    h.setColor(QPalette::Window, header);
    h.setColor(QPalette::ButtonText, headerText);
    DBGridEh->horizontalHeader()->setPalette(h);
    // Scroll bars keep the system look whatever colours the panels around them take: every role
    // set, so none is inherited from the filled panels.
    const QPalette system = QApplication::palette();
    QPalette bars;
    // NoRole lies inside the range of roles but is not a colour, so it is stepped over.
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            if (r != QPalette::NoRole)
                bars.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                              system.color(QPalette::ColorGroup(g), QPalette::ColorRole(r)));
    DBGridEh->horizontalScrollBar()->setPalette(bars);
    DBGridEh->verticalScrollBar()->setPalette(bars);
}

// Works from the general to the particular: first the tagged panels, then the parts with colours
// of their own. The later calls overwrite the earlier ones, so the order must be kept.
void TMainForm::applyLayoutColours()
{
    auto *delegate = static_cast<BillCellDelegate *>(DBGridEh->itemDelegate());
    delegate->highlight = m_highlightColour;
    const QList<QWidget *> panels = findChildren<QWidget *>(QString(), Qt::FindChildrenRecursively);
    if (m_colour) {
        // The validity test is needed because a missing property also reads as 0, and plain
        // widgets would otherwise take the panel colour.
        for (QWidget *w : panels)
            if (w->property("tag").isValid() && w->property("tag").toInt() == 0)
                fill(w, m_panelColour);
        DBGridEh->setShowGrid(true);
        setGridColours(Qt::white, Qt::black, m_panelColour, Qt::white);
        delegate->background = Qt::white;
        delegate->text = Qt::black;
        Footer->setColours(m_panelColour, Qt::black);
        fill(Pnl_cli_3_B, QColor(0xF4, 0xF4, 0xF4), Qt::black);
        fill(Panel2, m_panelColour, Qt::black);
        fill(m_billArea, Qt::white);
        fill(Panel4, Qt::white, Qt::black);
        for (QWidget *row : PnlRows)
            fill(row, Qt::white);
        fill(P_top, Qt::white);
        for (QLabel *l : LABZ)
            l->setStyleSheet(QStringLiteral("color:black;"));
    } else {
        // Here the tag's value does not matter, only that there is one. The summary parts are left
        // out and coloured below, and the practice banner keeps its own colours.
        for (QWidget *w : panels)
            if (w->property("tag").isValid() && w != Panel4 && w != Panel7 && w != Panel6
                && !std::count(std::begin(PnlRows), std::end(PnlRows), w) && w != P_top)
                fill(w, Qt::black, Qt::white);
        fill(Panel2, Qt::black, Qt::white);
        DBGridEh->setShowGrid(false);
        setGridColours(Qt::black, Qt::white, Qt::black, Qt::white);
        delegate->background = Qt::black;
        delegate->text = Qt::white;
        Footer->setColours(Qt::black, Qt::white);
        // The help panel's text takes the system window colour.
        fill(Pnl_cli_3_B, Qt::black, QApplication::palette().color(QPalette::Base));
        fill(m_billArea, Qt::black);
        fill(Panel4, Qt::black, Qt::white);
        for (QWidget *row : PnlRows)
            fill(row, Qt::black);
        fill(P_top, Qt::black);
        for (QLabel *l : LABZ)
            l->setStyleSheet(QStringLiteral("color:white;"));
    }
    fill(Panel7, Qt::white);
    // A label's style sheet overrides its palette, so the white text is set and removed here. The
    // four labels left out keep their own colours in both layouts.
    for (QLabel *l : Panel2->findChildren<QLabel *>())
        if (l != LAB_TOL02 && l != Lbl_Card && l != Lbl_Online && l != Lbl_Offline)
            l->setStyleSheet(m_colour ? QString() : QStringLiteral("color:white;"));
    // The delegate's colours are plain fields and changing them does not repaint anything, so the
    // grid is asked to.
    DBGridEh->viewport()->update();
}

// The text is fetched before the flag flips, because inputLine() then refers to the other field.
// Both the bars and the window frame follow the new state.
void TMainForm::ToggleColourMode()
{
    const QString typedText = inputLine()->text();
    m_colour = !m_colour;
    Pnl_top->setVisible(m_colour);
    Pnl_bom->setVisible(m_colour);
    pnl_top_B->setVisible(!m_colour);
    Pnl_bom_B->setVisible(!m_colour);
    Bevel4->setVisible(!m_colour);
    if (m_colour) {
        setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
    } else {
        IMAGE_BLACK->setPixmap(pngkhlogo->pixmap());
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        Panel1->raise();
    }
    inputLine()->setText(typedText);
    applyLayoutColours();
    // Changing the window flags hides the window, so isVisible() can be false here even if it was
    // on screen. m_inKey covers a change made by key; in the constructor neither holds and the
    // window stays hidden.
    if (isVisible() || m_inKey)
        showMaximized();
}

void TMainForm::Edi_colChange()
{
    // A pair chosen in black-and-white is not applied; a later change in colour applies it.
    if (!m_colour)
        return;
    // The hidden field's background colour is the panel colour and its text colour the highlight
    // colour.
    m_panelColour = Edi_col->palette().color(QPalette::Base);
    m_highlightColour = Edi_col->palette().color(QPalette::Text);
    applyLayoutColours();
}

void TMainForm::setOnline(bool online)
{
    Lbl_Online->setVisible(online);
    Lbl_Offline->setVisible(!online);
}

void TMainForm::setPrintEnabled(bool on)
{
    // The key handler tests this flag to decide whether F9 prints; the label only shows it.
    m_printEnabled = on;
    Lbl_Print->setText(on ? QStringLiteral("開") : QStringLiteral("關"));
}

void TMainForm::setPracticeMode(bool on)
{
    m_practice = on;
    Panel7->setVisible(on);
    // Placed before it is raised, since no layout has given the banner a position.
    placeOverlays();
    if (on)
        Panel7->raise();
}

void TMainForm::showBillNumber(const QString &noid) { Lbl_BillNo->setText(noid); }
QString TMainForm::billNumber() const { return Lbl_BillNo->text(); }

void TMainForm::showLastBill(const QString &total, const QString &cash, const QString &change)
{
    Lbl_PA01->setText(total);
    Lbl_PA02->setText(cash);
    Lbl_PA03->setText(change);
}

// Sets both overlays from the grid's present place. The summary reaches from the grid's top to the
// footer's bottom; the banner is centred, so in a grid 1000 wide it starts 370 from the left, and
// its top lies 80 pixels above the grid's bottom.
void TMainForm::placeOverlays()
{
    const QRect grid = DBGridEh->geometry();
    Panel4->setGeometry(grid.left(), grid.top(), grid.width(), Footer->geometry().bottom() - grid.top());
    const QSize banner(260, 60);
    Panel7->setGeometry(grid.left() + (grid.width() - banner.width()) / 2,
                        grid.bottom() - 20 - banner.height(), banner.width(), banner.height());
}

// No layout moves the overlays, so they have to follow each change of size here.
void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeOverlays();
}

// On false nothing on the window has changed, and logOut then closes it. On success the session is
// displayed before loggedIn runs, so that action's message is the last one in the help line.
bool TMainForm::ShowLogin()
{
    tlogin dialog(m_app, this);
    const bool ok = runLogin ? runLogin(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return false;
    showSession();
    const QString status = m_actions->loggedIn(*this);
    if (!status.isEmpty())
        setHelp(status);
    return true;
}

// Brings the settings and the new session onto the window. It runs after each successful log-in,
// so values left by the previous user are replaced.
void TMainForm::showSession()
{
    const PosSettings &s = m_app.settings();
    const PosSession &session = m_app.session();
    setWindowTitle(s.title);
    Lbl_Welcome->setText(s.welcome);
    WELCOM_BLACK->setText(s.welcome);
    MakerLogo->setVisible(!s.hideMakerLogo);
    // The shop logo; a file that does not load leaves the place empty.
    const QPixmap logo(s.logo);
    if (!s.logo.isEmpty() && !logo.isNull()) {
        pngkhlogo->setPixmap(logo.scaled(pngkhlogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        IMAGE_BLACK->setPixmap(pngkhlogo->pixmap());
    }
    Lbl_Terminal->setText(session.terminalId + QLatin1Char(' ') + session.terminalName);
    Lbl_Warehouse->setText(session.warehouseName);
    Lbl_Cashier->setText(G_UserId().get() + QLatin1Char(' ') + G_UserName().get());
    Lbl_Shift->setText(s.shiftText);
    // The number is the terminal id followed directly by the next sequence number: 001 and 25 give
    // 00125.
    showBillNumber(session.terminalId + QString::number(s.nextBillSeq));
    if (!m_app.versionText().isEmpty())
        Lbl_Version->setText(QStringLiteral("版本：") + m_app.versionText());
    setOnline(ftj().load() != 1);
    // The decimals are counted from the format text: "0.00" has its dot at 1 and length 4, so 4 -
    // 1 - 1 = 2. A format without a dot means none.
    const QString format = session.amountFormat;
    const int dot = format.indexOf(QLatin1Char('.'));
    GridModel->setDecimals(dot < 0 ? 0 : int(format.size()) - dot - 1);
    m_bill.setRounding(s.roundingRule, s.amountDecimals);
    DBGridEh->setColumnHidden(BillGridModel::ZK, !session.discountEnabled);
    IdleSeconds = 0;
    // logOut stops the timer, so it is started again here, with the idle count at zero.
    if (s.lockSeconds != 0)
        LockTimer->start();
    refreshBill();
}

// Call this after a change to the bill. The model is synchronised first, so that the current row
// exists in the grid before it is selected.
void TMainForm::refreshBill()
{
    GridModel->sync();
    if (m_bill.current >= 0 && m_bill.current < m_bill.lines.size())
        DBGridEh->selectRow(m_bill.current);
    Lbl_Card->setText(m_bill.memberCard);
    Lbl_MemberName->setText(m_bill.memberName);
    Lbl_Grade->setText(m_bill.memberGrade);
    // A discount of exactly 1 takes nothing off, so it is left blank, as it is without a member.
    Lbl_MemberDiscount->setText(m_bill.hasMember() && !(m_bill.memberDiscount == Decimal::fromInt(1))
                                    ? m_bill.memberDiscount.toString()
                                    : QString());
    Lbl_Points->setText(m_bill.hasMember() ? m_bill.memberPoints.toString() : QString());
    Lbl_Stored->setText(m_bill.hasMember() ? m_bill.memberStored.toString() : QStringLiteral("0"));
    Lbl_Salesperson->setText(m_bill.salesperson);
    RefreshTotals();
}

void TMainForm::RefreshTotals()
{
    const BillTotals t = m_bill.totals();
    LAB_TOL02->setText(m_bill.totalDisplayText());
    Lab_sl->setText(QString::number(t.quantity));
    LAB_YH->setText(t.discount.toString());
    Footer->update();
    // The customer display gets the same text as the total label, so it follows each refresh of
    // the bill.
    m_actions->showOnCustomerDisplay(*this, QStringLiteral("2"), LAB_TOL02->text());
}

void TMainForm::ShowPaymentSummary(const QString &caption, const TPaymentModel &payment)
{
    const PaymentSummary s = paymentSummary(payment, caption, chineseSystem());
    // Rows 1 to 4 depend on the kinds of payment used; the first and the last two are always
    // shown.
    const bool shown[7] = {true,
                           payment.isVisible(TPaymentModel::Rounding),
                           payment.isVisible(TPaymentModel::Voucher),
                           payment.isVisible(TPaymentModel::StoredValue),
                           payment.isVisible(TPaymentModel::BankCard),
                           true,
                           true};
    placeOverlays();
    // The grid area is shared out evenly by the summary's own count, which must not be 0: a height
    // of 480 and a count of 6 give 80 for each row.
    const int h = Panel4->height() / s.n;
    P_top->setFixedHeight(h);
    // The measuring label grows while it fits the row, then goes back one size.
    QFont f = chineseSystem() ? QFont(font().family()) : font();
    if (chineseSystem())
        f.setBold(true);
    // Stops at the first size that is as high as the row, or past 200. If 50 is the first to reach
    // it, 49 is used; the lower bound keeps 7 when even that is too high.
    int size = 7;
    for (;; ++size) {
        f.setPointSize(size);
        if (QFontMetrics(f).height() >= h || size > 200)
            break;
    }
    f.setPointSize(std::max(7, size - 1));
    FONT_HENGTH_MB->setFont(f);
    int next = 0;
    for (int i = 0; i < 7; ++i) {
        PnlRows[i]->setVisible(shown[i]);
        PnlRows[i]->setFixedHeight(h);
        LABZ[i]->setFont(f);
        // Hidden rows do not use up a text, so s.rows must hold only the shown rows, in order.
        // With rows 2 and 3 hidden, row 4 takes the third text. Past the end the text is empty.
        LABZ[i]->setText(shown[i] ? s.rows.value(next++) : QString());
    }
    showLastBill(s.due.trimmed(), s.cash.trimmed(), s.change.trimmed());
    // From now on FormKeyDown takes the next key as the one that closes the summary.
    Panel4->setProperty("tag", 1);
    Panel4->show();
    Panel4->raise();
}

bool TMainForm::summaryShown() const { return Panel4->property("tag").toInt() == 1; }

void TMainForm::hideSummary()
{
    Panel4->setProperty("tag", 0);
    Panel4->hide();
    DBGridEh->show();
}

// Clears the marks of a finished bill together with the bill, so F9 and F10 return to their usual
// meaning.
void TMainForm::resetBill()
{
    m_bill.ResetBill();
    resetOnNextKey = false;
    shownNoid.clear();
    refreshBill();
}

int TMainForm::execDialog(QDialog &dialog) { return runDialog ? runDialog(dialog) : dialog.exec(); }

// Runs once a second, and each key sets the count back to 0. With a limit of 60 the count reaches
// 60 on the 60th tick and the lock comes on the next. The limit is read on every tick, so a
// changed setting takes effect at once.
void TMainForm::idleTick()
{
    const int lock = m_app.settings().lockSeconds;
    if (lock <= 0) {
        LockTimer->stop();
        return;
    }
    if (IdleSeconds >= lock) {
        IdleSeconds = 0;
        // The timer rests while the lock screen is up, so a second one cannot open over it. The
        // count is cleared once more afterwards, and the cashier gets the full time again.
        LockTimer->stop();
        if (lockScreen)
            lockScreen();
        else
            runLockScreen();
        IdleSeconds = 0;
        LockTimer->start();
        return;
    }
    ++IdleSeconds;
}

// Refuses while goods lines are on the bill, so a started sale is not lost. After that there is no
// way back to the old session: if the next log-in does not succeed, the window closes.
void TMainForm::logOut()
{
    const bool lines = billHasLines ? billHasLines() : m_bill.hasGoodsLines();
    if (lines) {
        DISPINFO(QStringLiteral("當前還有未處理的銷售業務!請處理后再登出"), 5);
        return;
    }
    m_app.logOut();
    LockTimer->stop();
    if (!ShowLogin())
        close();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The flag lets the closing work run once even if the event comes again.
    if (!m_closed) {
        m_closed = true;
        // The layout is stored only from a window that is on screen, so closing one that was never
        // shown does not overwrite the saved layout.
        if (isVisible()) {
            IniFile ini(settingsPath(m_app.programFolder()));
            ini.writeString(QStringLiteral("POS"), QStringLiteral("CKNAME"), m_app.session().warehouseName);
            ini.writeBool(QStringLiteral("POS"), QStringLiteral("FORMCOLOR"), m_colour);
            ini.writeBool(QStringLiteral("POS"), QStringLiteral("toolvisible"), helpVisible());
            ini.writeString(QStringLiteral("POS"), QStringLiteral("FM_COLOR"), windowsColourText(m_panelColour));
            ini.writeString(QStringLiteral("POS"), QStringLiteral("FB_COLOR"), windowsColourText(m_highlightColour));
            writeGridSettings(settingsPath(m_app.programFolder()), DBGridEh);
        }
        // Cleared before the application's own closing work, so errors arising there no longer
        // reach this window.
        ui::setUnhandledErrorHandler({});
        LockTimer->stop();
        m_app.closing();
    }
    event->accept();
}

// Each error is added to the log view first. Connection errors then only drop the link and end
// there; other errors also leave a picture of the window and an entry in the log.
void TMainForm::AppException(const QString &className, const QString &message)
{
    const QString line = QString(32, QLatin1Char('-'));
    LogView->append(QString::number(LogView->property("tag").toLongLong()) + QLatin1Char('\r') + line
                    + QStringLiteral(" ERROR ") + line
                    + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                    + QLatin1Char('\r') + className + QStringLiteral("\r\n") + message);
    // The name is searched for the text and not compared whole, so a longer class name that
    // contains it counts as well.
    if (className.contains(QLatin1String("SocketError"))
        || className.contains(QLatin1String("EIdConnClosedGracefully"))) {
        QCoreApplication::processEvents();
        TcpCommandClient &client = G_IDTcpClient();
        if (client.connected()) {
            // The farewell is a best effort, since the link may already be broken. A failure to
            // send it is swallowed so that disconnect() is still reached.
            try {
                client.sendAll(encodeFrame({QStringLiteral("CLOSE")}));
            } catch (const std::exception &) {
            }
            client.disconnect();
        }
        QCoreApplication::processEvents();
        return;
    }
    // This is the error handler itself, so a failure to save the picture or write the log must not
    // raise another error. The picture has a fixed name and replaces the previous one.
    try {
        // Only this program's own window goes into the picture.
        const QString folder = QDir(m_app.programFolder()).filePath(QStringLiteral("log"));
        QDir().mkpath(folder);
        grab().save(QDir(folder).filePath(QStringLiteral("Err.jpg")), "JPG");
        appendPosLog(m_app.programFolder(), QStringLiteral("Mainform\r\nErrmsg:【") + className
                                                + QStringLiteral("】") + message + QStringLiteral("\r\n"));
    } catch (...) {
    }
}

void TMainForm::setUpTrayAndHotKey()
{
    // Some desktops have no tray, and then no icon is created; trayDoubleClick therefore tests
    // m_tray before using it.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(windowIcon(), this);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                trayDoubleClick();
        });
    }
    // The global hot key needs a key grab of the window system; none is made here.
    if (m_app.settings().hotKey > 0)
        appendPosLog(m_app.programFolder(), QStringLiteral("全局熱鍵 F%1 未啟用: 此桌面環境不提供按鍵攔截\r\n")
                                                 .arg(m_app.settings().hotKey));
}

// Works as a switch: a hidden window comes back maximised and the icon goes away, while a window
// that is not hidden is minimised.
void TMainForm::trayDoubleClick()
{
    if (isHidden()) {
        show();
        if (m_tray)
            m_tray->hide();
        showMaximized();
    } else {
        showMinimized();
    }
}

} // namespace zarvo::pos

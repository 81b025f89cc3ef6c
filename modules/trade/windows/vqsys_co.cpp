/*
 * Builds the company settings dialog, shows the SYS_CO row in it and writes the edited values back
 * as one SQL batch. InitForm reads the row into a CompanySettings, ShowSettings puts that into the
 * controls, and on OK Settings collects it again for btn_okClick to check and save. ShowSettings
 * also keeps the parsed parameters in m_loaded, which Settings starts from, so it has to run
 * before a save. The grid of mobile columns is separate: it loads when its tab is first entered
 * and has its own save button and batch.
 */
#include "vqsys_co.h"

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using zarvo::quoted;
using zarvo::ui::abortAction;
using zarvo::ui::guarded;

namespace {

// The key handed to every opensql and ExecSql call of this window.
const QString kKey = QStringLiteral("901");

// Sets the object name and returns the same pointer with its own type, so a control can be
// created, named and assigned in one expression.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Captions are UTF-8 byte strings and go through fromUtf8; object names are plain Latin-1.
QCheckBox *check(QWidget *parent, const char *name, const char *caption)
{
    return named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

// The range is more than an input limit: QSpinBox pulls a value set from code into it as well.
// With the range 4 to 10, a stored 3 is shown as 4 and the next save writes 4.
QSpinBox *spin(QWidget *parent, const char *name, int min, int max)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(min, max);
    return s;
}

QRadioButton *radio(QWidget *parent, const char *name, const char *caption)
{
    return named(new QRadioButton(QString::fromUtf8(caption), parent), name);
}

// Wraps its text, so a long explanation does not force the window to the width of the whole
// sentence.
QLabel *note(QWidget *parent, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setWordWrap(true);
    return l;
}

// Two radio buttons of one item in a group of their own.
QGroupBox *pair(QWidget *parent, const char *title, QRadioButton *a, QRadioButton *b)
{
    auto *g = new QGroupBox(QString::fromUtf8(title), parent);
    auto *l = new QVBoxLayout(g);
    // Radio buttons exclude each other among siblings of one parent. The callers create them under
    // the tab page, so without the move to this box all six buttons of the page would form one set
    // and only one of them could be on.
    a->setParent(g);
    b->setParent(g);
    l->addWidget(a);
    l->addWidget(b);
    return g;
}

// Plain decimal digits with no group separators whatever the locale, so the result can go into SQL
// text as it is.
QString n(int v) { return QString::number(v); }

} // namespace

// Text goes through quoted, the numbers through n, and the switches are packed into the single
// param column by writeSettingsParams. The first UPDATE has no WHERE clause, so it sets every row
// of SYS_CO. The statements are joined into one text that btn_okClick sends with a single ExecSql
// call.
QString companySettingsBatch(const CompanySettings &s)
{
    QString sql = QStringLiteral("UPDATE SYS_CO SET co=") + quoted(s.co)
                  + QStringLiteral(", fzr=") + quoted(s.fzr) + QStringLiteral(", tel=")
                  + quoted(s.tel) + QStringLiteral(", fax=") + quoted(s.fax)
                  + QStringLiteral(", addr=") + quoted(s.addr) + QStringLiteral(", email=")
                  + quoted(s.email) + QStringLiteral(", note=") + quoted(s.note)
                  + QStringLiteral(", BACKPATH=") + quoted(s.backPath)
                  + QStringLiteral(", backday=") + quoted(n(s.backDay))
                  + QStringLiteral(", param=") + quoted(zarvo::writeSettingsParams(s.params))
                  + QStringLiteral(", PriceLen=") + n(s.priceLen) + QStringLiteral(", AmountLen=")
                  + n(s.amountLen) + QStringLiteral(", ck_date=") + n(s.ckDate)
                  + QStringLiteral(", ck_qs=") + (s.params.warehouseRights ? "1" : "0")
                  + QStringLiteral(", CK_MENOY=4;\n");
    // Name i belongs to the rows whose field_show is i + 1: mobileNames[0] goes to field_show 1
    // and mobileNames[9] to field_show 10. The match is on type 'm' and the position only, so rows
    // of each field_table with that position get the same name.
    for (int i = 0; i < 10; ++i) {
        sql += QStringLiteral("UPDATE SYS_WEB SET field_name=") + quoted(s.mobileNames[i])
               + QStringLiteral(" WHERE field_type='m' AND field_show=") + n(i + 1)
               + QStringLiteral(";\n");
    }
    return sql;
}

// One UPDATE per grid row, found by its id. Only the width and the show number are written, the
// two columns the user can edit. The cells pass through toInt, so the batch holds nothing but
// numbers, and an empty or non-numeric cell is written as 0, which for field_show means the column
// is hidden. No rows give an empty string.
QString mobileGridBatch(const zarvo::Dataset &rows)
{
    QString sql;
    for (int r = 0; r < rows.rowCount(); ++r) {
        sql += QStringLiteral("UPDATE SYS_WEB SET field_width=")
               + n(rows.value(r, QStringLiteral("field_width")).toInt())
               + QStringLiteral(", field_show=")
               + n(rows.value(r, QStringLiteral("field_show")).toInt())
               + QStringLiteral(" WHERE id=") + n(rows.value(r, QStringLiteral("id")).toInt())
               + QStringLiteral(";\n");
    }
    return sql;
}

// Takes the host from the key WebDemoHost in section SYS of the settings file in the program
// folder. An empty result means no host is configured, and InitForm then hides the link.
QString mobileDemoUrl()
{
    const zarvo::IniFile ini(QDir(programFolder()).filePath(QStringLiteral("ZARVO.DLL")));
    const QString host = ini.readString(QStringLiteral("SYS"), QStringLiteral("WebDemoHost")).trimmed();
    if (host.isEmpty())
        return QString();
    const bool scheme = host.startsWith(QLatin1String("http://")) || host.startsWith(QLatin1String("https://"));
    return (scheme ? host : QStringLiteral("http://") + host) + QStringLiteral("/m/cl1.asp");
}

// Creates every control, including those of pages or rows that stay hidden, because ShowSettings
// and Settings use all of them without testing for null. No stored data is read here.
Tvqsys_co::Tvqsys_co(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setObjectName(QStringLiteral("vqsys_co"));
    setWindowTitle(QStringLiteral("繫統設置"));
    auto *outer = new QVBoxLayout(Panel());
    Tabs = named(new QTabWidget(Panel()), "Tabs");
    outer->addWidget(Tabs);

    // 企業信息
    TabCompany = new QWidget(Tabs);
    auto *company = new QFormLayout(TabCompany);
    // Creates the line edit in the member passed by reference and adds its row. The maximum length
    // also cuts text set by ShowSettings, not just typed text.
    const auto edit = [&](QLineEdit *&e, const char *name, const char *caption, int len) {
        e = named(new QLineEdit(TabCompany), name);
        e->setMaxLength(len);
        company->addRow(QString::fromUtf8(caption), e);
    };
    edit(t1, "t1", "公司名稱", 40);
    edit(t2, "t2", "負 責 人", 20);
    edit(t3, "t3", "電    話", 50);
    edit(t4, "t4", "傳    真", 30);
    edit(t5, "t5", "地    址", 80);
    edit(t6, "t6", "電    郵", 50);
    edit(t7, "t7", "備    注", 50);
    // Turns typed text into capitals. textEdited is not sent for setText, so the handler does not
    // call itself. setText moves the cursor to the end, hence the position is taken before and put
    // back after; without that, typing in the middle of the number would jump to its end.
    connect(t3, &QLineEdit::textEdited, t3, [this](const QString &text) {
        if (text != text.toUpper()) {
            const int pos = t3->cursorPosition();
            t3->setText(text.toUpper());
            t3->setCursorPosition(pos);
        }
    });
    // The stored figures the window carries through a save.
    auto *hidden = new QWidget(TabCompany);
    auto *hl = new QFormLayout(hidden);
    hl->addRow(QStringLiteral("小數位數設定："), new QWidget(hidden));
    PriceLen = spin(hidden, "PriceLen", 0, 4);
    AmountLen = spin(hidden, "AmountLen", 0, 4);
    QtyLen = spin(hidden, "QtyLen", 0, 9);
    ck_date = spin(hidden, "ck_date", 1, 31);
    hl->addRow(QStringLiteral("數    量"), QtyLen);
    hl->addRow(QStringLiteral("會計期間"), ck_date);
    hl->addRow(QString(), PriceLen);
    hl->addRow(QString(), AmountLen);
    // Hidden controls still hold their values, so Settings can read the decimals and ck_date from
    // here although the user doesn't see them. The spin box ranges apply all the same: a stored
    // ck_date of 0 becomes 1.
    hidden->setVisible(false);
    company->addRow(hidden);
    Tabs->addTab(TabCompany, QStringLiteral("企業信息"));

    // 備份設置
    TabBackup = new QWidget(Tabs);
    auto *backup = new QVBoxLayout(TabBackup);
    backup->addWidget(new QLabel(QStringLiteral("備份文件存放路徑:"), TabBackup));
    path = named(new QLineEdit(TabBackup), "path");
    backup->addWidget(path);
    backup->addWidget(note(TabBackup, "繫統支持雙硬盤備份，將兩個不同硬盤上的路徑用;號隔開。如：【 D:\\BACK\\;G:\\BACK\\ 】"));
    auto *days = new QHBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("隔"), TabBackup));
    backday = spin(TabBackup, "backday", 0, 365);
    days->addWidget(backday);
    days->addWidget(new QLabel(QStringLiteral("天提醒備份"), TabBackup));
    days->addStretch(1);
    backup->addLayout(days);
    chkparam7 = check(TabBackup, "chkparam7", "正式啟用");
    // Not offered to the user, but its state still goes from ShowSettings to Settings, so the
    // stored periodLock comes through a save unchanged.
    chkparam7->setVisible(false);
    chkparam21 = check(TabBackup, "chkparam21", "正式啟用  (單機版有效/更改後重新登錄生效)");
    backup->addWidget(chkparam7);
    backup->addWidget(chkparam21);
    backup->addStretch(1);
    Tabs->addTab(TabBackup, QStringLiteral("備份設置"));

    // 常規
    TabGeneral = new QWidget(Tabs);
    auto *general = new QGridLayout(TabGeneral);
    // The current grid line. Controls sharing a line use row, and the last one on it uses row++ to
    // move on, so a new control has to go before that last one to stay on the same line.
    int row = 0;
    chkparam1 = check(TabGeneral, "chkparam1", "商品自動編碼");
    chkparam2 = check(TabGeneral, "chkparam2", "類別+");
    chkparam3 = spin(TabGeneral, "chkparam3", 4, 10);
    general->addWidget(chkparam1, row, 0);
    general->addWidget(chkparam2, row, 1);
    general->addWidget(chkparam3, row, 2);
    general->addWidget(new QLabel(QStringLiteral("位流水碼"), TabGeneral), row++, 3);
    chkparam4 = check(TabGeneral, "chkparam4", "啟用倉庫權限控制:可設定不同用戶有權操作不同的倉庫");
    general->addWidget(chkparam4, row++, 0, 1, 4);
    chkparam5 = check(TabGeneral, "chkparam5", "<進貨單> 錄入不存在的款號時,提示將資料增加至商品基本資料。 ");
    general->addWidget(chkparam5, row++, 0, 1, 4);
    auto *codes = new QWidget(TabGeneral);
    auto *cl = new QHBoxLayout(codes);
    cl->addWidget(new QLabel(QStringLiteral("條碼生成："), codes));
    // The position in each list is the number stored in barcodeParts, so the order of the entries
    // must not change. Position 0 is the blank entry. The start values k + 1 select 類別, 款號, 色碼 and
    // 尺碼標識 in turn until ShowSettings sets the stored ones.
    for (int k = 0; k < 4; ++k) {
        cm[k] = new QComboBox(codes);
        cm[k]->setObjectName(QStringLiteral("cm%1").arg(k + 1));
        cm[k]->addItems({QStringLiteral(" "), QStringLiteral("類別"), QStringLiteral("款號"),
                         QStringLiteral("色碼"), QStringLiteral("尺碼標識")});
        cm[k]->setCurrentIndex(k + 1);
        cl->addWidget(cm[k]);
    }
    codes->setVisible(false);
    general->addWidget(codes, row++, 0, 1, 4);
    chkparam16 = check(TabGeneral, "chkparam16", "客戶/供應商自動編碼");
    chkparam17 = spin(TabGeneral, "chkparam17", 4, 6);
    general->addWidget(chkparam16, row, 0, 1, 2);
    general->addWidget(chkparam17, row, 2);
    general->addWidget(new QLabel(QStringLiteral("位流水碼"), TabGeneral), row++, 3);
    chkparam18 = check(TabGeneral, "chkparam18", "記錄用戶操作日記");
    general->addWidget(chkparam18, row++, 0, 1, 4);
    general->addWidget(note(TabGeneral, "用戶對繫統的操作進行記錄，記錄對繫統的排錯及管理有幫助"), row++, 0, 1, 4);
    general->addWidget(note(TabGeneral, "但會使數據庫存儲空間成倍增加，建議個人(單用戶)不應啟用，企業(多用戶) 應啟用"), row++, 0, 1, 4);
    general->addWidget(new QLabel(QStringLiteral("後臺銷售單金額小數位數："), TabGeneral), row, 0, 1, 2);
    chkparam19 = spin(TabGeneral, "chkparam19", 0, 2);
    general->addWidget(chkparam19, row++, 2);
    general->addWidget(new QLabel(QStringLiteral("計算方法："), TabGeneral), row, 0);
    chkparam20_1 = radio(TabGeneral, "chkparam20_1", "四舍五入");
    chkparam20_2 = radio(TabGeneral, "chkparam20_2", "直接進位");
    chkparam20_3 = radio(TabGeneral, "chkparam20_3", "直接抹去");
    general->addWidget(chkparam20_1, row, 1);
    general->addWidget(chkparam20_2, row, 2);
    general->addWidget(chkparam20_3, row++, 3);
    // The three rounding buttons need a real button group: ShowSettings calls group() on each of
    // them to clear the choice.
    auto *rounding = new QButtonGroup(TabGeneral);
    for (QRadioButton *r : {chkparam20_1, chkparam20_2, chkparam20_3})
        rounding->addButton(r);
    chkparam28 = check(TabGeneral, "chkparam28", "商品增加默認為【允許負庫存】");
    general->addWidget(chkparam28, row++, 0, 1, 4);
    chkparam29 = check(TabGeneral, "chkparam29", "會員自動編碼");
    chkparam29_1 = spin(TabGeneral, "chkparam29_1", 4, 6);
    general->addWidget(chkparam29, row, 0, 1, 2);
    general->addWidget(chkparam29_1, row++, 2);
    general->addWidget(new QLabel(QStringLiteral("銷售單編輯單價時優先以："), TabGeneral), row, 0, 1, 2);
    // A parent of its own keeps these two buttons exclusive between themselves and apart from
    // other radio buttons on the page.
    auto *priceFirst = new QWidget(TabGeneral);
    auto *pl = new QHBoxLayout(priceFirst);
    pl->setContentsMargins(0, 0, 0, 0);
    chkparam11_1 = radio(priceFirst, "chkparam11_1", "折扣計算(默認)");
    chkparam11_2 = radio(priceFirst, "chkparam11_2", "單價計算");
    pl->addWidget(chkparam11_1);
    pl->addWidget(chkparam11_2);
    general->addWidget(priceFirst, row++, 2, 1, 2);
    general->setRowStretch(row, 1);

    // POS收銀
    TabPos = new QWidget(Tabs);
    auto *pos = new QVBoxLayout(TabPos);
    chkparam6 = check(TabPos, "chkparam6", "啟用 <折扣>");
    chkparam8 = check(TabPos, "chkparam8", "啟用 <離線銷售>功能/網絡版有效   (對於互聯網使用，網絡不穩定的情況下使用)");
    chkparam9 = check(TabPos, "chkparam9", "收銀繫統必須先錄入會員 再錄入購買商品（反之可隨時更改本單的會員）");
    chkparam10 = check(TabPos, "chkparam10", "顯示 <備注> 欄");
    chkparam12 = check(TabPos, "chkparam12", "啟用<當班/交班>功能   (如營業員經手現金建議啟用,商場代收建議不啟用)");
    for (QCheckBox *c : {chkparam6, chkparam8, chkparam9, chkparam10, chkparam12})
        pos->addWidget(c);
    // These three stay out of sight but keep the stored discount, showNote and shifts values for
    // the next save.
    for (QCheckBox *c : {chkparam6, chkparam10, chkparam12})
        c->setVisible(false);
    auto *points = new QHBoxLayout;
    points->addWidget(new QLabel(QStringLiteral("消費"), TabPos));
    // The minimum of 1 keeps the amount per point from being zero; a stored 0 is shown as 1.
    VIPF = spin(TabPos, "VIPF", 1, 999999);
    points->addWidget(VIPF);
    points->addWidget(new QLabel(QStringLiteral("元積 1 分"), TabPos));
    points->addStretch(1);
    pos->addLayout(points);
    pos->addStretch(1);

    // 單品牌  / 多品牌
    TabBrand = new QWidget(Tabs);
    auto *brand = new QVBoxLayout(TabBrand);
    gp31_1 = radio(TabBrand, "gp31_1", "單品牌方案，不會出現重復款號");
    gp31_2 = radio(TabBrand, "gp31_2", "多品牌方案，使用該品牌款號，有可能出現重復款號");
    brand->addWidget(pair(TabBrand, "款號的維護", gp31_1, gp31_2));
    gp32_1 = radio(TabBrand, "gp32_1", "顏色編碼");
    gp32_2 = radio(TabBrand, "gp32_2", "顏色識別碼");
    brand->addWidget(pair(TabBrand, "顏色編碼使用：(多品牌請使用【顏色識別碼】，單品牌兩種都有可能)", gp32_1, gp32_2));
    gp33_1 = radio(TabBrand, "gp33_1", "顯示所有顏色");
    gp33_2 = radio(TabBrand, "gp33_2", "僅顯示該款所屬品牌的顏色");
    brand->addWidget(pair(TabBrand, "在商品資料定義款號顏色時：", gp33_1, gp33_2));
    // Check boxes and not radio buttons, because several barcode rules may be in force together.
    // btn_okClick insists on at least one.
    auto *rules = new QGroupBox(QStringLiteral("條碼規則："), TabBrand);
    auto *rl = new QVBoxLayout(rules);
    const char *ruleNames[] = {"條碼即款號", "商品有款號，且條碼無任何規則，須自行錄入",
                               "款+ 色 +尺碼標識", "款+ 尺碼標識 +色"};
    for (int k = 0; k < 4; ++k) {
        gp34[k] = new QCheckBox(QString::fromUtf8(ruleNames[k]), rules);
        gp34[k]->setObjectName(QStringLiteral("gp34_%1").arg(k + 1));
        rl->addWidget(gp34[k]);
    }
    brand->addWidget(rules);
    brand->addStretch(1);

    // 手機版本設定
    TabMobile = new QWidget(Tabs);
    auto *mobile = new QFormLayout(TabMobile);
    mobile->addRow(note(TabMobile, "說明：本面版設定僅針對已開放手機(WEB)版本客戶。"));
    mobile->addRow(note(TabMobile, "如第1欄設定成(尺碼間用空格隔開)：S 80"));
    // The object names run from M1 to M9, and the tenth field is called MA. The row label is i +
    // 1, the same number companySettingsBatch uses to find the rows in SYS_WEB.
    for (int i = 0; i < 10; ++i) {
        M[i] = new QLineEdit(TabMobile);
        M[i]->setObjectName(i < 9 ? QStringLiteral("M%1").arg(i + 1) : QStringLiteral("MA"));
        M[i]->setMaxLength(100);
        mobile->addRow(n(i + 1), M[i]);
    }
    DemoLink = named(new QLabel(TabMobile), "DemoLink");
    DemoLink->setOpenExternalLinks(true);
    mobile->addRow(DemoLink);

    // 手機表格顯示設定
    TabMobileGrid = new QWidget(Tabs);
    auto *grid = new QVBoxLayout(TabMobileGrid);
    grid->addWidget(note(TabMobileGrid, "提示：  下表隻能更改寬度和顯示/隱藏，更改後保存刷新手機查看效果，部分手機瀏覽器效果有可能不同。"));
    grid->addWidget(note(TabMobileGrid, "顯示/隱藏   一欄設置說明：填成 0  即手機不顯示該欄"));
    // Empty until bsSkinTabSheet6Enter fills it. The dialog is its parent and deletes it.
    MobileRows = new zarvo::Dataset(this);
    MobileGrid = new zarvo::ui::TDBGridEh(TabMobileGrid);
    MobileGrid->setObjectName(QStringLiteral("MobileGrid"));
    grid->addWidget(MobileGrid, 1);
    Button2 = named(new QPushButton(QStringLiteral("[保存]       手機參數保存後，刷新手機查看最終效果"), TabMobileGrid), "Button2");
    grid->addWidget(Button2);
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });

    // The sales-side tabs belong to the editions above "1".
    const bool full = G_CheckPXLN() > QLatin1String("1");
    // The edition is compared as text, so both "2" and "10" count as above "1". A page that isn't
    // added to the tabs is still a child of the tab widget and would be drawn over it, so it is
    // hidden. Its controls stay in use, which lets its stored settings pass through a save.
    if (full)
        Tabs->addTab(TabGeneral, QStringLiteral("常規"));
    else
        TabGeneral->hide();
    if (full)
        Tabs->addTab(TabPos, QStringLiteral("POS收銀"));
    else
        TabPos->hide();
    Tabs->addTab(TabBrand, QStringLiteral("單品牌  / 多品牌"));
    Tabs->addTab(TabMobile, QStringLiteral("手機版本設定"));
    Tabs->addTab(TabMobileGrid, QStringLiteral("手機表格顯示設定"));
    Tabs->setCurrentIndex(0);
    // Connected after the tabs are in place and the first one is selected, so the tab changes
    // during construction do not start a query.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int) {
        if (Tabs->currentWidget() == TabMobileGrid)
            guarded([this] { bsSkinTabSheet6Enter(); });
    });
}

// Reads the stored settings and hands them to ShowSettings in one piece. Saving needs two things:
// the modify right in the record and a row read from SYS_CO. If the row is missing, the method
// returns early and the controls keep the state they had.
void Tvqsys_co::InitForm(const Trecord &record)
{
    TFrm_Base_Dialog::InitForm(record);
    btn_ok->setEnabled(record.rights.modify);
    const QString url = mobileDemoUrl();
    DemoLink->setVisible(!url.isEmpty());
    // The address comes from a settings file and goes into rich text, so it is escaped before it
    // becomes part of the markup.
    if (!url.isEmpty())
        DemoLink->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));

    zarvo::Dataset co;
    if (!opensql(co, kKey, QStringLiteral("select * from SYS_CO")) || co.isEmpty()) {
        btn_ok->setEnabled(false);   // nothing read: nothing to write back
        return;
    }
    CompanySettings s;
    s.co = co.text(QStringLiteral("co"));
    s.fzr = co.text(QStringLiteral("fzr"));
    s.tel = co.text(QStringLiteral("tel"));
    s.fax = co.text(QStringLiteral("fax"));
    s.addr = co.text(QStringLiteral("addr"));
    s.email = co.text(QStringLiteral("email"));
    s.note = co.text(QStringLiteral("note"));
    s.backPath = co.text(QStringLiteral("BACKPATH"));
    s.backDay = co.value(0, QStringLiteral("backday")).toInt();
    s.priceLen = co.value(0, QStringLiteral("PriceLen")).toInt();
    s.amountLen = co.value(0, QStringLiteral("AmountLen")).toInt();
    s.ckDate = co.value(0, QStringLiteral("ck_date")).toInt();
    QtyLen->setValue(co.value(0, QStringLiteral("QtyLen")).toInt());
    s.params = zarvo::readSettingsParams(co.text(QStringLiteral("param")));

    zarvo::Dataset names;
    // The names are read from the 'cg' rows alone, in field_show order, to match the positions
    // companySettingsBatch writes to.
    opensql(names, kKey, QStringLiteral("select field_name from SYS_WEB where field_type='m' "
                                        "and lower(field_table)='cg' order by field_show, id"));
    // When there are fewer than ten rows, the last name is repeated: with 7 rows, fields 8 to 10
    // show the seventh name. With no rows the loop doesn't run and the names stay empty.
    for (int i = 0; i < 10 && names.rowCount() > 0; ++i)
        s.mobileNames[i] = names.value(std::min(i, names.rowCount() - 1), 0).toString();
    ShowSettings(s);
}

void Tvqsys_co::ShowSettings(const CompanySettings &s)
{
    // Kept as the base for Settings, so that parameters without a control on this window are
    // written back as they were read.
    m_loaded = s.params;
    t1->setText(s.co);
    t2->setText(s.fzr);
    t3->setText(s.tel);
    t4->setText(s.fax);
    t5->setText(s.addr);
    t6->setText(s.email);
    t7->setText(s.note);
    path->setText(s.backPath);
    backday->setValue(s.backDay);
    PriceLen->setValue(s.priceLen);
    AmountLen->setValue(s.amountLen);
    ck_date->setValue(s.ckDate);
    const zarvo::SettingsParams &p = s.params;
    chkparam1->setChecked(p.autoGoodsCode);
    chkparam2->setChecked(p.categoryPrefix);
    chkparam3->setValue(p.goodsSerialDigits);
    chkparam17->setValue(p.partnerSerialDigits);
    chkparam4->setChecked(p.warehouseRights);
    chkparam5->setChecked(p.offerNewStyle);
    chkparam6->setChecked(p.discount);
    chkparam7->setChecked(p.periodLock);
    chkparam8->setChecked(p.offlineSale);
    chkparam10->setChecked(p.showNote);
    chkparam9->setChecked(p.memberFirst);
    // A number outside the list leaves the box with no selection, which Settings turns into 0.
    for (int k = 0; k < 4; ++k)
        cm[k]->setCurrentIndex(p.barcodeParts[k]);
    chkparam12->setChecked(p.shifts);
    chkparam16->setChecked(p.autoPartnerCode);
    chkparam18->setChecked(p.userLog);
    chkparam19->setValue(p.saleMoneyDecimals);
    // An exclusive group refuses to uncheck its checked button. Exclusivity is lifted for the
    // moment of clearing and then restored, so a choice from an earlier call does not remain when
    // the new value is none of 1, 2 or 3.
    for (QRadioButton *r : {chkparam20_1, chkparam20_2, chkparam20_3})
        r->group()->setExclusive(false), r->setChecked(false), r->group()->setExclusive(true);
    if (p.rounding == 1)
        chkparam20_1->setChecked(true);
    else if (p.rounding == 2)
        chkparam20_2->setChecked(true);
    else if (p.rounding == 3)
        chkparam20_3->setChecked(true);
    chkparam21->setChecked(p.checkDate);
    VIPF->setValue(p.memberPointAmount);
    chkparam28->setChecked(p.allowNegative);
    chkparam29->setChecked(p.memberAutoNo);
    chkparam29_1->setValue(p.memberDigits);
    (p.singleBrand ? gp31_1 : gp31_2)->setChecked(true);
    (p.colourCode ? gp32_1 : gp32_2)->setChecked(true);
    (p.allColours ? gp33_1 : gp33_2)->setChecked(true);
    for (int k = 0; k < 4; ++k)
        gp34[k]->setChecked(p.barcodeRules[k]);
    (p.discountFirst ? chkparam11_1 : chkparam11_2)->setChecked(true);
    for (int i = 0; i < 10; ++i)
        M[i]->setText(s.mobileNames[i]);
}

// The reverse of ShowSettings: a new setting needs a line in both, or it is shown but not saved.
// It only reads the controls; the checks are in btn_okClick.
CompanySettings Tvqsys_co::Settings() const
{
    CompanySettings s;
    s.co = t1->text();
    s.fzr = t2->text();
    s.tel = t3->text();
    s.fax = t4->text();
    s.addr = t5->text();
    s.email = t6->text();
    s.note = t7->text();
    s.backPath = path->text();
    s.backDay = backday->value();
    s.priceLen = PriceLen->value();
    s.amountLen = AmountLen->value();
    s.ckDate = ck_date->value();
    // Starts from the loaded parameters and not from defaults, then overwrites those that have a
    // control.
    zarvo::SettingsParams p = m_loaded;
    p.autoGoodsCode = chkparam1->isChecked();
    p.categoryPrefix = chkparam2->isChecked();
    p.goodsSerialDigits = chkparam3->value();
    p.warehouseRights = chkparam4->isChecked();
    p.offerNewStyle = chkparam5->isChecked();
    p.discount = chkparam6->isChecked();
    p.periodLock = chkparam7->isChecked();
    p.offlineSale = chkparam8->isChecked();
    p.memberFirst = chkparam9->isChecked();
    p.showNote = chkparam10->isChecked();
    // currentIndex is -1 when nothing is selected; that is stored as 0, the blank entry.
    for (int k = 0; k < 4; ++k)
        p.barcodeParts[k] = std::max(0, cm[k]->currentIndex());
    p.shifts = chkparam12->isChecked();
    p.autoPartnerCode = chkparam16->isChecked();
    p.partnerSerialDigits = chkparam17->value();
    p.userLog = chkparam18->isChecked();
    p.saleMoneyDecimals = chkparam19->value();
    // No button checked gives 0, which ShowSettings in turn shows as no choice.
    p.rounding = chkparam20_1->isChecked() ? 1 : chkparam20_2->isChecked() ? 2 : chkparam20_3->isChecked() ? 3 : 0;
    p.checkDate = chkparam21->isChecked();
    p.memberPointAmount = VIPF->value();
    p.allowNegative = chkparam28->isChecked();
    p.memberAutoNo = chkparam29->isChecked();
    p.memberDigits = chkparam29_1->value();
    p.singleBrand = gp31_1->isChecked();
    p.colourCode = gp32_1->isChecked();
    p.allColours = gp33_1->isChecked();
    for (int k = 0; k < 4; ++k)
        p.barcodeRules[k] = gp34[k]->isChecked();
    p.discountFirst = chkparam11_1->isChecked();
    s.params = p;
    for (int i = 0; i < 10; ++i)
        s.mobileNames[i] = M[i]->text();
    return s;
}

// Checks first, then saves: the company name, at least one barcode rule, and no conflict with
// rules in use. Each failed check opens the tab concerned before its message, so the user sees the
// field to correct. The code after each abortAction counts on it not returning.
void Tvqsys_co::btn_okClick()
{
    // Trimmed for the test only: a name of blanks is refused, but a valid name is saved with the
    // spaces as typed.
    if (t1->text().trimmed().isEmpty()) {
        Tabs->setCurrentWidget(TabCompany);
        t1->setFocus();
        DISPINFO(QStringLiteral("公司名稱不能為空!"), 5);
        abortAction();
    }
    const CompanySettings s = Settings();
    const auto &rules = s.params.barcodeRules;
    if (std::none_of(rules.begin(), rules.end(), [](bool r) { return r; })) {
        Tabs->setCurrentWidget(TabBrand);
        DISPINFO(zarvo::barcodeRuleNoneMessage(), 5);
        abortAction();
    }
    // An empty statement means there is nothing to look up for the chosen rules. Otherwise a
    // returned row means a conflict, and its first column supplies the number for the message.
    const QString inUse = zarvo::barcodeRuleInUseSql(rules);
    if (!inUse.isEmpty()) {
        zarvo::Dataset found;
        // A query that fails also stops the save, since the conflict could not be ruled out.
        if (!opensql(found, kKey, inUse))
            abortAction();
        if (!found.isEmpty()) {
            Tabs->setCurrentWidget(TabBrand);
            DISPINFO(zarvo::barcodeRuleInUseMessage(found.value(0, 0).toInt()), 5);
            abortAction();
        }
    }
    // A refused save says why and keeps the window open with its values.
    const QString answer = ExecSql(zarvo::ErrorDisplay::ByCaller, kKey, QString(),
                                   QStringLiteral("E"), companySettingsBatch(s), 0, false, true,
                                   false, true);
    // "Y" is the only success answer; any other text is the reason for the refusal and is shown as
    // it came. ErrorDisplay::ByCaller in the call leaves that message to this method.
    if (answer != QLatin1String("Y")) {
        DISPINFO(answer, 1);
        abortAction();
    }
}

// Loads the grid on the first visit to its tab. Later visits return at once, so widths edited but
// not yet saved survive a change of tabs.
void Tvqsys_co::bsSkinTabSheet6Enter()
{
    if (m_gridOpen)
        return;
    // The CASE turns the table codes into readable names, and a code it doesn't list is shown as
    // stored. The id is selected but not displayed; mobileGridBatch needs it to find the row.
    if (!opensql(*MobileRows, kKey,
                 QStringLiteral("select id, CASE lower(field_table) WHEN 'cg' THEN '進貨明細' "
                                "WHEN 'kc' THEN '庫存' WHEN 'vip' THEN '會員' WHEN 'ss' THEN "
                                "'銷售明細' WHEN 'xsg' THEN '銷售匯總' ELSE field_table END AS "
                                "FNAME, field_name, field_width, field_show from SYS_WEB order by "
                                "field_table, field_order")))
        return;
    // Set only after the query succeeded, so a failed load is tried again the next time the tab is
    // entered.
    m_gridOpen = true;
    MobileGrid->SetDataset(MobileRows);
    MobileGrid->SetColumns({QStringLiteral("FNAME"), QStringLiteral("field_name"),
                            QStringLiteral("field_width"), QStringLiteral("field_show")});
    MobileGrid->SetColumnTitle(QStringLiteral("FNAME"), QStringLiteral("功能"));
    MobileGrid->SetColumnTitle(QStringLiteral("field_name"), QStringLiteral("欄目名稱"));
    MobileGrid->SetColumnTitle(QStringLiteral("field_width"), QStringLiteral("寬度"));
    MobileGrid->SetColumnTitle(QStringLiteral("field_show"), QStringLiteral("顯示/隱藏"));
    // Works together with the ORDER BY: rows of one table stand next to each other, and the
    // function name appears once at the top of each block.
    MobileGrid->SetHideDuplicates(QStringLiteral("FNAME"), true);
    MobileGrid->SetEditable(true);
    // Leaves the width and show columns open for editing, the same two that mobileGridBatch
    // writes. Another editable column would need to be added there as well.
    MobileGrid->SetReadOnlyColumns({QStringLiteral("FNAME"), QStringLiteral("field_name")});
}

// Saves every row of the grid, changed or not. It does nothing before the grid has been loaded or
// when it has no rows, so an empty batch is never sent. The company settings on the other tabs are
// not touched.
void Tvqsys_co::Button2Click()
{
    if (!m_gridOpen || MobileRows->isEmpty())
        return;
    MobileGrid->DisableControls();
    const QString answer = ExecSql(kKey, QString(), QStringLiteral("E"),
                                   mobileGridBatch(*MobileRows), 0xFFFF, false, true, false, true);
    // The grid is switched on again whatever the answer, and before the message appears. Only "Y"
    // brings the success message.
    MobileGrid->EnableControls();
    if (answer == QLatin1String("Y"))
        DISPINFO(QStringLiteral("保存成功! 請刷新手機顯示的頁面查看最終的效果!"), 5);
}

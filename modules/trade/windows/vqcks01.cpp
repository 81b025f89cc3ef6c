/*
 * Fills a new system from spreadsheets and clears its documents. Goods take several steps: a sheet
 * is read into Rows, checked, uploaded in batches to a staging area, and imported from the second
 * dialog once its generated codes are confirmed. Customers, suppliers and members are read,
 * checked and imported by a single button. Rows and m_uploaded carry the goods state between the
 * steps, and changing the tab resets both. Database changes go through ExecSql, where only the
 * answer "Y" means success and other text is shown as the error.
 */
#include "vqcks01.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"
#include "platform/sheet/sheetreader.h"
#include "platform/sheet/sheettemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace zarvo::trade;
using zarvo::ui::abortAction;
using zarvo::ui::guarded;

namespace {

// Passed to ExecSql by the goods import, the colour group update and the clearing of documents;
// the staging upload and the partner and member imports pass ModuleKey() instead.
const QString kImportKey = QStringLiteral("901");

QLabel *note(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

struct ListSpec {
    CodeKind kind;
    const char *codeField, *codeTitle, *nameField, *nameTitle;
};
// The order is shared by index with kListNames, Lists, Grids and the pointer arrays in Codes and
// btn_okClick. Moving or adding an entry means changing all of them, or codes end up in the wrong
// list.
const ListSpec kLists[5] = {{CodeKind::Category, "CLASS_ID", "編號", "CLASS_NAME", "類型"},
                            {CodeKind::Brand, "PP_ID", "編號", "PP_NAME", "品牌"},
                            {CodeKind::Colour, "COL_ID", "編號", "I", "顏色"},
                            {CodeKind::Warehouse, "CK_ID", "編號", "CK_NAME", "倉庫"},
                            {CodeKind::SizeGroup, "m_ID", "編號", "m_NAME", "尺碼組"}};
const char *const kListNames[5] = {"類型", "品牌", "顏色", "倉庫", "尺碼組"};

// The sheet's rows and the row its reading ends after (.xls 60000, .xlsx its end).
bool readSheet(const QString &path, QVector<QStringList> *rows, int *lastRow, QString *error)
{
    // The outputs are written only after a successful read, so on failure the caller's rows and
    // lastRow keep their values and just the error text is of use.
    zarvo::sheet::SheetData sheet;
    if (!zarvo::sheet::readFirstSheet(path, &sheet, error, kLastXlsxRow + 1, 29))
        return false;
    *lastRow = sheet.openXml ? kLastXlsxRow : kLastSheetRow;
    *rows = std::move(sheet.rows);
    return true;
}

} // namespace

// Tags 11, 12 and 13 have their own file and any other value falls to the goods file, while
// ensureTemplate gives unknown tags the partner captions. A new tag therefore needs a branch in
// both functions.
QString templatePath(int tag)
{
    const char *name = tag == 11 ? "kh.xlsx" : tag == 12 ? "gys.xlsx" : tag == 13 ? "vip.xlsx" : "imp_cl.xlsx";
    return QDir(programFolder()).filePath(QStringLiteral("R/") + QLatin1String(name));
}

bool ensureTemplate(int tag, QString *error)
{
    const QString path = templatePath(tag);
    // An existing file is left as it is, so data already entered in it survives; a sheet with only
    // the caption row is written when there is none.
    if (QFileInfo::exists(path))
        return true;
    const QStringList captions = tag == 10   ? goodsTemplateCaptions()
                                 : tag == 13 ? memberTemplateCaptions()
                                             : partnerTemplateCaptions();
    return zarvo::sheet::writeTextSheet(path, captions, {}, error);
}

// ---- TVQCKS01_1 -----------------------------------------------------------------------------

TVQCKS01_1::TVQCKS01_1(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setObjectName(QStringLiteral("VQCKS01_1"));
    setWindowTitle(QStringLiteral("導入"));
    auto *layout = new QVBoxLayout(Panel());
    layout->addWidget(note(Panel(), QStringLiteral("其中【類型/顏色/尺碼組/品牌/倉庫】的編號可以更改,名稱描述不可以更改。"
                                                   "(注意：不能更改成重復出現兩個編號)")));
    layout->addWidget(note(Panel(), QStringLiteral("如出現導入失敗是因為數據量大引起，可再次執行導入操作。")));
    auto *grids = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        // Owned by the dialog, so the lists go when Button4Click deletes it, and Imported() has to
        // be asked before that.
        Lists[i] = new zarvo::Dataset(this);
        Grids[i] = new zarvo::ui::TDBGridEh(Panel());
        Grids[i]->setObjectName(QStringLiteral("DBGridEh%1").arg(i + 1));
        Grids[i]->SetDataset(Lists[i]);
        auto *box = new QGroupBox(QString::fromUtf8(kListNames[i]), Panel());
        auto *bl = new QVBoxLayout(box);
        Grids[i]->setParent(box);
        bl->addWidget(Grids[i]);
        grids->addWidget(box, 0, i);
    }
    layout->addLayout(grids, 1);
    btn_ok->setText(QStringLiteral("開始導入(F2)"));
}

// Fills the five lists with the names found by codeListSql and a proposed code for each. The code
// is made from the row's position, so it depends on the order in which the query returns the
// names. Codes can be edited afterwards, names cannot.
void TVQCKS01_1::InitForm(const Trecord &record, const QString &, const QString &, const QString &)
{
    TFrm_Base_Dialog::InitForm(record);
    for (int i = 0; i < 5; ++i) {
        const ListSpec &s = kLists[i];
        zarvo::Dataset names;
        opensql(names, QString(), codeListSql(s.kind));
        zarvo::ResultSet rs;
        rs.columns = {{QLatin1String(s.codeField)}, {QLatin1String(s.nameField)}};
        // Colours have a third column, which starts with the same value as the code and can be
        // edited separately. Codes() reads the columns by position, so code, name and mark must
        // stay in this order.
        if (s.kind == CodeKind::Colour)
            rs.columns.append({QStringLiteral("DW_ID")});
        for (int r = 0; r < names.rowCount(); ++r) {
            const QString code = generatedCode(s.kind, r);
            QVector<QVariant> row{code, names.value(r, 0)};
            if (s.kind == CodeKind::Colour)
                row << code;
            rs.rows << row;
        }
        Lists[i]->load(std::move(rs));
        QStringList cols{QLatin1String(s.codeField), QLatin1String(s.nameField)};
        if (s.kind == CodeKind::Colour)
            cols << QStringLiteral("DW_ID");
        Grids[i]->SetColumns(cols);
        Grids[i]->SetColumnTitle(QLatin1String(s.codeField), QString::fromUtf8(s.codeTitle));
        Grids[i]->SetColumnTitle(QLatin1String(s.nameField), QString::fromUtf8(s.nameTitle));
        if (s.kind == CodeKind::Colour)
            Grids[i]->SetColumnTitle(QStringLiteral("DW_ID"), QStringLiteral("標識"));
        Grids[i]->SetColumnWidth(QLatin1String(s.codeField), 50);
        Grids[i]->SetColumnWidth(QLatin1String(s.nameField), 80);
        Grids[i]->SetEditable(true);
        Grids[i]->SetReadOnlyColumns({QLatin1String(s.nameField)});
    }
}

// Collects the lists as they stand after editing. Codes and marks are trimmed, so a code of blanks
// becomes empty and btn_okClick rejects it; names are passed on exactly as they were read.
zarvo::trade::ImportCodes TVQCKS01_1::Codes() const
{
    ImportCodes codes;
    QVector<CodeEntry> *out[5] = {&codes.categories, &codes.brands, &codes.colours, &codes.warehouses,
                                  &codes.sizeGroups};
    for (int i = 0; i < 5; ++i) {
        const zarvo::Dataset &d = *Lists[i];
        for (int r = 0; r < d.rowCount(); ++r) {
            CodeEntry e{d.value(r, 0).toString().trimmed(), d.value(r, 1).toString(), QString()};
            if (kLists[i].kind == CodeKind::Colour)
                e.mark = d.value(r, 2).toString().trimmed();
            out[i]->append(e);
        }
    }
    return codes;
}

void TVQCKS01_1::btn_okClick()
{
    // A code still being edited is posted first; otherwise the checks and the import would work
    // with its old value.
    for (int i = 0; i < 5; ++i) {
        if (Lists[i]->isEditing())
            Lists[i]->post();
    }
    // One snapshot is both checked and sent, so what is imported is what passed the checks.
    const ImportCodes codes = Codes();
    const QVector<CodeEntry> *lists[5] = {&codes.categories, &codes.brands, &codes.colours,
                                          &codes.warehouses, &codes.sizeGroups};
    for (int i = 0; i < 5; ++i) {
        // Each list is checked for empty codes first and then for repeated ones, and the first
        // finding ends the import before anything is sent. The same code in two different lists is
        // accepted: "01" may be both a brand and a colour, but not two brands.
        for (const CodeEntry &e : *lists[i]) {
            if (e.code.isEmpty()) {
                DISPINFO(QStringLiteral("【%1】的編號不能為空!").arg(QString::fromUtf8(kListNames[i])), 5);
                abortAction();
            }
        }
        const QString dup = duplicateCode(*lists[i]);
        if (!dup.isEmpty()) {
            DISPINFO(QStringLiteral("【%1】的編號「%2」重復,請更改!").arg(QString::fromUtf8(kListNames[i]), dup), 5);
            abortAction();
        }
    }
    // Any answer but "y" stops here, with nothing changed in the database.
    if (DISPINFO(goodsImportQuestion(), 2) != QLatin1Char('y'))
        abortAction();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString answer = ExecSql(zarvo::ErrorDisplay::ByCaller, kImportKey, QString(), QStringLiteral("B"),
                                   goodsImportBatch(codes, G_UserId(), zarvo::today()), 0, false, true, true, true);
    // Restored before the answer is looked at, so the message boxes and the abort below do not
    // leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    if (answer != QLatin1String("Y")) {
        DISPINFO(QStringLiteral("導入錯誤!\n") + answer, 5);
        abortAction();
    }
    // Set before the colour groups are handled: the goods are in by now, so a failure further down
    // must not make Button4Click treat the import as not done.
    m_imported = true;
    DISPINFO(QStringLiteral("系統已成功導入數據!尺碼組 僅導入名稱,請自行補齊相應的尺碼!\n"
                            "部分參數可能會因為重新初始而更改,請重新登錄進銷存系統!"), 5);
    // Follow-up that reads pairs from the database after the import and writes the colour groups
    // made from them. It ends quietly when the query fails or there is nothing to write, and a
    // failed write is reported without aborting.
    zarvo::Dataset colours;
    if (!opensql(colours, QString(), colourGroupSql()))
        return;
    QVector<QPair<QString, QString>> pairs;
    for (int r = 0; r < colours.rowCount(); ++r)
        pairs << qMakePair(colours.value(r, 0).toString(), colours.value(r, 1).toString());
    const QString groups = colourGroupBatch(pairs);
    if (groups.isEmpty())
        return;
    if (ExecSql(zarvo::ErrorDisplay::ByCaller, kImportKey, QString(), QStringLiteral("B"), groups, 0, false,
                true, true, true) == QLatin1String("Y"))
        DISPINFO(QStringLiteral("系統已同步款號顏色組數據!"), 5);
    else
        DISPINFO(QStringLiteral("同步顏色組錯誤!"), 5);
}

// ---- TVQCKS01 -------------------------------------------------------------------------------

TVQCKS01::TVQCKS01(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setObjectName(QStringLiteral("VQCKS01"));
    setWindowTitle(QStringLiteral("繫統初始化"));
    // A cancelled file dialog returns an empty string, which Button1Click and Button6Click take as
    // a quiet end.
    PickFile = [this](const QString &caption) {
        return QFileDialog::getOpenFileName(this, caption, QDir(programFolder()).filePath(QStringLiteral("R")),
                                            QStringLiteral("EXCEL (*.xlsx *.xls);;* (*)"));
    };
    OpenFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    auto *outer = new QVBoxLayout(Panel());
    bspc = new QTabWidget(Panel());
    bspc->setObjectName(QStringLiteral("bspc"));
    outer->addWidget(bspc, 1);
    Progress = new QProgressBar(Panel());
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 100);
    Progress->setValue(0);
    Status = new QLabel(Panel());
    outer->addWidget(Progress);
    outer->addWidget(Status);

    auto *goods = new QWidget(bspc);
    auto *gl = new QGridLayout(goods);
    Button5 = button(goods, "Button5", QStringLiteral("1.初始準備(EXCEL文檔)"));
    Button1 = button(goods, "Button1", QStringLiteral("2.準備上傳"));
    Button2 = button(goods, "Button2", QStringLiteral("3.上傳"));
    Button3 = button(goods, "Button3", QStringLiteral("4.驗證數據是否符合導入格式"));
    Button4 = button(goods, "Button4", QStringLiteral("5.數據確認"));
    const QStringList notes = {"<---把你準備好的【商品資料】復制到固定格式的EXCEL文件裡,保存並關閉EXCEL。",
                               "<---繫統將打開準備好的EXCEL檔", "<---繫統會將準備好的資料上傳到臨時存儲區",
                               "<--將上傳到臨時存儲區的資料驗證一下是否符合要求",
                               "<--繫統將根據上傳的資料生成【顏色】，【尺碼組】，【商品類別】【倉庫/店面】,【商品期初庫存】 資料。"};
    // The order of work follows the captions, not the button names: Button5 is step 1 and Button4
    // is step 5. The notes are matched to the buttons by index.
    QPushButton *steps[] = {Button5, Button1, Button2, Button3, Button4};
    for (int i = 0; i < 5; ++i) {
        gl->addWidget(steps[i], i, 0);
        gl->addWidget(note(goods, notes.at(i)), i, 1);
    }
    gl->setRowStretch(5, 1);
    bspc->addTab(goods, QStringLiteral("商品資料導入"));
    connect(Button5, &QPushButton::clicked, this, [this] { guarded([this] { Button5Click(10); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { guarded([this] { Button3Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { guarded([this] { Button4Click(); }); });

    const char *tabs[3] = {"【客戶資料】初始化", "【供應商】資料初始化", "【會員】資料初始化"};
    const char *imports[3] = {"2.開始導入【客戶資料】", "2.開始導入【供應商資料】", "2.開始導入【會員資料】"};
    // Index k stands for customers, suppliers and members in turn, in the captions, the widget
    // arrays and the tags: 11 + k for the template and 21 + k for the import, so members use 13
    // and 23. The handlers capture k by value because the loop is long over when a button is
    // clicked.
    for (int k = 0; k < 3; ++k) {
        auto *tab = new QWidget(bspc);
        auto *l = new QVBoxLayout(tab);
        ClearFirst[k] = new QRadioButton(QStringLiteral("導入前清空(注意：如果原有資料已存在業務往來單據，清空將不能成功執行)"), tab);
        ClearFirst[k]->setChecked(true);
        // Not stored, since radio buttons under one parent exclude each other: ClearFirst[k]
        // unchecked means this one is chosen. Each tab is its own parent, so the choices of the
        // tabs stay independent.
        auto *keep = new QRadioButton(QStringLiteral("我要保留原有數據，當作新資料導入(注意：導入新數據的編號不可和原有重復)"), tab);
        l->addWidget(ClearFirst[k]);
        l->addWidget(keep);
        // These object names repeat on each import tab, and "Button5" is also used on the goods
        // tab, so a search by name has to start from the right tab.
        Prepare[k] = button(tab, "Button5", QStringLiteral("1.初始準備(EXCEL文檔)"));
        Import[k] = button(tab, "Button6", QString::fromUtf8(imports[k]));
        l->addWidget(Prepare[k]);
        l->addWidget(Import[k]);
        l->addStretch(1);
        bspc->addTab(tab, QString::fromUtf8(tabs[k]));
        connect(Prepare[k], &QPushButton::clicked, this, [this, k] { guarded([this, k] { Button5Click(11 + k); }); });
        connect(Import[k], &QPushButton::clicked, this, [this, k] { guarded([this, k] { Button6Click(21 + k); }); });
    }

    auto *clear = new QWidget(bspc);
    auto *cl = new QVBoxLayout(clear);
    // Button9Click reads only this button; RadioAll is simply the case where it is not checked.
    RadioKeep = new QRadioButton(QStringLiteral("清除所有單據（保留期初庫存）"), clear);
    RadioKeep->setChecked(true);
    RadioAll = new QRadioButton(QStringLiteral("清除所有單據（不保留庫存初始值）"), clear);
    CheckTerminals = new QCheckBox(QStringLiteral("為防止收銀繫統殘留試用過程中當班及離線數據，將終端機注冊信息清除。"), clear);
    Button9 = button(clear, "Button9", QStringLiteral("開始清除"));
    for (QWidget *w : std::initializer_list<QWidget *>{RadioKeep, RadioAll, CheckTerminals, Button9})
        cl->addWidget(w);
    for (const char *t : {"本功能清除的內容：", "1、所有進銷存業務單據。促銷方案將清空。",
                          "2、庫存數及成本根據以下選項清0或初始化期初值。",
                          "清除有時會出現清除失敗提示(如演示單據數量大，清除超時)，可再次執行清除操作。",
                          "登錄時將重新注冊,並初始化收銀繫統。如未啟用當班可不清除。"})
        cl->addWidget(note(clear, QString::fromUtf8(t)));
    cl->addStretch(1);
    bspc->addTab(clear, QStringLiteral("清除數據"));
    connect(Button9, &QPushButton::clicked, this, [this] { guarded([this] { Button9Click(); }); });
    // Changing the tab forgets the rows read.
    connect(bspc, &QTabWidget::currentChanged, this, [this] {
        Rows.clear();
        m_uploaded = false;
    });
    // The work is started by the buttons on the tabs, so the dialog's own confirm button has no
    // role.
    btn_ok->hide();
}

void TVQCKS01::InitForm(const Trecord &record)
{
    TFrm_Base_Dialog::InitForm(record);
    // Coming from another tab, this also fires currentChanged and drops the rows read; with the
    // first tab already current nothing fires and they stay.
    bspc->setCurrentIndex(0);
}

void TVQCKS01::step(int value, int maximum)
{
    // The product is taken in 64 bits so that a large value cannot overflow before the division. A
    // maximum of 0 shows a full bar instead of dividing by zero.
    Progress->setValue(maximum > 0 ? int(qint64(value) * 100 / maximum) : 100);
    // Lets the bar repaint during long work, while user input is held back so that a click cannot
    // start another step in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TVQCKS01::showProblems(const QVector<SheetProblem> &problems)
{
    QStringList lines;
    // Shows the first 20 problems and adds a line with the full count only when there are more: 23
    // problems give 20 lines and a closing 23, exactly 20 give no closing line.
    for (int i = 0; i < problems.size() && i < 20; ++i)
        lines << problemText(problems.at(i));
    if (problems.size() > 20)
        lines << QStringLiteral("... 共 %1 處錯誤").arg(problems.size());
    DISPINFO(QStringLiteral("數據不符合導入格式,請修改後重新導入:\n") + lines.join(QLatin1Char('\n')), 5);
}

// Takes tags 10 to 13, as templatePath does. The file is opened only once it is known to exist or
// has been written.
void TVQCKS01::Button5Click(int tag)
{
    QString error;
    if (!ensureTemplate(tag, &error)) {
        DISPINFO(error, 5);
        return;
    }
    OpenFile(templatePath(tag));
}

void TVQCKS01::Button1Click()
{
    const QString path = PickFile(QStringLiteral("商品資料"));
    if (path.isEmpty())
        return;
    // Reset after a file is chosen but before it is read: cancelling keeps the earlier rows, while
    // a failed read leaves none and needs a new upload.
    Rows.clear();
    m_uploaded = false;
    step(0, 100);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QVector<QStringList> sheet;
    QString error;
    int lastRow = kLastSheetRow;
    const bool ok = readSheet(path, &sheet, &lastRow, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        DISPINFO(error, 5);
        return;
    }
    // The last row depends on the file's format, so readSheet has to set it before the data rows
    // are cut out.
    Rows = goodsDataRows(sheet, lastRow);
    step(10, 100);
    Status->setText(QStringLiteral("已讀取 %1 筆資料").arg(Rows.size()));
}

void TVQCKS01::Button2Click()
{
    if (Rows.isEmpty()) {
        DISPINFO(QStringLiteral("無資料上傳,請先運行第2步 準備上傳"), 5);
        return;
    }
    // Nothing goes up while the sheet has errors.
    const QVector<SheetProblem> problems = checkGoodsRows(Rows);
    step(20, 100);
    if (!problems.isEmpty()) {
        showProblems(problems);
        return;
    }
    const QStringList batches = stagingBatches(Rows);
    for (int i = 0; i < batches.size(); ++i) {
        const QString answer = ExecSql(zarvo::ErrorDisplay::ByCaller, ModuleKey(), QString(), QStringLiteral("E"),
                                       batches.at(i), 0xFFFF, false, true, false, true);
        // One failed batch ends the upload and clears the staging, so that a partial set of goods
        // is not left for import. An earlier successful upload no longer counts either, and
        // Button4Click stays closed until a full upload succeeds.
        if (answer != QLatin1String("Y")) {
            ExecSql(zarvo::ErrorDisplay::ByCaller, ModuleKey(), QString(), QStringLiteral("E"), stagingClearSql(),
                    0xFFFF, false, true, false, true);
            m_uploaded = false;
            DISPINFO(QStringLiteral("上傳失敗:\n") + answer, 5);
            return;
        }
        // The check took the bar to 20 and the batches share the other 80. With 2500 rows in three
        // batches it goes to 46, 73 and 100 while the button shows 1000, 2000 and 2500 of 2500;
        // the minimum keeps the last figure from reading 3000.
        step(20 + (i + 1) * 80 / batches.size(), 100);
        Button2->setText(QStringLiteral("%1/%2").arg(std::min<qsizetype>(qsizetype(i + 1) * 1000, Rows.size())).arg(Rows.size()));
    }
    Button2->setText(QStringLiteral("3.上傳"));
    // Set only after the last batch was accepted, and required by Button4Click.
    m_uploaded = true;
    DISPINFO(QStringLiteral("資料上傳完畢!共上傳記錄") + QString::number(Rows.size())
                 + QStringLiteral("筆!請進行下一步數據驗證!"),
             5);
}

// Runs the same check as the upload on the rows held in memory, without asking the database. It
// changes no state, so step 5 does not depend on it having been run.
void TVQCKS01::Button3Click()
{
    if (Rows.isEmpty()) {
        DISPINFO(QStringLiteral("無資料上傳,請先運行第2步 準備上傳"), 5);
        return;
    }
    const QVector<SheetProblem> problems = checkGoodsRows(Rows);
    if (!problems.isEmpty()) {
        showProblems(problems);
        return;
    }
    DISPINFO(QStringLiteral("數據驗證完畢,數據符合導入格式,請進行下一步!"), 5);
}

void TVQCKS01::Button4Click()
{
    // The dialog works on the rows just uploaded, never on an older staging.
    if (!m_uploaded) {
        DISPINFO(QStringLiteral("請先運行第3步 上傳"), 5);
        return;
    }
    auto *dialog = new TVQCKS01_1(this);
    Trecord record;
    record.moduleNo = 932;
    // Has to come before the dialog is shown, since it reads the names and fills the lists.
    dialog->InitForm(record, QString(), QString(), QString());
    zarvo::ui::RunModal(dialog);
    // After an import the rows and the flag are dropped, so importing again needs a new upload.
    // After a cancelled or failed one they stay, and the dialog can be opened again at once.
    if (dialog->Imported()) {
        Rows.clear();
        m_uploaded = false;
    }
    delete dialog;
}

// Imports customers, suppliers or members in one go. The tag must be 21 to 23, because k indexes
// arrays of three. The rows are local, so the goods state in Rows and m_uploaded is not touched.
void TVQCKS01::Button6Click(int tag)
{
    const int k = tag - 21;
    const QString path = PickFile(QStringLiteral("資料"));
    if (path.isEmpty())
        return;
    step(0, 100);
    QVector<QStringList> sheet;
    QString error;
    int lastRow = kLastSheetRow;
    if (!readSheet(path, &sheet, &lastRow, &error)) {
        DISPINFO(error, 5);
        return;
    }
    const QVector<QStringList> rows = codedDataRows(sheet, lastRow);
    step(30, 100);
    // Checked before the question and before any deletion, so a sheet with errors leaves the
    // existing data alone.
    const QVector<SheetProblem> problems = k == 2 ? checkMemberRows(rows) : checkPartnerRows(rows);
    if (!problems.isEmpty()) {
        showProblems(problems);
        return;
    }
    const bool clearFirst = ClearFirst[k]->isChecked();
    const char *what[3] = {"客戶資料", "供應商資料", "會員資料"};
    // Only the clearing choice asks for confirmation; keeping the old data goes straight to the
    // import.
    if (clearFirst
        && DISPINFO(QStringLiteral("導入前將刪除所有原有的%1,確定要導入嗎?").arg(QString::fromUtf8(what[k])), 2)
               != QLatin1Char('y'))
        return;
    // Deletion and new rows travel in one batch. Customers and suppliers share a builder and get a
    // single timestamp for the whole sheet; members have their own.
    const QString batch = k == 2 ? memberImportBatch(rows, clearFirst)
                                 : partnerImportBatch(k == 0 ? PartnerSheet::Customers : PartnerSheet::Suppliers,
                                                      rows, clearFirst, zarvo::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    step(60, 100);
    const QString answer = ExecSql(zarvo::ErrorDisplay::ByCaller, ModuleKey(), QString(), QStringLiteral("E"), batch,
                                   0xFFFF, false, true, true, true);
    step(100, 100);
    if (answer != QLatin1String("Y")) {
        DISPINFO(QStringLiteral("導入失敗,請檢查編號是否重復!\n") + answer, 5);
        return;
    }
    Import[k]->setText(QStringLiteral("共導入記錄...") + QString::number(rows.size()));
    DISPINFO(QStringLiteral("成功導入!"), 5);
}

void TVQCKS01::Button9Click()
{
    // Read once, so the question the user confirms and the batch that runs describe the same
    // choice.
    const bool keep = RadioKeep->isChecked();
    const bool terminals = CheckTerminals->isChecked();
    if (DISPINFO(clearingQuestion(keep, terminals), 2) != QLatin1Char('y'))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString answer = ExecSql(zarvo::ErrorDisplay::ByCaller, kImportKey, QString(), QStringLiteral("B"),
                                   clearingBatch(keep, terminals), 0, false, true, true, true);
    QApplication::restoreOverrideCursor();
    // The plus binds tighter than the conditional, so the answer is appended to the error text
    // only.
    DISPINFO(answer == QLatin1String("Y") ? QStringLiteral("單據已全部清除!") : QStringLiteral("單據清除錯誤!\n") + answer, 5);
}

/*
 * Shows the colours of table D1005 in a list and lets the user filter, edit and bulk-import them.
 * TF3103::InitForm sets the list's SQL and grid and creates the filter TF3103F, which builds a
 * Condition string, and the editor TF3103_1, which loads the current list row in RefreshData and
 * writes it to the database and back to the row in SaveData. From the editor, BTN_CHANGEClick runs
 * TF3103_2 modally; it numbers the memo's lines after the greatest existing code and inserts them.
 * That import leaves the list rows alone, so new colours show up only after a refresh.
 */
#include "tf3103.h"

#include "masterdata.h"

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zarvo::ui;
namespace bd = zarvo::basedata;

namespace
{

// Ini sections: the first keeps the editor's CB1 state, the second the Left and Top of the import
// window. Values saved under an old name are no longer found after a rename.
const char *const kEditorSection = "TF3103_1";
const char *const kImportSection = "TF3103_2";

// Builds the brand field shared by the import, the editor and the filter. Only the editor passes
// blankAllowed = false, which turns CheckBlank on; the other two work without a brand.
TLinkEdit *brandEdit(QWidget *parent, bool blankAllowed)
{
    auto *e = new TLinkEdit(parent);
    e->setObjectName(QStringLiteral("PP_ID"));
    e->setMaxLength(4);
    e->SetUpperCase(true);
    e->SetCaption(QStringLiteral("品牌"));
    e->CheckBlank = !blankAllowed;
    return e;
}

} // namespace

// ---- TF3103_2: the brand colour import
// -----------------------------------------------------------

TF3103_2::TF3103_2(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setWindowTitle(QStringLiteral("品牌顏色導入"));
    auto *l = new QGridLayout(Panel());
    PP_ID = brandEdit(Panel(), true);
    PP_NAME = new QLabel(Panel());
    PP_ID->NameLabel = PP_NAME;
    m_brandLookup = new zarvo::linkpack::TVQ_LINK_PP(this);
    m_brandLookup->init(PP_ID, QString());
    Edit2 = bd::newEdit(Panel(), QStringLiteral("Edit2"), 1, {}, true);
    // eventFilter sees the keys typed in Edit2 only because of this call.
    Edit2->installEventFilter(this);
    Memo1 = new QPlainTextEdit(Panel());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    l->addWidget(new QLabel(QStringLiteral("品牌"), Panel()), 0, 0);
    l->addWidget(PP_ID, 0, 1);
    l->addWidget(PP_NAME, 0, 2);
    auto *prefixRow = new QHBoxLayout;
    prefixRow->addWidget(new QLabel(QStringLiteral("導入的顏色以"), Panel()));
    prefixRow->addWidget(Edit2);
    prefixRow->addWidget(new QLabel(QStringLiteral("開頭自動編號(不填則默認為3位數字)"), Panel()));
    prefixRow->addStretch();
    l->addLayout(prefixRow, 1, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("格式說明： 紅色  01  \n 綠色  02\n"
                                           "(顏色名稱+空格+標識碼)  CTRL+回車 換行"),
                            Panel()),
                 2, 0, 1, 3);
    l->addWidget(Memo1, 3, 0, 1, 3);
    l->addWidget(
        new QLabel(QStringLiteral("導入完成後請返回主窗口按（F5刷新）查看最終導入數據"), Panel()),
        4, 0, 1, 3);
    btn_ok->setText(QStringLiteral("導入 F2"));

    zarvo::IniFile ini(bd::appTitleIniPath());
    const QString section = QString::fromLatin1(kImportSection);
    // Without a saved Left, as on the first run, the window keeps its default place. done() writes
    // both values.
    if (ini.valueExists(section, QStringLiteral("Left")))
        move(ini.readInteger(section, QStringLiteral("Left")),
             ini.readInteger(section, QStringLiteral("Top")));
}

TF3103_2::~TF3103_2() = default;

// Prefills the brand of the colour open in the editor. btn_okClick reads PP_ID again when the
// import runs, so a brand changed in between is the one that counts.
void TF3103_2::InitForm(const QString &brandCode, const QString &brandName)
{
    EnsureFormCreated();
    PP_ID->setText(brandCode);
    PP_NAME->setText(brandName);
}

bool TF3103_2::eventFilter(QObject *watched, QEvent *event)
{
    // The prefix takes no blank, apostrophe or line feed.
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Returning true swallows the key before Edit2 gets it; other keys go on to the base
        // filter.
        if (k->key() == Qt::Key_Space || k->key() == Qt::Key_Apostrophe ||
            k->text() == QStringLiteral("\n"))
            return true;
    }
    return TFrm_Base_Dialog::eventFilter(watched, event);
}

void TF3103_2::FormKeyDown(QKeyEvent *event)
{
    // Escape closes an open brand lookup and stops there; without the early return the same key
    // press would also reach the base handler. The editor and the filter do the same.
    if (event->key() == Qt::Key_Escape && m_brandLookup->isShowing()) {
        m_brandLookup->CloseLookup();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        btn_okClick();
        return;
    }
    TFrm_Base_Dialog::FormKeyDown(event);
}

void TF3103_2::OkHandling()
{
    btn_okClick(); // the dialog stays open for the next lines
}

// Imports the memo's lines as colours of the chosen brand. Each line that parses gets the next
// number after the greatest code for the prefix and leaves the memo once its insert has answered
// "Y". The first failure stops the run without undoing earlier inserts; as their lines are already
// gone, a second try does not insert them again and numbers on from the new greatest code.
void TF3103_2::btn_okClick()
{
    const QString prefix = Edit2->text().trimmed();
    zarvo::Dataset ds;
    if (!opensql(ds, ModuleKey(), bd::greatestColourCodeSql(prefix)))
        abortAction();
    // With no code yet for the prefix, greatest is empty and importStartValue is called with an
    // empty string.
    const QString greatest = ds.isEmpty() ? QString() : ds.text(QStringLiteral("COL_ID"));
    bool ok = true;
    // If importStartValue returns 5, the first new code is made from 6. When ok comes back false
    // there is no number to count on from, so the import stops before any insert.
    int n = bd::importStartValue(greatest, prefix, &ok) + 1;
    if (!ok) {
        DISPINFO(QStringLiteral("顏色編號「") + greatest +
                     QStringLiteral("」的流水部分不是數字,無法自動編號,請更換開頭字符!"),
                 5);
        abortAction();
    }
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    const QString brand = PP_ID->text();
    // Going from the last line to the first, removeAt(i) shifts only lines already dealt with, so
    // the indexes still to come stay right. Numbers therefore rise from the bottom up: with n = 6
    // and the lines "紅色 01" and "綠色 02", 綠色 gets 6 and 紅色 gets 7.
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString code = bd::importCode(prefix, n);
        const bd::ImportLine line = bd::parseImportLine(lines.at(i));
        // A line that does not parse uses up no number and stays in the memo for the user to
        // correct.
        if (!line.valid)
            continue;
        // Stays empty if the code has more than three characters, so a code like "A100" takes the
        // same failure path below as a rejected insert.
        QString answer;
        // A code longer than the column is refused as the database would refuse it.
        if (code.size() <= 3) {
            const QString sql = bd::insertSql(
                QStringLiteral("D1005"), {{QStringLiteral("COL_ID"), bd::lit(code)},
                                          {QStringLiteral("COL_NAME"), bd::lit(line.name)},
                                          {QStringLiteral("S"), bd::lit(line.mark)},
                                          {QStringLiteral("PP_ID"), bd::lit(brand)},
                                          {QStringLiteral("PYM"), bd::lit(bd::pinyin(line.name))}});
            answer = ExecSql(zarvo::ErrorDisplay::ByCaller, QStringLiteral("103"), code,
                             QStringLiteral("Add"), sql);
        }
        if (answer != QLatin1String("Y")) {
            // Restored before the abort, so the memo holds the failed line, the untried ones above
            // it and any that were skipped.
            Memo1->setPlainText(lines.join(QLatin1Char('\n')));
            DISPINFO(QStringLiteral("導入錯誤，請檢查編號是否重復，資料不符合要求!"), 5);
            abortAction();
        }
        lines.removeAt(i);
        ++n;
    }
    // After a full run only the lines that did not parse are left.
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TF3103_2::done(int result)
{
    zarvo::IniFile ini(bd::appTitleIniPath());
    const QString section = QString::fromLatin1(kImportSection);
    // Top is written only if Left could be, so an ini file that cannot be written is tried just
    // once.
    if (ini.writeInteger(section, QStringLiteral("Left"), x()))
        ini.writeInteger(section, QStringLiteral("Top"), y());
    TFrm_Base_Dialog::done(result);
}

// ---- TF3103_1: the colour editor ---------------------------------------------------------------

TF3103_1::TF3103_1(QWidget *parent) : TFrm_Base_Detail(parent)
{
    setWindowTitle(QStringLiteral("顏色基本資料"));
    auto *l = new QGridLayout(Panel());
    Edit1 = bd::newEdit(Panel(), QStringLiteral("Edit1"), 3, QStringLiteral("顏色編號"), true);
    Edit2 = bd::newEdit(Panel(), QStringLiteral("Edit2"), 20, QStringLiteral("顏色"), false, true);
    Edit3 = bd::newEdit(Panel(), QStringLiteral("Edit3"), 3, QStringLiteral("識別碼"));
    PP_ID = brandEdit(Panel(), false);
    PP_NAME = new QLabel(Panel());
    PP_ID->NameLabel = PP_NAME;
    m_brandLookup = new zarvo::linkpack::TVQ_LINK_PP(this);
    m_brandLookup->init(PP_ID, QString());
    CB1 = new QCheckBox(QStringLiteral("約束顏色名稱不可重復"), Panel());
    CB1->setObjectName(QStringLiteral("CB1"));
    BTN_CHANGE = new QPushButton(QStringLiteral("導入顏色(F11)"), Panel());
    BTN_CHANGE->setObjectName(QStringLiteral("BTN_CHANGE"));
    BTN_CHANGE->setAutoDefault(false);
    // The click runs inside guarded because BTN_CHANGEClick can end in abortAction.
    connect(BTN_CHANGE, &QPushButton::clicked, this,
            [this] { guarded([this] { BTN_CHANGEClick(); }); });

    l->addWidget(new QLabel(QStringLiteral("編號"), Panel()), 0, 0);
    l->addWidget(Edit1, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("顏色"), Panel()), 1, 0);
    l->addWidget(Edit2, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("識別碼"), Panel()), 2, 0);
    l->addWidget(Edit3, 2, 1);
    l->addWidget(new QLabel(QStringLiteral("品牌"), Panel()), 3, 0);
    l->addWidget(PP_ID, 3, 1);
    l->addWidget(PP_NAME, 3, 2);
    l->addWidget(CB1, 4, 0, 1, 2);
    l->addWidget(BTN_CHANGE, 4, 2);

    // The exit check is wired by hand, as leaving Edit1 must also fill Edit3 when GKH2() is on.
    Edit1->AddExitHandler([this] { Edit1Exit(); });

    zarvo::IniFile ini(bd::appTitleIniPath());
    CB1->setChecked(
        ini.readBool(QString::fromLatin1(kEditorSection), QStringLiteral("CB1"), false));
}

// Checks the entered code against D1005 and, with GKH2() on, copies it to the mark: code "012"
// gives mark "012". A read-only Edit1 leaves the mark of an existing colour as it was stored.
void TF3103_1::Edit1Exit()
{
    bd::checkCodeOnExit(this, Edit1, QStringLiteral("顏色編號"), QStringLiteral("D1005"),
                        QStringLiteral("COL_ID"));
    if (GKH2() && !Edit1->isReadOnly())
        Edit3->setText(Edit1->text());
}

void TF3103_1::RefreshData()
{
    FillFlag = 1;
    const bool adding = Mode() == ModeAdd || Mode() == ModeCopyAdd;
    SetFirstFocus(adding ? static_cast<QWidget *>(Edit1) : Edit2);
    SetLockList(Mode() == ModeEdit ? QStringLiteral("EDIT1") : QString());
    // Only plain adding, or a list without data, starts with empty fields. ModeCopyAdd takes the
    // else branch and starts from the current row, its code included.
    if (Mode() == ModeAdd || !ListData()) {
        for (QLineEdit *e : {static_cast<QLineEdit *>(Edit1), static_cast<QLineEdit *>(Edit2),
                             static_cast<QLineEdit *>(Edit3), static_cast<QLineEdit *>(PP_ID)})
            e->clear();
        PP_NAME->clear();
    } else {
        zarvo::Dataset *ds = ListData();
        Edit1->setText(ds->text(QStringLiteral("COL_ID")));
        Edit2->setText(ds->text(QStringLiteral("col_name")));
        Edit3->setText(ds->text(QStringLiteral("s")));
        PP_ID->setText(ds->text(QStringLiteral("PP_ID")));
        PP_NAME->setText(ds->text(QStringLiteral("PP_name")));
    }
    TFrm_Base_Detail::RefreshData();
    // With GKH2() on, the mark cannot be typed, and Edit1Exit supplies it from the code. This
    // comes after the base refresh, and read-only mode is left as the base class set it.
    if (!IsReadOnlyMode())
        Edit3->setEnabled(!GKH2());
}

// Sends the colour to the database as one SQL batch, then copies the values into the list's
// current row, so the list does not have to be queried again.
void TF3103_1::SaveData()
{
    const QString code = Edit1->text().trimmed();
    const QString trimmedName = Edit2->text().trimmed();
    QString batch;
    if (Mode() == ModeEdit) {
        // On an edit COL_ID serves only as the key of the update and is not among the written
        // columns.
        batch = bd::updateSql(QStringLiteral("D1005"),
                              {{QStringLiteral("col_name"), bd::lit(Edit2->text())},
                               {QStringLiteral("PYM"), bd::lit(bd::pinyin(trimmedName))},
                               {QStringLiteral("s"), bd::lit(Edit3->text().trimmed())},
                               {QStringLiteral("PP_ID"), bd::lit(PP_ID->text().trimmed())}},
                              QStringLiteral("COL_ID"), code);
    } else {
        batch = bd::insertSql(QStringLiteral("D1005"),
                              {{QStringLiteral("COL_ID"), bd::lit(code)},
                               {QStringLiteral("col_name"), bd::lit(trimmedName)},
                               {QStringLiteral("s"), bd::lit(Edit3->text())},
                               {QStringLiteral("PP_ID"), bd::lit(PP_ID->text())},
                               {QStringLiteral("pym"), bd::lit(bd::pinyin(trimmedName))}});
    }
    // The name guard joins the same batch, after the insert or update, so both go out in a single
    // ExecSave.
    if (CB1->isChecked())
        batch += bd::colourNameGuardSql(trimmedName);
    ExecSave(code, batch);

    // The list row is opened only once ExecSave has returned. Without list data there is nothing
    // to mirror, and the method ends with the colour already sent.
    OpenListRow();
    zarvo::Dataset *ds = ListData();
    if (!ds)
        return;
    ds->setFieldValue(QStringLiteral("COL_ID"), code);
    // The row gets the name as it was sent: untrimmed for an edit, trimmed for an insert.
    ds->setFieldValue(QStringLiteral("COL_NAME"), Mode() == ModeEdit ? Edit2->text() : trimmedName);
    ds->setFieldValue(QStringLiteral("S"), Edit3->text());
    ds->setFieldValue(QStringLiteral("PP_ID"), PP_ID->text());
    // PP_NAME is no D1005 column; the list gets it from the join with D1009, so the row takes it
    // from the label here.
    ds->setFieldValue(QStringLiteral("PP_NAME"), PP_NAME->text());
    if (ds->hasField(QStringLiteral("PYM")))
        ds->setFieldValue(QStringLiteral("PYM"), bd::pinyin(trimmedName));
    PostListRow();
}

// Opens the import with the editor's current brand. It is refused in both adding modes.
void TF3103_1::BTN_CHANGEClick()
{
    if (Mode() == ModeAdd || Mode() == ModeCopyAdd) {
        DISPINFO(
            QStringLiteral(
                "【增加】的狀態下不存在更改記錄,您應該在【修改/查看】狀態下查看該款的更改記錄!"),
            5);
        abortAction();
    }
    TF3103_2 dialog(this);
    dialog.SetModuleKey(ModuleKey());
    dialog.InitForm(PP_ID->text(), PP_NAME->text());
    // The dialog lives on the stack, so m_import is valid only while RunModal runs and has to be
    // cleared before this method returns.
    m_import = &dialog;
    RunModal(&dialog);
    m_import = nullptr;
}

void TF3103_1::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_brandLookup->isShowing()) {
        m_brandLookup->CloseLookup();
        return;
    }
    if (event->key() == Qt::Key_F11) {
        BTN_CHANGEClick();
        return;
    }
    TFrm_Base_Detail::FormKeyDown(event);
}

void TF3103_1::done(int result)
{
    // One failed write switches saving off for the rest of this editor's life, so later closes do
    // not try again.
    if (m_storeSettings) {
        zarvo::IniFile ini(bd::appTitleIniPath());
        if (!ini.writeBool(QString::fromLatin1(kEditorSection), QStringLiteral("CB1"),
                           CB1->isChecked()))
            m_storeSettings = false;
    }
    TFrm_Base_Detail::done(result);
}

// ---- TF3103F: the colour filter ----------------------------------------------------------------

TF3103F::TF3103F(QWidget *parent) : TFrm_Sys_Filter(parent)
{
    setWindowTitle(QStringLiteral("顏色查詢"));
    auto *l = new QGridLayout(Panel());
    Edit1 = bd::newEdit(Panel(), QStringLiteral("Edit1"), 13, {}, true);
    PP_ID = brandEdit(Panel(), true);
    m_brandLookup = new zarvo::linkpack::TVQ_LINK_PP(this);
    m_brandLookup->init(PP_ID, QString());
    l->addWidget(new QLabel(QStringLiteral("編號，標識碼，顏色"), Panel()), 0, 0);
    l->addWidget(Edit1, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("品牌"), Panel()), 1, 0);
    l->addWidget(PP_ID, 1, 1);
}

// Rebuilds Condition and Caption from scratch after the base handler, so nothing of an earlier
// search is carried over. Condition goes into the SQL, Caption is the readable form of the same
// choice.
void TF3103F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    Condition.clear();
    Condition_t(QStringLiteral("="), QStringLiteral("d1005.PP_id"), PP_ID->text());
    const QString text = Edit1->text();
    if (!text.isEmpty()) {
        const QString like =
            QStringLiteral(" LIKE '%") + zarvo::escapeQuotes(text) + QStringLiteral("%'");
        if (!Condition.isEmpty())
            Condition += QStringLiteral(" and ");
        // The brackets keep the three ORs together when a brand condition stands before them;
        // without them a match on name or mark would get past the brand. Text "01" alone gives
        // (D1005.COL_ID LIKE '%01%' OR D1005.COL_NAME LIKE '%01%' OR D1005.s LIKE '%01%').
        Condition += QStringLiteral("(D1005.COL_ID") + like + QStringLiteral(" OR D1005.COL_NAME") +
                     like + QStringLiteral(" OR D1005.s") + like + QLatin1Char(')');
    }
    Caption.clear();
    if (!text.trimmed().isEmpty())
        Caption += QStringLiteral(" ●編號，標識碼，顏色 包含 ") + text;
    if (!PP_ID->text().trimmed().isEmpty())
        Caption += QStringLiteral(" ●品牌=") + PP_ID->text();
}

void TF3103F::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_brandLookup->isShowing()) {
        m_brandLookup->CloseLookup();
        return;
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

// ---- TF3103: the colour list -------------------------------------------------------------------

TF3103::TF3103(QWidget *parent) : TFrm_Base_Outer(parent)
{
    setWindowTitle(QStringLiteral("顏色基本資料"));
}

void TF3103::FormCreate()
{
    TFrm_Base_Outer::FormCreate();
    // Set after the base FormCreate, so that a value assigned there cannot replace it.
    PageSize = 0;
}

void TF3103::InitForm(const Trecord &record)
{
    TFrm_Base_Outer::InitForm(record);
    // The inner join leaves out colours whose PP_ID has no row in D1009.
    SetBP(1, QStringLiteral("SELECT D1005.*, D1009.PP_NAME FROM D1005 INNER JOIN D1009 ON "
                            "D1005.PP_ID = D1009.PP_ID"));
    // Deletes by the same column that SetBP(4) names as the key; the two have to agree.
    SetBP(3, QStringLiteral("delete from D1005 Where COL_ID=%S"));
    SetBP(4, QStringLiteral("COL_ID"));
    TDBGridEh *grid = DBGridEh();
    grid->SetColumns({QStringLiteral("COL_ID"), QStringLiteral("COL_NAME"), QStringLiteral("S"),
                      QStringLiteral("PP_ID"), QStringLiteral("PP_NAME")});
    grid->SetColumnTitle(QStringLiteral("COL_ID"), QStringLiteral("編號"));
    grid->SetColumnTitle(QStringLiteral("COL_NAME"), QStringLiteral("顏色"));
    grid->SetColumnTitle(QStringLiteral("S"), QStringLiteral("識別碼"));
    grid->SetColumnTitle(QStringLiteral("PP_ID"), QStringLiteral("品牌編號"));
    grid->SetColumnTitle(QStringLiteral("PP_NAME"), QStringLiteral("品牌"));

    // Editor and filter are children of the list, so Qt deletes them with it.
    m_editor = new TF3103_1(this);
    m_editor->SetBodyParam(BodyParams());
    m_editor->SetModuleKey(ModuleKey());
    SetEditor(m_editor);
    m_filter = new TF3103F(this);
    m_filter->SetModuleKey(ModuleKey());
    m_filter->InitForm();
    SetFilter(m_filter);
    // Kept last, when the SQL, the grid, the editor and the filter are all in place.
    Act_LocateExecute();
}

/*
 * Windows for maintaining users, their passwords and their rights for each module, and for viewing
 * the log-in log. The list windows set their SELECT through SetBP after the base InitForm has run;
 * users are edited in dialogs, rights directly in the grid. Table changes are built as SQL text
 * and sent with ExecSql, where the answer "Y" means success, while passwords go through
 * setUserPassword to the server procedure SYS_SETPWD. The dialogs' checks have no else branch:
 * they rely on abortAction not returning, so nothing after a failed check may run.
 */
#include "adminwindows.h"

#include "procsys.h"

#include "common/dispinfo.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace zarvo::admin {

using zarvo::ui::abortAction;

namespace {

// Shared by the user editor and the password dialog, so both accept the same passwords: at most 12
// characters, masked, with the input method switched off so that keys arrive as typed. The limit
// applies to the clear text, not to the MD5 text that is sent.
QLineEdit *passwordEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(12);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

} // namespace

// Uses opensql rather than ExecSql because the procedure answers with a row. The result is "Y" or
// a general failure text, so callers compare with "Y" and cannot learn the server's reason from
// it.
QString setUserPassword(const QString &key, const QString &userId, const QString &password)
{
    zarvo::Dataset answer;
    // The server keeps its own salted hash of the MD5 text; the MD5 text itself is never stored.
    if (!opensql(answer, key,
                 QStringLiteral("EXEC SYS_SETPWD @user_id=") + quoted(userId)
                     + QStringLiteral(",@pwd=") + quoted(GetMD5(password))))
        return QStringLiteral("密碼設置失敗!");
    return QStringLiteral("Y");
}

// ---- users ----------------------------------------------------------------------------------------

TFrmSysUser::TFrmSysUser(QWidget *parent) : TFrm_Base_List(parent)
{
    setObjectName(QStringLiteral("TFrmSysUser"));
    setWindowTitle(QStringLiteral("用戶資料"));
    // Each new action is inserted before this same one, so the buttons stand in the order of the
    // add calls: add, modify, disable, password, then print.
    QAction *before = Action(QStringLiteral("Act_Print"));
    auto add = [&](const QString &name, const QString &text, const QKeySequence &key,
                   void (TFrmSysUser::*fn)(), const QString &right) {
        ToolBar()->insertAction(before, AddAction(name, text, key, [this, fn] { (this->*fn)(); },
                                                  right));
    };
    add(QStringLiteral("Act_Add"), QStringLiteral("新增(F2)"), QKeySequence(Qt::Key_F2),
        &TFrmSysUser::Act_AddExecute, QStringLiteral("New"));
    add(QStringLiteral("Act_Modify"), QStringLiteral("修改(F4)"), QKeySequence(Qt::Key_F4),
        &TFrmSysUser::Act_ModifyExecute, QStringLiteral("modify"));
    add(QStringLiteral("Act_Disable"), QStringLiteral("停用/啟用"), QKeySequence(Qt::Key_F6),
        &TFrmSysUser::Act_DisableExecute, QStringLiteral("modify"));
    add(QStringLiteral("Act_Password"), QStringLiteral("設置密碼"), QKeySequence(Qt::Key_F7),
        &TFrmSysUser::Act_PasswordExecute, QStringLiteral("modify"));
}

void TFrmSysUser::InitForm(const Trecord &record)
{
    TFrm_Base_List::InitForm(record);
    // The edit dialog fills its fields from the current row of this list, not from a query of its
    // own. A column dropped here, such as POS_QS, would be missing there and the next save would
    // write the wrong value back.
    SetBP(1, QStringLiteral("SELECT USER_ID, USER_NAME, BM_ID, T, POS, POS_QS FROM SYS_USER"));
    SetBP(4, QStringLiteral("USER_ID"));
    SetBP(9, QStringLiteral("USER_ID"));
    Act_LocateExecute();
    DBGridEh()->SetColumnTitle(QStringLiteral("USER_ID"), QStringLiteral("用戶號"));
    DBGridEh()->SetColumnTitle(QStringLiteral("USER_NAME"), QStringLiteral("用戶名稱"));
    DBGridEh()->SetColumnTitle(QStringLiteral("BM_ID"), QStringLiteral("部門"));
    DBGridEh()->SetColumnTitle(QStringLiteral("T"), QStringLiteral("啟用"));
    DBGridEh()->SetColumnTitle(QStringLiteral("POS"), QStringLiteral("收銀員"));
}

void TFrmSysUser::Act_AddExecute()
{
    TFrmSysUser_1 editor(this);
    editor.SetUserParam(ModuleKey());
    editor.InitForm(ui::ModeAdd, AdoQry_Main());
    // The new user is not among the rows loaded earlier, so the list is read again first and then
    // placed on the id the dialog saved.
    if (editor.exec() == QDialog::Accepted) {
        GetData();
        AdoQry_Main()->locate(QStringLiteral("USER_ID"), editor.SavedId);
    }
}

void TFrmSysUser::Act_ModifyExecute()
{
    if (AdoQry_Main()->currentRow() < 0)
        return;
    TFrmSysUser_1 editor(this);
    editor.SetUserParam(ModuleKey());
    editor.InitForm(ui::ModeEdit, AdoQry_Main());
    if (editor.exec() == QDialog::Accepted)
        Act_RefreshExecute();
}

// Flips T by the value in the loaded row: 1 becomes 0, anything else becomes 1. A change made
// elsewhere since the list was read is therefore not taken into account. The current user is
// refused, whatever the case of the id, so nobody can shut themselves out here.
void TFrmSysUser::Act_DisableExecute()
{
    zarvo::Dataset *list = AdoQry_Main();
    if (list->currentRow() < 0)
        return;
    const QString user = list->text(QStringLiteral("USER_ID"));
    if (user.compare(G_UserId(), Qt::CaseInsensitive) == 0) {
        DISPINFO(QStringLiteral("不能停用當前登錄的用戶!"), 5);
        return;
    }
    const bool active = list->asInteger(QStringLiteral("T")) == 1;
    const QString answer = ExecSql(ModuleKey(), user, QStringLiteral("Edit"),
                                   QStringLiteral("UPDATE SYS_USER SET T=")
                                       + QLatin1String(active ? "0" : "1")
                                       + QStringLiteral(" WHERE USER_ID=") + quoted(user));
    if (answer == QLatin1String("Y"))
        Act_RefreshExecute();
}

// The list is not read again afterwards, since its SELECT holds no password column.
void TFrmSysUser::Act_PasswordExecute()
{
    zarvo::Dataset *list = AdoQry_Main();
    if (list->currentRow() < 0)
        return;
    TFrmSysPassword dialog(list->text(QStringLiteral("USER_ID")), this);
    dialog.SetUserParam(ModuleKey());
    dialog.exec();
}

TFrmSysUser_1::TFrmSysUser_1(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setObjectName(QStringLiteral("TFrmSysUser_1"));
    setWindowTitle(QStringLiteral("用戶資料"));
    auto *form = new QFormLayout(Panel());
    Edt_Id = new QLineEdit(Panel());
    Edt_Id->setObjectName(QStringLiteral("Edt_Id"));
    Edt_Id->setMaxLength(12);
    // textEdited fires for typing but not for setText, so changing the text inside the handler
    // does not call it again.
    connect(Edt_Id, &QLineEdit::textEdited, this, [this](const QString &t) {
        Edt_Id->setText(t.toUpper());
    });
    Edt_Name = new QLineEdit(Panel());
    Edt_Name->setObjectName(QStringLiteral("Edt_Name"));
    Edt_Name->setMaxLength(10);
    Edt_Bm = new QLineEdit(Panel());
    Edt_Bm->setObjectName(QStringLiteral("Edt_Bm"));
    Edt_Bm->setMaxLength(4);
    Edt_Pass = passwordEdit(Panel(), QStringLiteral("Edt_Pass"));
    Chk_T = new QCheckBox(QStringLiteral("啟用"), Panel());
    Chk_T->setChecked(true);
    Chk_Pos = new QCheckBox(QStringLiteral("收銀員"), Panel());
    form->addRow(QStringLiteral("用戶號"), Edt_Id);
    form->addRow(QStringLiteral("用戶名稱"), Edt_Name);
    form->addRow(QStringLiteral("部門"), Edt_Bm);
    form->addRow(QStringLiteral("密碼"), Edt_Pass);
    form->addRow(QString(), Chk_T);
    form->addRow(QString(), Chk_Pos);
    // The order of the labels is the format of POS_QS: label i belongs to the character at
    // position i. Moving or removing one would give stored users different rights, so the order
    // must stay and a new label belongs at the end, with the array size and the loop count raised
    // together.
    static const char *const posRights[17] = {
        "收銀", "改單(錢箱/清單/刪行)", "權限3", "權限4", "掛單/取單", "折扣", "查單/當日明細",
        "權限8", "修改密碼", "練習模式", "積分兌換", "改數量/金額", "終端設置", "會員/儲值",
        "數據同步", "退貨/負數結算", "離線數據修復"};
    auto *box = new QGroupBox(QStringLiteral("收銀權限"), Panel());
    auto *grid = new QGridLayout(box);
    for (int i = 0; i < 17; ++i) {
        auto *check = new QCheckBox(QString::fromUtf8(posRights[i]), box);
        check->setObjectName(QStringLiteral("Chk_PosQs%1").arg(i + 1));
        // Chk_Pos starts unticked and toggled fires on a change alone, so the boxes have to start
        // disabled to match it.
        check->setEnabled(false);
        grid->addWidget(check, i / 3, i % 3);
        Chk_PosQs.append(check);
    }
    form->addRow(box);
    // The till rights count only for cashiers.
    connect(Chk_Pos, &QCheckBox::toggled, this, [this](bool on) {
        // Only the enabled state changes. The ticks stay, and posRightsText reads them from
        // disabled boxes too, so a user who stops being a cashier keeps the stored rights text.
        for (QCheckBox *check : std::as_const(Chk_PosQs))
            check->setEnabled(on);
    });
}

// One character for each box in label order. With the first and the fifth ticked the text is
// 10001000000000000, 17 characters long.
QString TFrmSysUser_1::posRightsText() const
{
    QString text;
    for (const QCheckBox *check : Chk_PosQs)
        text += QLatin1Char(check->isChecked() ? '1' : '0');
    return text;
}

// Fills the fields only in edit mode with a current row; otherwise the constructor's defaults
// stand, with the user enabled. The mode is kept because btn_okClick chooses between INSERT and
// UPDATE by it and passes it to ExecSql.
void TFrmSysUser_1::InitForm(const QString &mode, const zarvo::Dataset *list)
{
    m_mode = mode;
    if (mode == ui::ModeEdit && list && list->currentRow() >= 0) {
        Edt_Id->setText(list->text(QStringLiteral("USER_ID")));
        // The id is the key in the UPDATE's WHERE, so it must not change while editing.
        Edt_Id->setReadOnly(true);
        Edt_Name->setText(list->text(QStringLiteral("USER_NAME")));
        Edt_Bm->setText(list->text(QStringLiteral("BM_ID")));
        Chk_T->setChecked(list->asInteger(QStringLiteral("T")) == 1);
        Chk_Pos->setChecked(list->asInteger(QStringLiteral("POS")) == 1);
        // mid past the end gives an empty text, so a short or empty value leaves the remaining
        // boxes off: "101" ticks the first and the third. The next save writes the full length.
        const QString rights = list->text(QStringLiteral("POS_QS"));
        for (int i = 0; i < Chk_PosQs.size(); ++i)
            Chk_PosQs[i]->setChecked(rights.mid(i, 1) == QLatin1String("1"));
        // In edit mode the save ignores this field; an existing user's password is set from the
        // list.
        Edt_Pass->setEnabled(false);
    }
}

// Checks the input, writes the user and then sets the password. The order matters, because
// SYS_SETPWD refuses a user that is not yet in SYS_USER.
void TFrmSysUser_1::btn_okClick()
{
    const QString id = Edt_Id->text().trimmed().toUpper();
    if (id.isEmpty() || hasSpecialCharacters(id) || hasBlankInside(id)) {
        DISPINFO(QStringLiteral("用戶號不能為空,且不能含有空格或特殊字符!"), 5);
        Edt_Id->setFocus();
        abortAction();
    }
    if (Edt_Name->text().trimmed().isEmpty()) {
        DISPINFO(QStringLiteral("用戶名稱不能為空!"), 5);
        Edt_Name->setFocus();
        abortAction();
    }
    const QString name = Edt_Name->text().trimmed();
    // Follows the column order of the INSERT below: name, department, T, POS, POS_QS. PYM comes
    // last there and is passed as its own argument.
    const QString values = quoted(name) + QLatin1Char(',') + quoted(Edt_Bm->text().trimmed())
                           + QLatin1Char(',') + QLatin1String(Chk_T->isChecked() ? "1" : "0")
                           + QLatin1Char(',') + QLatin1String(Chk_Pos->isChecked() ? "1" : "0")
                           + QLatin1Char(',') + quoted(posRightsText());
    // Both branches fill the markers with one arg call of several arguments, which replaces them
    // in a single pass. With chained calls a name containing %2 would itself be replaced.
    QString batch;
    // For a new user the first statement raises an error if the id exists, ahead of the inserts.
    // The modules come from SYS_USER_RIGHT itself, so one for which no user has a row yet is not
    // added; GROUP BY with MAX(dll_id) gives one row for each module however many users have it.
    if (m_mode == ui::ModeAdd) {
        // The new user gets a rights row for every module, all rights off.
        batch = QStringLiteral("SELECT raiserror('用戶號已存在!') WHERE EXISTS (SELECT 1 FROM "
                               "SYS_USER WHERE USER_ID=%1);\n"
                               "INSERT INTO SYS_USER (USER_ID, USER_NAME, BM_ID, T, POS, POS_QS, "
                               "PYM) VALUES (%1,%2,%3);\n"
                               "INSERT INTO SYS_USER_RIGHT (USER_ID, MOD_ID, dll_id, Reader_all, "
                               "Reader_bm, Reader_me, new, modify, deleted, printed, excel, ot1, "
                               "ot2, ot3) SELECT %1, MOD_ID, MAX(dll_id), '0', '0', '0', '0', '0', "
                               "'0', '0', '0', '0', '0', '0' FROM SYS_USER_RIGHT GROUP BY MOD_ID")
                    .arg(quoted(id), values, quoted(GetPY(name).left(10)));
    } else {
        batch = QStringLiteral("UPDATE SYS_USER SET USER_NAME=%2, BM_ID=%3, T=%4, POS=%5, PYM=%6, "
                               "POS_QS=%7 WHERE USER_ID=%1")
                    .arg(quoted(id), quoted(name), quoted(Edt_Bm->text().trimmed()),
                         QLatin1String(Chk_T->isChecked() ? "1" : "0"),
                         QLatin1String(Chk_Pos->isChecked() ? "1" : "0"), quoted(GetPY(name).left(10)),
                         quoted(posRightsText()));
    }
    const QString answer = ExecSql(ModuleKey(), id, m_mode, batch);
    // Leaves before SavedId is set and before a password is sent for a user that was not written.
    if (answer != QLatin1String("Y"))
        abortAction();
    SavedId = id;
    // The user is saved; a refused password has been shown by the data call and can be set
    // again from the list.
    if (m_mode == ui::ModeAdd && !Edt_Pass->text().isEmpty())
        setUserPassword(ModuleKey(), id, Edt_Pass->text());
}

// The user is fixed when the dialog is built and shown as a label, so the password can go to no
// one but the row chosen in the list.
TFrmSysPassword::TFrmSysPassword(const QString &userId, QWidget *parent)
    : TFrm_Base_Dialog(parent), m_user(userId)
{
    setObjectName(QStringLiteral("TFrmSysPassword"));
    setWindowTitle(QStringLiteral("設置密碼"));
    auto *form = new QFormLayout(Panel());
    form->addRow(QStringLiteral("用戶號"), new QLabel(userId, Panel()));
    Edt_New = passwordEdit(Panel(), QStringLiteral("Edt_New"));
    Edt_Again = passwordEdit(Panel(), QStringLiteral("Edt_Again"));
    form->addRow(QStringLiteral("新密碼"), Edt_New);
    form->addRow(QStringLiteral("確認新密碼"), Edt_Again);
}

void TFrmSysPassword::btn_okClick()
{
    if (Edt_New->text() != Edt_Again->text()) {
        DISPINFO(QStringLiteral("兩次輸入的密碼不一致!"), 5);
        Edt_Again->setFocus();
        abortAction();
    }
    // Reached only when both entries are identical, case included; either field could be sent.
    const QString answer = setUserPassword(ModuleKey(), m_user, Edt_New->text());
    if (answer != QLatin1String("Y"))
        abortAction();
    DISPINFO(QStringLiteral("密碼已設置!"), 3);
}

// ---- rights ---------------------------------------------------------------------------------------

QStringList TFrmSysUserRight::flagColumns()
{
    // The save writes all of these for a changed row, reading them from the grid's data. A flag
    // added here must therefore also be in ShowUser's SELECT and in the two INSERT statements that
    // create rights rows.
    return {QStringLiteral("Reader_all"), QStringLiteral("Reader_bm"), QStringLiteral("Reader_me"),
            QStringLiteral("new"),        QStringLiteral("modify"),    QStringLiteral("deleted"),
            QStringLiteral("printed"),    QStringLiteral("excel"),     QStringLiteral("ot1"),
            QStringLiteral("ot2"),        QStringLiteral("ot3")};
}

TFrmSysUserRight::TFrmSysUserRight(QWidget *parent) : TFrm_Base_List(parent)
{
    setObjectName(QStringLiteral("TFrmSysUserRight"));
    setWindowTitle(QStringLiteral("用戶權限"));
    auto *label = new QLabel(QStringLiteral("用戶："), this);
    Cmb_User = new QComboBox(this);
    Cmb_User->setObjectName(QStringLiteral("Cmb_User"));
    Cmb_User->setMinimumWidth(160);
    // value(0) gives null for an empty toolbar, and inserting before null appends. All three items
    // go before the same action, which keeps them in the order label, box, separator.
    QAction *first = ToolBar()->actions().value(0);
    ToolBar()->insertWidget(first, label);
    ToolBar()->insertWidget(first, Cmb_User);
    ToolBar()->insertSeparator(first);
    QAction *before = Action(QStringLiteral("Act_Print"));
    ToolBar()->insertAction(before, AddAction(QStringLiteral("Act_Save"), QStringLiteral("保存(F8)"),
                                              QKeySequence(Qt::Key_F8),
                                              [this] { Act_SaveExecute(); },
                                              QStringLiteral("modify")));
    ToolBar()->insertAction(before, AddAction(QStringLiteral("Act_AddModules"),
                                              QStringLiteral("補齊模塊"), {},
                                              [this] { Act_AddModulesExecute(); },
                                              QStringLiteral("modify")));
    connect(Cmb_User, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the box has no selection, and then there is no user to show.
        if (index >= 0)
            ui::guarded([this] { ShowUser(Cmb_User->currentData().toString()); });
    });
}

// Sets no SELECT, because that depends on the chosen user; loadUsers ends in ShowUser, which sets
// it and loads the rows.
void TFrmSysUserRight::InitForm(const Trecord &record)
{
    TFrm_Base_List::InitForm(record);
    SetBP(4, QStringLiteral("MOD_ID"));
    DBGridEh()->SetEditable(Rights().modify);
    // MOD_ID finds the row again when saving, and the save writes neither the name, which comes
    // from the joined table, nor dll_id, so edits to these would be lost.
    DBGridEh()->SetReadOnlyColumns({QStringLiteral("MOD_ID"), QStringLiteral("chs_name"),
                                    QStringLiteral("dll_id")});
    loadUsers();
}

void TFrmSysUserRight::loadUsers()
{
    zarvo::Dataset users;
    if (!opensql(users, ModuleKey(),
                 QStringLiteral("SELECT USER_ID, USER_NAME FROM SYS_USER ORDER BY USER_ID")))
        return;
    // Adding the first item to an empty box selects it and would fire currentIndexChanged while
    // the list is still being filled. The signal is held back, which is why the first user is
    // shown by hand at the end.
    const QSignalBlocker block(Cmb_User);
    Cmb_User->clear();
    for (int row = 0; row < users.rowCount(); ++row) {
        const QString id = users.value(row, 0).toString();
        // The text is for display; the bare id goes in as item data, which is what the save and
        // the signal handler read.
        Cmb_User->addItem(id + QLatin1Char(' ') + users.value(row, 1).toString(), id);
    }
    if (Cmb_User->count() > 0)
        ShowUser(Cmb_User->itemData(0).toString());
}

// Called from the box's signal, after loading the users and after adding modules. If the id is not
// the current one the box is moved with its signal blocked, otherwise the handler would call this
// method a second time.
void TFrmSysUserRight::ShowUser(const QString &userId)
{
    const int index = Cmb_User->findData(userId);
    if (index >= 0 && index != Cmb_User->currentIndex()) {
        const QSignalBlocker block(Cmb_User);
        Cmb_User->setCurrentIndex(index);
    }
    // The left join keeps rights rows whose module is not in sys_modul, with an empty name. Param2
    // to Param6 get no title below but must be selected, since the save writes them back.
    SetBP(1, QStringLiteral("SELECT R.MOD_ID, M.chs_name, R.dll_id, R.Reader_all, R.Reader_bm, "
                            "R.Reader_me, R.new, R.modify, R.deleted, R.printed, R.excel, R.ot1, "
                            "R.ot2, R.ot3, R.Param2, R.Param3, R.Param4, R.Param5, R.Param6 "
                            "FROM SYS_USER_RIGHT R LEFT JOIN sys_modul M ON M.mod_id = R.MOD_ID "
                            "WHERE R.USER_ID=")
                 + quoted(userId) + QStringLiteral(" ORDER BY R.MOD_ID"));
    GetData();
    // The titles are UTF-8 text and need fromUtf8; the field names are plain ASCII, so Latin-1 is
    // enough for them.
    const struct { const char *field; const char *title; } titles[] = {
        {"MOD_ID", "模塊號"}, {"chs_name", "模塊名稱"}, {"dll_id", "模塊包"},
        {"Reader_all", "查看全部"}, {"Reader_bm", "查看部門"}, {"Reader_me", "查看本人"},
        {"new", "新增"}, {"modify", "修改"}, {"deleted", "刪除"}, {"printed", "打印"},
        {"excel", "導出"}, {"ot1", "成本"}, {"ot2", "其他2"}, {"ot3", "其他3"}};
    for (const auto &t : titles)
        DBGridEh()->SetColumnTitle(QLatin1String(t.field), QString::fromUtf8(t.title));
}

// Turns each modified row into one UPDATE and sends them together as one batch.
void TFrmSysUserRight::Act_SaveExecute()
{
    zarvo::Dataset *list = AdoQry_Main();
    // A row still being edited is posted first, otherwise its last entry would not be among the
    // changes.
    if (list->isEditing())
        list->post();
    const QString user = Cmb_User->currentData().toString();
    if (user.isEmpty() || !list->hasChanges())
        return;
    QStringList statements;
    const QStringList flags = flagColumns();
    for (const zarvo::Dataset::Change &change : list->changes()) {
        // Rights rows are created by the user editor and by Act_AddModulesExecute, so inserted or
        // deleted grid rows are passed over here.
        if (change.kind != zarvo::Dataset::Change::Modified)
            continue;
        QStringList sets;
        for (const QString &flag : flags) {
            const QString value = list->value(change.row, flag).toString().trimmed();
            // Anything other than 1 is stored as 0, including empty and null cells, so the flag
            // columns hold just these two values after a save.
            sets << flag + QLatin1Char('=')
                        + quoted(value == QLatin1String("1") ? QStringLiteral("1")
                                                             : QStringLiteral("0"));
        }
        // Null and empty text are kept apart: a null cell is written as NULL, an empty one as ''.
        for (int n = 2; n <= 6; ++n) {
            const QString column = QStringLiteral("Param%1").arg(n);
            const QVariant value = list->value(change.row, column);
            sets << column + QLatin1Char('=')
                        + (value.isNull() ? QStringLiteral("NULL") : quoted(value.toString()));
        }
        // The grid's rows carry no USER_ID, so the user comes from the box. This holds as long as
        // the box and the loaded rows belong to the same user, which ShowUser sees to.
        statements << QStringLiteral("UPDATE SYS_USER_RIGHT SET ") + sets.join(QLatin1Char(','))
                          + QStringLiteral(" WHERE USER_ID=") + quoted(user)
                          + QStringLiteral(" AND MOD_ID=")
                          + quoted(list->value(change.row, QStringLiteral("MOD_ID")).toString());
    }
    if (statements.isEmpty())
        return;
    const QString answer = ExecSql(ModuleKey(), user, QStringLiteral("Edit"),
                                   statements.join(QStringLiteral(";\n")));
    // The change log is cleared after success alone; after a failure the changes stay pending and
    // can be saved again.
    if (answer == QLatin1String("Y"))
        list->mergeChangeLog();
}

// Gives the user a row with all rights off for each module that some user has and this one lacks.
// If others have 901 and 902 and this user has 901, only 902 is added. Existing rows keep their
// rights, and a second run adds nothing.
void TFrmSysUserRight::Act_AddModulesExecute()
{
    const QString user = Cmb_User->currentData().toString();
    if (user.isEmpty())
        return;
    const QString answer = ExecSql(
        ModuleKey(), user, QStringLiteral("Edit"),
        QStringLiteral("INSERT INTO SYS_USER_RIGHT (USER_ID, MOD_ID, dll_id, Reader_all, "
                       "Reader_bm, Reader_me, new, modify, deleted, printed, excel, ot1, ot2, "
                       "ot3) SELECT %1, R.MOD_ID, MAX(R.dll_id), '0', '0', '0', '0', '0', '0', "
                       "'0', '0', '0', '0', '0' FROM SYS_USER_RIGHT R WHERE NOT EXISTS (SELECT 1 "
                       "FROM SYS_USER_RIGHT U WHERE U.USER_ID=%1 AND U.MOD_ID=R.MOD_ID) "
                       "GROUP BY R.MOD_ID")
            .arg(quoted(user)));
    if (answer == QLatin1String("Y"))
        ShowUser(user);
}

// ---- log-in log -----------------------------------------------------------------------------------

TFrmSysLoginLog::TFrmSysLoginLog(QWidget *parent) : TFrm_Base_List(parent)
{
    setObjectName(QStringLiteral("TFrmSysLoginLog"));
    setWindowTitle(QStringLiteral("登錄日誌"));
}

void TFrmSysLoginLog::InitForm(const Trecord &record)
{
    TFrm_Base_List::InitForm(record);
    // The left join keeps log rows whose user is no longer in SYS_USER, with an empty name.
    SetBP(1, QStringLiteral("SELECT L.user_id, U.USER_NAME, L.begindate, L.enddate, L.computer "
                            "FROM sys_log_login L LEFT JOIN SYS_USER U ON U.USER_ID = L.user_id"));
    // L is the alias given to sys_log_login in the SELECT above, so the two must be changed
    // together.
    SetBP(9, QStringLiteral("L.begindate DESC"));
    Act_LocateExecute();
    const struct { const char *field; const char *title; } titles[] = {
        {"user_id", "用戶號"}, {"USER_NAME", "用戶名稱"}, {"begindate", "登錄時間"},
        {"enddate", "退出時間"}, {"computer", "電腦"}};
    for (const auto &t : titles)
        DBGridEh()->SetColumnTitle(QLatin1String(t.field), QString::fromUtf8(t.title));
}

} // namespace zarvo::admin

/*
 * Builds the restore dialog and passes its three boxes to RestoreAccountSet and DropAccountSet,
 * which do the file work and supply the message to show. Both actions check the boxes they need
 * first, then ask through m_ask for what the boxes can't give: a zip's password or the name typed
 * again. m_ask starts as an input dialog and can be replaced through setAsker, so the same paths
 * also run without a person answering. False covers a cancelled question as well as a refusal, but
 * cancelling shows no message.
 */
#include "updater/resdb.h"

#include "common/dispinfo.h"
#include "updater/restore.h"
#include "updater/updatescript.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zarvo::update;

namespace {

void tell(const QString &text)
{
    DISPINFO(text, 3);
}

} // namespace

tRES_DB::tRES_DB(const QString &programFolder, QWidget *parent)
    : QDialog(parent), m_programFolder(programFolder)
{
    setWindowTitle(QStringLiteral("數據庫還原"));
    setObjectName(QStringLiteral("RES_DB"));
    m_backup = new QLineEdit(this);
    // Starts with a trailing '/', the same form the folder's browse button leaves in the box.
    m_folderBox = new QLineEdit(InstallationDataFolder(programFolder) + u'/', this);
    m_name = new QLineEdit(this);
    auto *browseBackup = new QPushButton(QStringLiteral("..."), this);
    auto *browseFolder = new QPushButton(QStringLiteral("..."), this);
    auto *drop = new QPushButton(QStringLiteral("還原前先刪除數據庫 (建議刪除)"), this);
    auto *restore = new QPushButton(QStringLiteral("開始還原"), this);
    auto *stop = new QPushButton(QStringLiteral("還原完成後請停止數據庫，並重新啟動"), this);
    // Buttons in a QDialog can take Enter by themselves; naming the default keeps Enter in a text
    // box on the restore rather than on a browse or delete button.
    restore->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    for (const char *line : {"1.執行以下操作請在工程師的指導下進行",
                             "2.請在(MSSQL)數據庫存放的主機上執行[還原功能]，且保證(MSSQL)數據庫正在運行中",
                             "3.還原前請先關閉所有正在運行中且會鏈接數據庫的繫統（包括  /服務程序/ 收銀繫統 /進銷存前臺繫統）"}) {
        auto *label = new QLabel(QString::fromUtf8(line), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("選擇備份文件存放的文件名："), this), 0, 0);
    grid->addWidget(m_backup, 0, 1);
    grid->addWidget(browseBackup, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("還原的數據庫保存在(目錄)："), this), 1, 0);
    grid->addWidget(m_folderBox, 1, 1);
    grid->addWidget(browseFolder, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("還原成數據庫名稱："), this), 2, 0);
    grid->addWidget(m_name, 2, 1);
    layout->addLayout(grid);
    layout->addWidget(drop);
    layout->addWidget(restore);
    layout->addWidget(stop);
    resize(560, 300);

    // Each browse button fills its own box.
    connect(browseBackup, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), m_backup->text());
        // An empty name means the file dialog was cancelled, and the text already in the box
        // stays.
        if (!file.isEmpty())
            m_backup->setText(file);
    });
    connect(browseFolder, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), m_folderBox->text());
        if (!dir.isEmpty())
            m_folderBox->setText(QDir(dir).absolutePath() + u'/');
    });
    connect(restore, &QPushButton::clicked, this, [this] { Restore(); });
    connect(drop, &QPushButton::clicked, this, [this] { Drop(); });
    connect(stop, &QPushButton::clicked, this, &QDialog::reject);

    // The default asker. It uses the dialog's own title and hides the typing when secret is set.
    m_ask = [this](const QString &prompt, bool secret) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, windowTitle(), prompt,
                                                   secret ? QLineEdit::Password : QLineEdit::Normal,
                                                   QString(), &ok);
        // Only ok tells a cancel from an empty answer. An empty text that was confirmed is passed
        // on, for instance for a zip that needs no password.
        if (!ok)
            return std::nullopt;
        return text;
    };
}

// Checks the boxes from top to bottom and stops at the first empty one with the focus on it, so
// the user can type at once. RestoreAccountSet repeats these checks for callers without a dialog.
bool tRES_DB::Restore()
{
    // 1.
    if (m_backup->text().trimmed().isEmpty()) {
        m_backup->setFocus();
        tell(QStringLiteral("請選擇備份的文件!"));
        return false;
    }
    if (m_folderBox->text().trimmed().isEmpty()) {
        m_folderBox->setFocus();
        tell(QStringLiteral("請選擇還原數據庫保存的目錄!"));
        return false;
    }
    if (m_name->text().trimmed().isEmpty()) {
        m_name->setFocus();
        tell(QStringLiteral("請指定要還原成數據庫名稱!"));
        return false;
    }
    QString password;
    // The file's first bytes decide, not its extension. For a plain account-set file nothing is
    // asked and the password stays empty, since the restore uses it for zips alone.
    if (isZipFile(m_backup->text().trimmed())) {
        const std::optional<QString> typed = m_ask(QStringLiteral("請輸入備份文件的密碼:"), true);
        if (!typed)
            return false;
        password = *typed;
    }
    const RestoreResult r = RestoreAccountSet(m_backup->text(), password, m_folderBox->text().trimmed(),
                                              m_name->text().trimmed(), m_programFolder);
    tell(r.message);
    return r.ok;
}

bool tRES_DB::Drop()
{
    // Trimmed once, so the prompt, the comparison and the deletion all mean the same name: " shop1
    // " is asked for, compared and deleted as "shop1".
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_name->setFocus();
        tell(QStringLiteral("請指定要還原成數據庫名稱!"));
        return false;
    }
    // One click must not delete an account set: the name is typed once more.
    const std::optional<QString> again =
        m_ask(QStringLiteral("確定要刪除數據庫「%1」嗎?請再次輸入數據庫名稱:").arg(name), false);
    if (!again)
        return false;
    // Spaces around the second answer are forgiven but case is not: "Shop1" does not confirm
    // "shop1".
    if (again->trimmed() != name) {
        tell(QStringLiteral("刪除錯誤!"));
        return false;
    }
    const RestoreResult r = DropAccountSet(m_folderBox->text().trimmed(), name, m_programFolder);
    tell(r.message);
    return r.ok;
}

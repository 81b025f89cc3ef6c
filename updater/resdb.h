#pragma once
// The restore tool: an automatic backup (a zip, password asked) or an account-set file becomes
// the account set <folder><name>.db, checked before it replaces anything. No database server
// runs beside the account sets, so the stop button only closes.

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

class tRES_DB : public QDialog {
    Q_OBJECT

public:
    explicit tRES_DB(const QString &programFolder, QWidget *parent = nullptr);

    // Asks for a text (the zip password, the name again before a drop); nullopt when cancelled.
    using Asker = std::function<std::optional<QString>(const QString &prompt, bool secret)>;
    void setAsker(Asker ask) { m_ask = std::move(ask); }

    QLineEdit *backupBox() const { return m_backup; }
    QLineEdit *folderBox() const { return m_folderBox; }
    QLineEdit *nameBox() const { return m_name; }

public slots:
    bool Restore();   // "開始還原"
    bool Drop();      // "還原前先刪除數據庫 (建議刪除)"

private:
    QString m_programFolder;
    QLineEdit *m_backup = nullptr;
    QLineEdit *m_folderBox = nullptr;
    QLineEdit *m_name = nullptr;
    Asker m_ask;
};

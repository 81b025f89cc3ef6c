#pragma once
// Preferences of this computer: the settings dialog tfrm_set (section SYS of ZARVO.DLL) and the
// theme chooser TFrm_skin (Qt style sheets skin/*.qss of the program folder).

#include "platform/kemo/ui/basedialog.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace zarvo::shell {

class tfrm_set : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit tfrm_set(QWidget *parent = nullptr);
    void LoadSettings(const QString &settingsPath);

    QCheckBox *C1 = nullptr;
    QCheckBox *C2 = nullptr;
    QRadioButton *C31 = nullptr;
    QRadioButton *C32 = nullptr;
    QRadioButton *C41 = nullptr;
    QRadioButton *C42 = nullptr;
    QRadioButton *c51 = nullptr;
    QRadioButton *c52 = nullptr;
    QCheckBox *c52_1 = nullptr;

protected:
    void btn_okClick() override;

private:
    QString m_path;
};

// The theme files of <folder>/skin, "*.qss", in byte order of their names.
QStringList listSkinFiles(const QString &programFolder);
// Reads a style sheet; false when the file cannot be read.
bool readSkin(const QString &file, QString *sheet);

class TFrm_skin : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    TFrm_skin(const QString &programFolder, const QString &userSettingsPath,
              QWidget *parent = nullptr);
    void ListSkins();
    // A click on the preview picture `tag` (0..6).
    void pictureClicked(int tag);
    QListWidget *list() const { return m_list; }
    QList<QLabel *> pictures() const { return m_pictures; }
    // "skin/" + the chosen file after OK.
    QString chosen() const { return m_chosen; }

protected:
    void btn_okClick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void preview(int row);

    QString m_folder;
    QString m_userSettings;
    QListWidget *m_list = nullptr;
    QList<QLabel *> m_pictures;
    QWidget *m_previewArea = nullptr;
    QString m_chosen;
};

} // namespace zarvo::shell

/*
 * Two dialogs that edit preferences kept in INI files. tfrm_set needs LoadSettings before OK,
 * because that call fills the controls and remembers the path btn_okClick writes to. TFrm_skin
 * needs ListSkins, which fills a hidden list; a click on a picture travels through eventFilter and
 * pictureClicked to a row of that list, preview tries the sheet on the dialog, and btn_okClick
 * stores the selected row's file name.
 */
#include "personalsettings.h"

#include "common/inifile.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zarvo::shell {

namespace {

const QString kSys = QStringLiteral("SYS");

// Makes a titled box with two exclusive radio buttons and hands them back through a and b, which
// are the dialog's own fields. The box owns its layout, buttons and group, and callers may add
// more widgets to box->layout().
QGroupBox *radioGroup(QWidget *parent, const QString &title, QRadioButton *&a,
                      const QString &textA, QRadioButton *&b, const QString &textB)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    a = new QRadioButton(textA, box);
    b = new QRadioButton(textB, box);
    layout->addWidget(a);
    layout->addWidget(b);
    auto *group = new QButtonGroup(box);
    group->addButton(a);
    group->addButton(b);
    return box;
}

struct Theme {
    const char *label;
    const char *base;
    const char *light;
    const char *text;
};

// In the pictures' order.
// Preview colours, in the pictures' order; the sheets are the files skin/*.qss.
const Theme kThemes[] = {
    {"天藍", "#3a86c8", "#e6f1fb", "#0b2a44"}, {"土黃", "#b08a3e", "#f6efdf", "#3b2c0c"},
    {"葉綠", "#5aa545", "#eaf6e5", "#1d3d14"}, {"深綠", "#2e6b4a", "#e2efe8", "#0f2a1b"},
    {"紫色", "#7a52a8", "#efe8f7", "#2a1640"}, {"深紅", "#a33434", "#f7e6e6", "#3d0c0c"},
    {"金黃", "#d1a21b", "#fbf3dc", "#3d2e05"},
};

} // namespace

// ---- tfrm_set -------------------------------------------------------------------------------------

tfrm_set::tfrm_set(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setObjectName(QStringLiteral("frm_set"));
    setWindowTitle(QStringLiteral("以下設定僅對本機生效："));
    auto *layout = new QVBoxLayout(Panel());
    C1 = new QCheckBox(QStringLiteral("將F1定義為【復制增加】 的快捷鍵 ，原先為(CTRL+INS)"), Panel());
    C2 = new QCheckBox(QStringLiteral("單據編輯窗口將 DEL 定義為【刪行】  原先為(CTRL+DEL)"), Panel());
    layout->addWidget(C1);
    layout->addWidget(C2);
    layout->addWidget(radioGroup(
        Panel(), QStringLiteral("錄入商品提示窗口顯示位置(服裝版此功能無效，其他版本有效)"), C31,
        QStringLiteral("跟隨表格光標位置"), C32,
        QStringLiteral("在右下角顯示相關商品窗口(顯示器較小選用)")));
    QGroupBox *search = radioGroup(
        Panel(), QStringLiteral("商品檢索設定(僅通用商貿版生效，服裝版及其他客戶訂制版此功能無效)"), C41,
        QStringLiteral("繫統默認，可根據商品編碼，名稱，拼音碼，條碼來檢索"), C42,
        QStringLiteral("僅可根據條碼來檢索，關閉其他檢索功能。"));
    search->layout()->addWidget(new QLabel(
        QStringLiteral("(說明：當繫統管理的商品近2萬以上個品種時，請設置成【僅根據條碼】來檢索，否則非常慢)"),
        search));
    layout->addWidget(search);
    QGroupBox *mainBox = radioGroup(Panel(), QStringLiteral("主界面設置(改變後請關閉繫統重新運行)"),
                                    c51, QStringLiteral("右邊工具欄導航"), c52,
                                    QStringLiteral("主窗口分組圖標->"));
    // c52 and c52_1 cannot be operated, yet they show the stored values and are written back on
    // OK.
    c52->setEnabled(false);
    c52_1 = new QCheckBox(QStringLiteral("(隱藏我沒有權限的圖標) "), mainBox);
    c52_1->setEnabled(false);
    mainBox->layout()->addWidget(c52_1);
    mainBox->layout()->addWidget(new QLabel(QStringLiteral("此界面暫停使用"), mainBox));
    layout->addWidget(mainBox);
}

void tfrm_set::LoadSettings(const QString &settingsPath)
{
    EnsureFormCreated();
    m_path = settingsPath;
    IniFile ini(settingsPath);
    C1->setChecked(ini.readBool(kSys, QStringLiteral("gcopyadd"), false));
    C2->setChecked(ini.readBool(kSys, QStringLiteral("gdel"), false));
    // Only 9 means follow the cursor; an absent key reads 0 and picks the bottom right corner.
    const bool follow = ini.readInteger(kSys, QStringLiteral("dbgridehshowmodal"), 0) == 9;
    C31->setChecked(follow);
    // Both buttons are set because an exclusive group ignores unchecking its checked button: going
    // from C31 to C32 takes effect here, not on the line before.
    C32->setChecked(!follow);
    const bool barcodeOnly = ini.readInteger(kSys, QStringLiteral("LOCAONTM"), 0) == 1;
    C41->setChecked(!barcodeOnly);
    C42->setChecked(barcodeOnly);
    const bool bar = ini.readInteger(kSys, QStringLiteral("MAINSKIN"), 0) == 0;
    c51->setChecked(bar);
    c52->setChecked(!bar);
    c52_1->setChecked(ini.readInteger(kSys, QStringLiteral("MAINSKINQS"), 1) == 1);
}

void tfrm_set::btn_okClick()
{
    // These globals change at once, ahead of the file, so the choice holds for this session even
    // if writing fails.
    gcopyadd() = C1->isChecked();
    gdelete() = C2->isChecked();
    dbgridehshowmodal() = C31->isChecked() ? 9 : 0;
    // LOCAONTM and the layout count from the next start. Write errors are ignored.
    IniFile ini(m_path);
    ini.writeBool(kSys, QStringLiteral("gcopyadd"), C1->isChecked());
    ini.writeBool(kSys, QStringLiteral("gdel"), C2->isChecked());
    ini.writeInteger(kSys, QStringLiteral("dbgridehshowmodal"), C31->isChecked() ? 9 : 0);
    ini.writeInteger(kSys, QStringLiteral("LOCAONTM"), C42->isChecked() ? 1 : 0);
    ini.writeInteger(kSys, QStringLiteral("MAINSKIN"), c51->isChecked() ? 0 : 1);
    ini.writeInteger(kSys, QStringLiteral("MAINSKINQS"), c52_1->isChecked() ? 1 : 0);
}

// ---- themes ---------------------------------------------------------------------------------------

QStringList listSkinFiles(const QString &programFolder)
{
    // The order decides behaviour: picture n picks row n, so a new file that sorts early shifts
    // the sheets of the pictures after it. With the byte order below, "B.qss" comes before
    // "a.qss"; a missing folder gives an empty list.
    QStringList names = QDir(QDir(programFolder).filePath(QStringLiteral("skin")))
                            .entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::NoSort);
    // Byte order of the UTF-8 names, whatever the locale.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    return names;
}

// Fills *sheet only on success, so a failed read leaves the caller's text untouched.
bool readSkin(const QString &file, QString *sheet)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *sheet = QString::fromUtf8(f.readAll());
    return true;
}

TFrm_skin::TFrm_skin(const QString &programFolder, const QString &userSettingsPath,
                     QWidget *parent)
    : TFrm_Base_Dialog(parent), m_folder(programFolder), m_userSettings(userSettingsPath)
{
    setObjectName(QStringLiteral("Frm_skin"));
    setWindowTitle(QStringLiteral("主題選擇"));
    auto *layout = new QVBoxLayout(Panel());
    m_previewArea = new QWidget(Panel());
    auto *grid = new QGridLayout(m_previewArea);
    int tag = 0;
    for (const Theme &t : kThemes) {
        auto *picture = new QLabel(m_previewArea);
        QPixmap swatch(96, 60);
        swatch.fill(QColor(QLatin1String(t.base)));
        picture->setPixmap(swatch);
        picture->setProperty("tag", tag);
        picture->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
        picture->installEventFilter(this);
        m_pictures << picture;
        auto *label = new QLabel(QString::fromUtf8(t.label), m_previewArea);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(picture, 0, tag);
        grid->addWidget(label, 1, tag);
        ++tag;
    }
    layout->addWidget(m_previewArea);
    m_list = new QListWidget(Panel());
    // Although hidden, the list holds the selection that btn_okClick reads; the two connections
    // below serve it when it is shown.
    m_list->setVisible(false);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { preview(m_list->row(item)); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { ClickOk(); });
}

void TFrm_skin::ListSkins()
{
    EnsureFormCreated();
    m_list->clear();
    m_list->addItems(listSkinFiles(m_folder));
}

void TFrm_skin::pictureClicked(int tag)
{
    // With three files the tags 0 to 2 work and 3 to 6 do nothing; before ListSkins no picture
    // works.
    if (tag < 0 || tag >= m_list->count())
        return;   // no such file: nothing is selected
    m_list->setCurrentRow(tag);
    preview(tag);
}

void TFrm_skin::preview(int row)
{
    QListWidgetItem *item = m_list->item(row);
    if (!item)
        return;
    QString sheet;
    // The sheet goes on this dialog alone, not on the application; an unreadable file keeps the
    // current look.
    if (readSkin(QDir(m_folder).filePath(QStringLiteral("skin/") + item->text()), &sheet))
        setStyleSheet(sheet);
}

bool TFrm_skin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        const QVariant tag = watched->property("tag");
        // The cast gives null for anything but a label, and null is not in m_pictures, so other
        // widgets with a tag fall through to the base class.
        if (tag.isValid() && m_pictures.contains(qobject_cast<QLabel *>(watched))) {
            ui::guarded([&] { pictureClicked(tag.toInt()); });
            if (event->type() == QEvent::MouseButtonDblClick)
                ClickOk();
            return true;
        }
    }
    return TFrm_Base_Dialog::eventFilter(watched, event);
}

void TFrm_skin::btn_okClick()
{
    QListWidgetItem *item = m_list->currentItem();
    // A list can have a current item that is not selected, for instance after it gains focus, so
    // both are tested. The lines below rely on abortAction not returning, since item may be null.
    if (!item || !item->isSelected())
        ui::abortAction();   // nothing chosen: the dialog stays open
    IniFile ini(m_userSettings);
    // The bare name is stored, and InitSystem adds "skin/" when it reads it; m_chosen already
    // carries that prefix.
    ini.writeString(QStringLiteral("Login"), QStringLiteral("skinfile"), item->text());
    m_chosen = QStringLiteral("skin/") + item->text();
}

} // namespace zarvo::shell

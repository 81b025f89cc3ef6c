/*
 * Builds a frameless window from plain labels placed by fixed coordinates over one background
 * label. The constructor creates the start-up labels; SetStep then changes the step and progress
 * texts and paints at once, while ShowAbout hides those labels and puts name, version and a close
 * button on the same background. A window serves one use or the other: after ShowAbout the labels
 * SetStep writes to are hidden.
 */
#include "splash.h"

#include "resourcelibrary.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QScreen>
#include <QThread>

namespace zarvo::ui {

TFrm_Sys_Loading::TFrm_Sys_Loading(const QString &resourceFile, QWidget *parent,
                                   const QString &picture, QSize size)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frm_Sys_Loading"));
    resize(size);
    m_picture = new QLabel(this);
    m_picture->setGeometry(rect());
    {
        ResourceLibrary library;
        if (library.load(resourceFile)) {
            const QPixmap load = library.picture(picture);
            if (!load.isNull()) {
                // Without an aspect mode scaled() stretches the picture to the window size, so one
                // of other proportions is distorted, not cropped.
                m_picture->setPixmap(load.scaled(this->size()));
                m_hasPicture = true;
            }
        }   // the library is released at once
    }
    if (!m_hasPicture)
        m_picture->setStyleSheet(QStringLiteral("background:#2f5f9f;"));
    m_step = new QLabel(QStringLiteral("......."), this);
    // The rows hang from the lower edge: at the default height of 280 the step text sits at y 210
    // and the bar at 235.
    const int bottom = height() - 70;
    m_step->setGeometry(100, bottom, width() - 110, 20);
    m_step->setStyleSheet(QStringLiteral("color:white;"));
    m_loading = new QLabel(QStringLiteral("正在裝入："), this);
    m_loading->setGeometry(20, bottom + 25, 80, 20);
    m_loading->setStyleSheet(QStringLiteral("color:white;"));
    m_bar = new QLabel(QStringLiteral(">>>>>>>>>>>>>>>>>>>>"), this);
    m_bar->setGeometry(100, bottom + 25, width() - 110, 20);
    m_bar->setStyleSheet(QStringLiteral("color:#c0c0c0;"));
    // Created after m_bar with the same geometry, so it lies on top and its red marks cover the
    // grey ones from the left.
    m_progress = new QLabel(this);
    m_progress->setGeometry(100, bottom + 25, width() - 110, 20);
    m_progress->setStyleSheet(QStringLiteral("color:red;"));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TFrm_Sys_Loading::SetStep(int step, const QString &text)
{
    Q_UNUSED(step);
    m_step->setText(text);
    m_progress->setText(m_progress->text() + QStringLiteral(">>"));
    // Start-up code may not return to the event loop between steps, so the window is painted here
    // and now. The sleep holds the GUI thread for 50 ms on each call.
    repaint();
    QThread::msleep(50);
    m_step->repaint();
}

// Call it once, before the window is shown: each call creates new labels, and children added to a
// visible widget stay hidden until shown.
void TFrm_Sys_Loading::ShowAbout(const QString &versionText)
{
    m_step->hide();
    m_loading->hide();
    m_bar->hide();
    m_progress->hide();
    m_picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    const QString white = QStringLiteral("color:white;");
    int y = 180;
    for (const auto &[caption, value] :
         {std::pair{QStringLiteral("軟件名稱："), QStringLiteral("Fenmar進銷存")},
          std::pair{QStringLiteral("軟件版本："), versionText}}) {
        auto *label = new QLabel(caption, this);
        // The value label adds "Text" to this name, which gives the pairs AboutName/AboutNameText
        // and AboutVersion/AboutVersionText.
        label->setObjectName(caption == QStringLiteral("軟件名稱：") ? QStringLiteral("AboutName")
                                                                  : QStringLiteral("AboutVersion"));
        label->setGeometry(20, y, 90, 20);
        label->setStyleSheet(white);
        auto *text = new QLabel(value, this);
        text->setObjectName(label->objectName() + QStringLiteral("Text"));
        text->setGeometry(110, y, 350, 20);
        text->setStyleSheet(white);
        y += 26;
    }
    // Esc or the close button closes the box (or the dialog that holds it).
    auto *close = new QPushButton(QStringLiteral("關閉"), this);
    close->setObjectName(QStringLiteral("AboutClose"));
    close->setGeometry(width() - 90, height() - 34, 80, 26);
    connect(close, &QPushButton::clicked, this, [this] { window()->close(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { window()->close(); });
}

QString TFrm_Sys_Loading::stepText() const { return m_step->text(); }
QString TFrm_Sys_Loading::progressText() const { return m_progress->text(); }

} // namespace zarvo::ui

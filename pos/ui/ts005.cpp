/*
 * Runs the offline synchronisation pass in a dialog and shows how it went. RunSync either arms the
 * buttons for the cashier or starts the pass at once. While TSyncPass works, its progress callback
 * feeds the summary line; afterwards start turns the result into texts, the list of bills set
 * aside and the button states. A successful pass with no bill set aside closes the dialog, while a
 * failed one leaves it open for another try or for working offline.
 */
#include "ts005.h"

#include "pos/core/sysglobal.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/dataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zarvo::pos {

TS005::TS005(TSyncPass &pass, QWidget *parent) : QDialog(parent), m_pass(pass)
{
    setObjectName(QStringLiteral("TS005"));
    setWindowTitle(QStringLiteral("離線數據同步"));
    Heading = new QLabel(QStringLiteral("正在與服務器同步離線數據....."));
    QFont f = Heading->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    Heading->setFont(f);
    Progress = new QProgressBar;
    Progress->setRange(0, 100);
    Summary = new QLabel;
    Traffic = new QLabel;
    Error1 = new QLabel;
    Error2 = new QLabel;
    for (QLabel *l : {Error1, Error2}) {
        l->setStyleSheet(QStringLiteral("color: #c00000"));
        l->hide();
    }
    SetAside = new QListWidget;
    SetAside->hide();
    btn_start = new QPushButton(QStringLiteral("開始 F5"));
    btn_close = new QPushButton(QStringLiteral("關閉"));
    btn_offline = new QPushButton(QStringLiteral("轉成離線 (F3)"));
    connect(btn_start, &QPushButton::clicked, this, &TS005::start);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_offline, &QPushButton::clicked, this, &TS005::workOffline);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn_offline);
    buttons->addStretch();
    buttons->addWidget(btn_start);
    buttons->addWidget(btn_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addWidget(Progress);
    layout->addWidget(Summary);
    layout->addWidget(Traffic);
    layout->addWidget(Error1);
    layout->addWidget(Error2);
    layout->addWidget(SetAside);
    layout->addLayout(buttons);
    resize(560, 360);
    // The pass runs on the dialog's own thread, so the new text would not be painted until it
    // ended; processEvents lets it appear after each step. It also delivers clicks and keys while
    // start is still running.
    m_pass.progress = [this](const QString &t) {
        Summary->setText(t);
        QCoreApplication::processEvents();
    };
}

// Automatic mode returns only after the pass has ended, so the caller can then read result.
void TS005::RunSync(bool interactive)
{
    Heading->setText(QStringLiteral("正在與服務器同步離線數據....."));
    btn_start->setEnabled(interactive);
    btn_close->setEnabled(interactive);
    btn_offline->setEnabled(interactive);
    if (!interactive)
        start();
}

void TS005::start()
{
    Error1->hide();
    Error2->hide();
    // Switched off before the pass because events are handled during it: an enabled start button
    // would begin a second pass inside the first.
    btn_start->setEnabled(false);
    btn_close->setEnabled(false);
    QElapsedTimer clock;
    clock.start();
    // The byte counters are running totals, so the traffic of this pass is the difference: 10240
    // before and 13312 after shows 3.00 K.
    const qint64 up0 = totalRequestBytes(), down0 = totalAnswerBytes();
    Progress->setValue(10);
    result = m_pass.RunSync();
    Progress->setValue(result.code == SyncResult::Ok ? 100 : 0);
    Traffic->setText(QStringLiteral("%1 秒 流量統計   上傳: %2 K 下載: %3 K")
                         .arg(clock.elapsed() / 1000)
                         .arg(double(totalRequestBytes() - up0) / 1024, 0, 'f', 2)
                         .arg(double(totalAnswerBytes() - down0) / 1024, 0, 'f', 2));
    Summary->setText(result.summary);
    SetAside->clear();
    SetAside->addItems(result.setAside);
    SetAside->setVisible(!result.setAside.isEmpty());
    if (result.code == SyncResult::UploadFailed) {
        Error1->setText(QStringLiteral("網絡不穩定,庫存不足,開單日期不在期間內都會造成上傳錯誤!"));
        Error2->setText(QStringLiteral("離線數據上傳失敗!請點擊開始重新同步，取消同步點關閉"));
    } else if (result.code == SyncResult::DownloadFailed) {
        Error1->setText(QStringLiteral("網絡不穩定,或離線數據庫損壞均會造與服務器同步錯誤!"));
        Error2->setText(QStringLiteral("點擊開始重新同步,取消點關閉,本次如不能正常完成同步,系統將關閉離線功能!"));
    }
    // A failure gives back all three buttons, including those that automatic mode had switched
    // off.
    if (result.code != SyncResult::Ok) {
        Error1->show();
        Error2->show();
        btn_start->setEnabled(true);
        btn_close->setEnabled(true);
        btn_offline->setEnabled(true);
        return;
    }
    // Bills set aside keep the dialog open so the cashier sees them.
    if (result.setAside.isEmpty())
        accept();
    else
        btn_close->setEnabled(true);
}

void TS005::workOffline()
{
    // Needs the local copy of a successful pass.
    if (!m_pass.hasLocalCopy()) {
        const QString text = QStringLiteral("系統無離線數據!原因：1、您至少與服務器進行一次同步數據!"
                                            "2、最后一次與服務器同步不成功!");
        if (showMessage)
            showMessage(text, 5);
        else
            DISPINFO(text, 5);
        return;
    }
    // The code 5 differs from QDialog's Accepted (1) and Rejected (0), so the caller can tell this
    // way out from the others.
    done(kWorkOffline);
}

void TS005::keyPressEvent(QKeyEvent *event)
{
    // The key follows the state of its button, so F5 cannot start a pass while the button is off.
    if (event->key() == Qt::Key_F5 && btn_start->isEnabled()) {
        start();
        return;
    }
    if (event->key() == Qt::Key_F3 && btn_offline->isEnabled()) {
        workOffline();
        return;
    }
    if (event->key() == Qt::Key_F2)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace zarvo::pos

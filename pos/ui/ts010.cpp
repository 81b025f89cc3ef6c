/*
 * Shows the figures of a shift in a form and takes two entries from the cashier: the shift and the
 * starting amount. The constructor fills the widgets once from ShiftDialog; okClick writes the two
 * entries back into that same object, so it has to outlive the dialog, and cancelling leaves it as
 * it was. Reprinting and viewing the last slip go straight to TShift. A second dialog lists the
 * hand-overs that TShift loads.
 */
#include "ts010.h"

#include "platform/kemo/dataset.h"

#include <QComboBox>
#include <QDateTime>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zarvo::pos {

namespace {

// Red sits in the low byte, unlike the usual RRGGBB order. 12648447 is 0xC0FFFF and gives red 255,
// green 255, blue 192; bits above the lowest 24 are dropped.
QColor windowsColourOf(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The label is made without a parent; the form layout it is added to hands it to the dialog, which
// then owns it.
QLabel *valueLabel(const QString &text)
{
    auto *l = new QLabel(text);
    l->setMinimumWidth(160);
    return l;
}

} // namespace

TS010::TS010(ShiftDialog &fields, TShift &shift, QWidget *parent)
    : QDialog(parent), m_fields(fields), m_shift(shift)
{
    setObjectName(QStringLiteral("TS010"));
    setWindowTitle(QStringLiteral("當班/交班") + fields.caption);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, windowsColourOf(fields.background));
    setPalette(pal);
    setAutoFillBackground(true);

    Heading = new QLabel(fields.heading);
    QFont big = Heading->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    Heading->setFont(big);
    ShiftChoice = new QComboBox;
    ShiftChoice->addItems({QStringLiteral("早班"), QStringLiteral("中班"), QStringLiteral("晚班")});
    // shiftIndex is the position in the list above: 0 早班, 1 中班, 2 晚班. The items must keep this
    // order.
    ShiftChoice->setCurrentIndex(fields.shiftIndex);
    ShiftChoice->setEnabled(fields.shiftEditable);
    StartAmount = new QLineEdit(fields.startAmount);
    auto *v = new QDoubleValidator(0, 1e12, 4, StartAmount);
    // Standard notation keeps out exponents such as 1e5. The field can still be left empty, which
    // okClick deals with.
    v->setNotation(QDoubleValidator::StandardNotation);
    StartAmount->setValidator(v);
    StartAmount->setEnabled(fields.shiftEditable);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("班    次："), ShiftChoice);
    form->addRow(QStringLiteral("當班金額："), StartAmount);
    form->addRow(QStringLiteral("收 銀 員："), valueLabel(fields.cashier));
    form->addRow(QStringLiteral("機    號："), valueLabel(fields.terminal));
    form->addRow(QStringLiteral("當班時間："), valueLabel(fields.start));
    form->addRow(QStringLiteral("交班時間："), valueLabel(fields.handOverTime));
    if (fields.elapsedVisible)
        form->addRow(QStringLiteral("當班時長："), valueLabel(fields.elapsed));
    const QStringList captions{QStringLiteral("應收款(營業額)："), QStringLiteral("抹    零："),
                               QStringLiteral("現 金 券："), QStringLiteral("儲 值 卡："),
                               QStringLiteral("銀    聯："), QStringLiteral("現    金："),
                               QStringLiteral("找    零：")};
    form->addRow(QStringLiteral("開票張數："), valueLabel(fields.bills));
    form->addRow(QStringLiteral("銷售數量："), valueLabel(fields.quantity));
    // Captions and figures are paired by position, from 0 for 應收款 to 6 for 找零, so a change in one
    // list must be made in the other and in the count. value(i) gives an empty text when a figure
    // is absent.
    for (int i = 0; i < 7; ++i)
        form->addRow(captions.at(i), valueLabel(fields.figures.value(i)));
    auto *cash = valueLabel(fields.handOverCash);
    cash->setFont(big);
    form->addRow(QStringLiteral("交班金額："), cash);

    btn_ok = new QPushButton(QStringLiteral("確定"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    auto *reprint = new QPushButton(QStringLiteral("重打上一班小票"));
    auto *show = new QPushButton(QStringLiteral("查看上一班小票"));
    auto *list = new QPushButton(QStringLiteral("離線交班明細 (F4)"));
    connect(btn_ok, &QPushButton::clicked, this, &TS010::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(reprint, &QPushButton::clicked, this, [this] { m_shift.ReprintLastSlip(); });
    connect(show, &QPushButton::clicked, this, [this] { m_shift.ShowLastSlip(); });
    connect(list, &QPushButton::clicked, this, &TS010::showShiftList);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {reprint, show, list})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btn_ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    if (fields.shiftEditable)
        StartAmount->setFocus();
}

void TS010::okClick()
{
    // Both entries are stored before accept, so they are ready when the caller's exec returns. A
    // blank amount becomes 0, and " 12.50 " becomes "12.50".
    m_fields.shiftIndex = ShiftChoice->currentIndex();
    m_fields.startAmount = StartAmount->text().trimmed().isEmpty() ? QStringLiteral("0")
                                                                   : StartAmount->text().trimmed();
    accept();
}

void TS010::showShiftList()
{
    TS010_1 list(m_shift, this);
    // OK stays off until the list is left through its own OK button; closing the list another way
    // does not turn it back on.
    btn_ok->setEnabled(false);
    const int r = runDialog ? runDialog(list) : list.exec();
    if (r == QDialog::Accepted)
        btn_ok->setEnabled(true);
}

void TS010::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4) {
        showShiftList();
        return;
    }
    QDialog::keyPressEvent(event);
}

TS010_1::TS010_1(TShift &shift, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TS010_1"));
    setWindowTitle(QStringLiteral("本機-交班明細表 (僅列出最近未刪除的記錄，含上傳和未上傳)"));
    Dataset ds;
    shift.LoadShiftList(ds);
    rows = ds.rowCount();
    auto *table = new QTableWidget(rows, 7, this);
    table->setHorizontalHeaderLabels({QStringLiteral("當班時間"), QStringLiteral("交班時間"),
                                      QStringLiteral("登錄號"), QStringLiteral("收銀員"),
                                      QStringLiteral("上傳"), QStringLiteral("開始單號"),
                                      QStringLiteral("結束單號")});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 7; ++c) {
            // Columns are read by position, so the order in LoadShiftList's result must match the
            // seven headers.
            QString text = ds.value(r, c).toString();
            if (c < 2) {
                const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // The first two columns are shortened to month, day, hour and minute; a text that
                // is no valid time, such as an empty one, is shown unchanged.
                if (t.isValid())
                    text = t.toString(QStringLiteral("MM-dd   HH:mm"));
            }
            table->setItem(r, c, new QTableWidgetItem(text));
        }
    table->horizontalHeader()->setStretchLastSection(true);
    auto *ok = new QPushButton(QStringLiteral("確定"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(720, 400);
}

} // namespace zarvo::pos

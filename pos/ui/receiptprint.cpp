/*
 * Lays a receipt out on paper or in a preview dialog. ReceiptRenderer::render takes one of three
 * ways: a text dialog when driver printing is off, a print job, or Qt's print preview. Both
 * printer ways need prepareReceiptPrinter before paintReceipt, because painting relies on the page
 * size and margins set there. The two share bodyLines and the same font fallbacks, so the page
 * height is reckoned from the lines that are then drawn.
 */
#include "receiptprint.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

namespace zarvo::pos {

namespace {

constexpr double kMarginMm = 0.5;

// A positive width in the job wins over the terminal's setting; zero or less means "not given".
// The font sizes follow the same rule.
int paperWidth(const ReceiptArgs &a, const DeviceSettings &s)
{
    return a.paperWidth > 0 ? a.paperWidth : s.paperWidth;
}

// Zero or a negative size falls back to 10 points.
QFont receiptFont(int points)
{
    QFont f(receiptFontFamily());
    f.setPointSizeF(points > 0 ? points : 10);
    return f;
}

QStringList bodyLines(const Receipt &r, const ReceiptArgs &a)
{
    // The driver layout prints the title once in its own font; the raw one prints every line.
    if (a.driver && !r.lines.isEmpty())
        return r.lines.mid(1);
    return r.lines;
}

QString previewTitle(int width)
{
    return QStringLiteral("小票預覽") + QString::number(width) + QStringLiteral("mm");
}

} // namespace

// The family is looked up at the first call and kept until the program ends, so QGuiApplication
// must exist by then. If none of the named families is installed, the system's fixed-width font is
// used.
QString receiptFontFamily()
{
    static const QString family = [] {
        for (const char *name : {"Noto Sans Mono CJK TC", "Noto Sans CJK TC", "Noto Sans CJK SC"})
            if (QFontDatabase::hasFamily(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

void prepareReceiptPrinter(QPrinter &printer, const Receipt &r, const ReceiptArgs &a,
                           const DeviceSettings &s)
{
    const QString name = s.printerName.trimmed();
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
    } else if (!name.isEmpty()) {
        printer.setPrinterName(name);
    } else {
        // With no default printer either, the printer object is left as Qt constructed it.
        const QPrinterInfo def = QPrinterInfo::defaultPrinter();
        if (!def.isNull())
            printer.setPrinterName(def.printerName());
    }
    printer.setDocName(previewTitle(paperWidth(a, s)));
    // The page is as wide as the paper and as long as the receipt.
    const QFont title = receiptFont(a.fontTitle > 0 ? a.fontTitle : s.fontTitle);
    const QFont detail = receiptFont(a.fontDetail > 0 ? a.fontDetail : s.fontDetail);
    const double mmPerPoint = 25.4 / 72.0;
    // An estimate from point sizes, starting with the top and bottom margins. A 12 point title and
    // 20 body lines at 10 points give 1 + 6.8 + 21 * 10 * 1.5 * 0.353 = about 119 mm; the extra
    // line is reserve.
    double height = 2 * kMarginMm;
    if (a.driver)
        height += QFontInfo(title).pointSizeF() * 1.6 * mmPerPoint;
    height += (bodyLines(r, a).size() + 1) * QFontInfo(detail).pointSizeF() * 1.5 * mmPerPoint;
    const double width = paperWidth(a, s);
    // The floor of 20 mm keeps an almost empty receipt on a usable page. ExactMatch stops Qt from
    // swapping in a standard size that is nearly the same.
    printer.setPageSize(QPageSize(QSizeF(width, qMax(height, 20.0)), QPageSize::Millimeter,
                                  QStringLiteral("receipt"), QPageSize::ExactMatch));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                           QPageLayout::Millimeter);
}

void paintReceipt(QPrinter &printer, const Receipt &r, const ReceiptArgs &a,
                  const DeviceSettings &s)
{
    QPainter p;
    // If the printer can't be opened, nothing is drawn and the caller isn't told.
    if (!p.begin(&printer))
        return;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is already the corner inside the margins, so the area starts at 0,0 and
    // only the size is taken from the paint rectangle.
    const QRectF area(0, 0, page.width(), page.height());
    double y = 0;
    if (a.driver) {
        const QFont title = receiptFont(a.fontTitle > 0 ? a.fontTitle : s.fontTitle);
        p.setFont(title);
        // Measured against the printer; screen metrics would give line heights in the wrong
        // resolution.
        const QFontMetricsF m(title, &printer);
        p.drawText(QRectF(0, y, area.width(), m.height()), Qt::AlignHCenter | Qt::AlignTop, r.title);
        y += m.height() * 1.2;
    }
    const QFont detail = receiptFont(a.fontDetail > 0 ? a.fontDetail : s.fontDetail);
    p.setFont(detail);
    const QFontMetricsF m(detail, &printer);
    for (const QString &line : bodyLines(r, a)) {
        // Tested before drawing, so no line is cut at the page end. With a height of 1000 and
        // lines of 50, a line at y = 960 moves to the next page.
        if (y + m.height() > area.height()) {
            printer.newPage();
            y = 0;
        }
        // Drawing at a point places the baseline there, hence the ascent.
        p.drawText(QPointF(0, y + m.ascent()), line);
        y += m.height() * 1.1;
    }
    p.end();
}

void ReceiptRenderer::render(const Receipt &r, const ReceiptArgs &a, const DeviceSettings &s)
{
    const int width = paperWidth(a, s);
    lastTitle = previewTitle(width);
    auto show = [this](QDialog &d) {
        if (runDialog)
            return runDialog(d);
        return d.exec();
    };
    // This branch returns before a QPrinter is made and doesn't look at a.preview.
    if (!a.driver) {
        // Raw preview: the text as the printer gets it, with the ruler.
        ++previews;
        lastPreviewText = r.text();
        QDialog d;
        d.setWindowTitle(lastTitle);
        auto *text = new QPlainTextEdit(&d);
        text->setReadOnly(true);
        // Wrapped lines would no longer line up with the ruler.
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        QFont f(receiptFontFamily());
        f.setStyleHint(QFont::Monospace);
        f.setPointSize(11);
        text->setFont(f);
        text->setPlainText(r.lines.join(QLatin1Char('\n')));
        auto *layout = new QVBoxLayout(&d);
        layout->addWidget(text);
        d.resize(520, 640);
        show(d);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    prepareReceiptPrinter(printer, r, a, s);
    if (!a.preview) {
        ++prints;
        paintReceipt(printer, r, a, s);
        return;
    }
    ++previews;
    lastPreviewText = r.text();
    QPrintPreviewDialog d(&printer);
    d.setWindowTitle(lastTitle);
    // The preview asks for painting again whenever it needs the pages, so the receipt must live as
    // long as the dialog; the captured references hold because show blocks.
    QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &d,
                     [&](QPrinter *target) { paintReceipt(*target, r, a, s); });
    show(d);
}

void installReceiptRenderer(PosDevices &devices, ReceiptRenderer &renderer)
{
    // The renderer is held by reference and must outlive this hook.
    devices.render = [&renderer](const Receipt &r, const ReceiptArgs &a, const DeviceSettings &s) {
        renderer.render(r, a, s);
    };
}

} // namespace zarvo::pos

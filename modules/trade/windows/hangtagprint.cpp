/*
 * Keeps the tag layout in an ini section and paints label records onto a QPrinter at sizes given
 * in millimetres. PrintHangTags picks the rows, works out the box of each tag and starts new
 * pages; paintTag fills a box from top to bottom and hands the remaining height to drawCode128.
 * The printer must have gone through PrepareHangTagPrinter with the same layout beforehand, as
 * PrintHangTagsToPdf does, because PrintHangTags does not set up the page itself. A layout should
 * also have passed check(), since the sheet arithmetic divides by its counts.
 */
#include "hangtagprint.h"

#include "common/inifile.h"
#include "platform/kemo/datasetmodel.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include <QDir>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <zint.h>

#include <memory>

namespace zarvo::trade {

namespace {

const QString kSection = QStringLiteral("HANGTAG");

double readMm(const zarvo::IniFile &ini, const QString &key, double fallback)
{
    bool ok = false;
    const double v = ini.readString(kSection, key).trimmed().toDouble(&ok);
    return ok && v >= 0 && v < 10000 ? v : fallback;
}

// Symbols from libzint must be released with ZBarcode_Delete; as the deleter of a unique_ptr this
// covers each early return in drawCode128.
struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

QString HangTagLayout::settingsFile()
{
    return QDir(programFolder()).filePath(QStringLiteral("ZARVO.DLL"));
}

HangTagLayout HangTagLayout::read(const QString &settingsFile)
{
    const zarvo::IniFile ini(settingsFile);
    // The member defaults serve as fallbacks, so an absent file or key yields the standard layout.
    // Counts are taken as stored; their ranges are tested only in check().
    HangTagLayout l;
    l.width = readMm(ini, QStringLiteral("Width"), l.width);
    l.height = readMm(ini, QStringLiteral("Height"), l.height);
    l.columns = ini.readInteger(kSection, QStringLiteral("Columns"), l.columns);
    l.rows = ini.readInteger(kSection, QStringLiteral("Rows"), l.rows);
    l.left = readMm(ini, QStringLiteral("Left"), l.left);
    l.top = readMm(ini, QStringLiteral("Top"), l.top);
    l.gapX = readMm(ini, QStringLiteral("GapX"), l.gapX);
    l.gapY = readMm(ini, QStringLiteral("GapY"), l.gapY);
    l.firstPosition = ini.readInteger(kSection, QStringLiteral("First"), l.firstPosition);
    l.roll = ini.readBool(kSection, QStringLiteral("Roll"), l.roll);
    return l;
}

bool HangTagLayout::write(const QString &settingsFile) const
{
    zarvo::IniFile ini(settingsFile);
    // One decimal is kept, so 45.26 is stored as 45.3.
    auto mm = [&](const QString &key, double v) {
        return ini.writeString(kSection, key, QString::number(v, 'f', 1));
    };
    // The chain stops at the first failed write; keys before it have been handed over already, so
    // false can mean a partly updated section.
    return mm(QStringLiteral("Width"), width) && mm(QStringLiteral("Height"), height)
           && ini.writeInteger(kSection, QStringLiteral("Columns"), columns)
           && ini.writeInteger(kSection, QStringLiteral("Rows"), rows)
           && mm(QStringLiteral("Left"), left) && mm(QStringLiteral("Top"), top)
           && mm(QStringLiteral("GapX"), gapX) && mm(QStringLiteral("GapY"), gapY)
           && ini.writeInteger(kSection, QStringLiteral("First"), firstPosition)
           && ini.writeBool(kSection, QStringLiteral("Roll"), roll);
}

QString HangTagLayout::check() const
{
    if (width < 20 || height < 30)
        return QStringLiteral("吊牌尺寸至少為 20 × 30 毫米!");
    // On a roll the counts and the first position are not used, as perSheet() is 1, so they are
    // not tested.
    if (roll)
        return {};
    if (columns < 1 || rows < 1 || columns > 20 || rows > 20)
        return QStringLiteral("每頁列數和行數須在 1 至 20 之間!");
    // With the default 4 columns and 4 rows the position may be 1 to 16. The counts are known to
    // be at least 1 here, so the upper bound is never below 1.
    if (firstPosition < 1 || firstPosition > columns * rows)
        return QStringLiteral("起始位置須在 1 至 ") + QString::number(columns * rows)
               + QStringLiteral(" 之間!");
    return {};
}

bool code128Printable(const QString &text)
{
    if (text.isEmpty() || text.size() > 80)
        return false;
    for (const QChar c : text) {
        // The test runs per UTF-16 unit, so characters beyond ASCII fail, surrogate pairs
        // included. This is what makes the toLatin1() in drawCode128 lossless.
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

bool drawCode128(QPainter &painter, const QRectF &area, const QString &text)
{
    if (!code128Printable(text))
        return false;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return false;
    symbol->symbology = BARCODE_CODE128;
    // The readable text and the margins are left to the code here: paintTag draws the text, and
    // the quiet zones are worked out below.
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    const QByteArray data = text.toLatin1();
    // Codes below ZINT_ERROR are warnings, and the symbol is still usable then.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                        int(data.size()))
        >= ZINT_ERROR)
        return false;
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector
        || symbol->vector->width <= 0 || symbol->width <= 0)
        return false;
    // Quiet zones of 10 modules each side; a module at most 0.5 mm wide.
    const double unitsPerModule = symbol->vector->width / symbol->width;
    // The 20 extra modules are the two quiet zones. The text "A" takes 46 modules, so in 41 mm a
    // module would be 41 / 66 = 0.62 mm and is cut to 0.5 mm; the bars then span 23 mm, with 9 mm
    // left free on each side.
    double module = area.width() / (symbol->width + 20);
    const double maxModule = painter.device()
                                 ? painter.device()->logicalDpiX() / 25.4 * 0.5
                                 : module;
    module = qMin(module, maxModule);
    const double scale = module / unitsPerModule;
    const double barsWidth = symbol->width * module;
    const double x0 = area.left() + (area.width() - barsWidth) / 2;
    // Height is scaled independently of width, since only the widths of bars and gaps carry data
    // in a linear code.
    const double yScale = area.height() / symbol->vector->height;
    painter.save();
    // An outline would widen every bar and narrow the gaps, so the bars are filled only.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        painter.drawRect(QRectF(x0 + r->x * scale, area.top() + r->y * yScale, r->width * scale,
                                r->height * yScale));
    }
    painter.restore();
    return true;
}

void PrepareHangTagPrinter(const HangTagLayout &layout, QPrinter &printer)
{
    // With full page the origin is the corner of the paper, which is where the layout's margins
    // are measured from.
    printer.setFullPage(true);
    if (layout.roll) {
        // ExactMatch keeps Qt from replacing the tag's size with a similar standard one, and
        // Portrait leaves width and height as given even for a tag wider than tall. In sheet mode
        // the printer's own paper size stays in force.
        printer.setPageSize(
            QPageSize(QSizeF(layout.width, layout.height), QPageSize::Millimeter,
                      QStringLiteral("HangTag"), QPageSize::ExactMatch));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

// One tag at `box` (device pixels); `dpm` pixels per millimetre. true when the symbol printed.
bool paintTag(QPainter &p, const QRectF &box, double dpm, const zarvo::Dataset &labels, int row)
{
    auto text = [&](const char *field) {
        return labels.value(row, QLatin1String(field)).toString().trimmed();
    };
    // 2 mm are kept free inside the border, so a 45 mm tag has 41 mm for text and bars.
    const double pad = 2 * dpm;
    const QRectF inner = box.adjusted(pad, pad, -pad, -pad);
    p.save();
    p.setPen(QPen(Qt::gray, 0.2 * dpm));
    p.setBrush(Qt::white);
    p.drawRect(box);
    p.setPen(Qt::black);

    QFont big = p.font();
    big.setFamily(QStringLiteral("Noto Sans CJK TC"));
    big.setPointSizeF(11);
    big.setBold(true);
    QFont small = big;
    small.setPointSizeF(7.5);
    small.setBold(false);

    double y = inner.top();
    // Each call moves y down by 1.15 line heights, so the order of the calls is the order on the
    // tag. Text too long for the width is cut with an ellipsis and never wraps. Metrics are taken
    // for the printing device, because point sizes give other pixel heights there than on screen.
    auto line = [&](const QFont &font, const QString &s, Qt::Alignment align = Qt::AlignLeft) {
        p.setFont(font);
        const double h = QFontMetricsF(font, p.device()).height();
        p.drawText(QRectF(inner.left(), y, inner.width(), h), int(align) | Qt::AlignVCenter,
                   QFontMetricsF(font, p.device()).elidedText(s, Qt::ElideRight, inner.width()));
        y += h * 1.15;
    };
    line(big, text("PP"), Qt::AlignHCenter);
    line(small, QStringLiteral("款號: ") + text("K_ID"));
    line(small, QStringLiteral("名稱: ") + text("WL_NAME"));
    line(small, QStringLiteral("顏色: ") + text("COL_NAME"));
    line(small, QStringLiteral("尺碼: ") + text("M"));
    line(small, QStringLiteral("成份: ") + text("cl"));
    QFont price = big;
    price.setPointSizeF(10);
    line(price, QStringLiteral("吊牌價: ")
                    + zarvo::DatasetModel::formatNumber(labels.value(row, QStringLiteral("PFJ")),
                                                        G_PriceFormat()));

    const QString tm = text("tm");
    const double textHeight = QFontMetricsF(small, p.device()).height();
    const double barTop = y + 1 * dpm;
    // The bars get what is left between the price and the code text, but at least 4 mm.
    const double barHeight = qMax(4 * dpm, inner.bottom() - textHeight - barTop);
    const bool symbol = drawCode128(p, QRectF(inner.left(), barTop, inner.width(), barHeight), tm);
    p.setFont(small);
    // Without a symbol the text moves up to where the bars would have started.
    const double textTop = symbol ? barTop + barHeight : barTop;
    p.drawText(QRectF(inner.left(), textTop, inner.width(), textHeight), Qt::AlignCenter, tm);
    p.restore();
    return symbol;
}

} // namespace

HangTagPrintResult PrintHangTags(const zarvo::Dataset &labels, const QList<int> &rows,
                                 const HangTagLayout &layout, QPrinter &printer)
{
    HangTagPrintResult result;
    QList<int> chosen = rows;
    if (chosen.isEmpty()) {
        for (int r = 0; r < labels.rowCount(); ++r)
            chosen << r;
    }
    // Nothing to print is a success with 0 tags, and returning before begin() avoids starting an
    // empty print job.
    if (chosen.isEmpty())
        return result;
    QPainter painter;
    if (!painter.begin(&printer)) {
        result.ok = false;
        return result;
    }
    const double dpm = printer.resolution() / 25.4;
    const int perSheet = layout.perSheet();
    // Positions count from 0 internally, and the first position affects only the first sheet. With
    // 4 columns and the default margins, position 6 becomes 5: column 1, row 1, so the tag starts
    // at 8 + 49 = 57 mm from the left and 8 + 72 = 80 mm from the top.
    int position = layout.roll ? 0 : qBound(1, layout.firstPosition, perSheet) - 1;
    bool first = true;
    for (int r : chosen) {
        // A row number outside the dataset is passed over without using up a position on the
        // sheet.
        if (r < 0 || r >= labels.rowCount())
            continue;
        // The page is turned only when another tag follows, so a full last sheet leaves no blank
        // page behind. `first` is needed because begin() has already opened the first page.
        if (!first && position == 0 && !printer.newPage()) {
            result.ok = false;
            break;
        }
        first = false;
        QRectF box;
        if (layout.roll) {
            box = QRectF(0, 0, layout.width * dpm, layout.height * dpm);
        } else {
            const int c = position % layout.columns;
            const int rr = position / layout.columns;
            box = QRectF((layout.left + c * (layout.width + layout.gapX)) * dpm,
                         (layout.top + rr * (layout.height + layout.gapY)) * dpm,
                         layout.width * dpm, layout.height * dpm);
        }
        if (!paintTag(painter, box, dpm, labels, r))
            ++result.textOnly;
        ++result.printed;
        // On a roll this stays 0, which makes every further tag start a new page.
        position = (position + 1) % perSheet;
    }
    // The painter must end before the state is read, since ending it completes the job.
    painter.end();
    if (printer.printerState() == QPrinter::Error)
        result.ok = false;
    return result;
}

HangTagPrintResult PrintHangTagsToPdf(const zarvo::Dataset &labels, const QList<int> &rows,
                                      const HangTagLayout &layout, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Page setup has to come before PrintHangTags, which begins painting at once.
    PrepareHangTagPrinter(layout, printer);
    return PrintHangTags(labels, rows, layout, printer);
}

} // namespace zarvo::trade

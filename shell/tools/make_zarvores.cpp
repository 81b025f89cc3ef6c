// Draws the pictures and icons of the resource file zarvores.dll into a folder and writes the
// resource list for rcc: LOAD (splash), load_pos (the till's splash), LOGIN (log-in dialog), S1..S20 (button-bar sections)
// and I<module> (module icons).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {

// Sizes are pixels rather than points, so text keeps its proportion to the picture whatever the
// screen resolution. Where the family is not installed, Qt substitutes another font.
QFont cjkFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Noto Sans CJK TC"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Both font sizes start from the height and have a lower bound. A height of 280 starts the title
// at 280 / 6 = 46 and the subtitle at 280 / 12 = 23, while a height of 90 falls back to 20 and 13.
QImage banner(int width, int height, const QString &title, const QString &subtitle)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    gradient.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    // A new QImage holds undefined pixels, so the gradient has to cover the whole picture before
    // any text is drawn.
    p.fillRect(image.rect(), gradient);
    p.setPen(Qt::white);
    // The title's size follows the picture, made smaller until the whole title fits its width.
    int titleSize = std::max(20, height / 6);
    // The 40 pixels match the margins of 20 on each side of the text rectangle below. The loop
    // stops at size 10 even if the title is still too wide.
    while (titleSize > 10
           && QFontMetrics(cjkFont(titleSize, true)).horizontalAdvance(title) > width - 40)
        --titleSize;
    p.setFont(cjkFont(titleSize, true));
    p.drawText(QRect(20, 10, width - 40, height / 2), Qt::AlignLeft | Qt::AlignVCenter, title);
    int subtitleSize = std::max(13, height / 12);
    while (subtitleSize > 8
           && QFontMetrics(cjkFont(subtitleSize, false)).horizontalAdvance(subtitle) > width - 40)
        --subtitleSize;
    p.setFont(cjkFont(subtitleSize, false));
    p.drawText(QRect(20, height / 2, width - 40, height / 4), Qt::AlignLeft | Qt::AlignTop,
               subtitle);
    return image;
}

QImage icon(int size, const QColor &colour, const QString &text)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // The rounded square leaves the corners uncovered, and without this fill they would show
    // undefined pixels.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    // The inset of one pixel leaves room for the smoothed edge.
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    p.setPen(Qt::white);
    p.setFont(cjkFont(size * 2 / 5, true));
    p.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

} // namespace

// Returns 2 without a folder argument, 1 when the resource list cannot be opened, and 0 otherwise.
int main(int argc, char **argv)
{
    // Qt needs the application object before fonts can be measured or drawn.
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    QStringList names;
    // The names carry no extension from which the format could be deduced, so PNG is given
    // explicitly. Each name also goes into the list that is written at the end.
    auto save = [&](const QImage &image, const QString &name) {
        image.save(dir.filePath(name), "PNG");
        names << name;
    };
    save(banner(480, 280, QStringLiteral("服裝鞋業零售管理系統"),
                QStringLiteral("後臺管理 · 進銷存 · 會員 · 應收應付")),
         QStringLiteral("LOAD"));
    save(banner(450, 300, QStringLiteral("服裝收銀系統"), QStringLiteral("連線 · 離線收銀 · 會員 · 交班")),
         QStringLiteral("load_pos"));
    save(banner(360, 90, QStringLiteral("用戶登錄"), QStringLiteral("請選擇帳套並輸入用戶及密碼")),
         QStringLiteral("LOGIN"));
    // Indexes wrap after six colours. Module 205 takes palette[2] and the text "5", without a
    // leading zero.
    const QColor palette[] = {QColor(0x2e, 0x7d, 0x32), QColor(0x15, 0x65, 0xc0),
                              QColor(0xef, 0x6c, 0x00), QColor(0x6a, 0x1b, 0x9a),
                              QColor(0xc6, 0x28, 0x28), QColor(0x00, 0x83, 0x8f)};
    for (int k = 0; k <= 20; ++k)
        save(icon(24, palette[k % 6], QString::number(k)), QStringLiteral("S%1").arg(k));
    // Module icons: one colour per hundred, the last two digits as text.
    for (int module = 100; module < 1000; ++module)
        save(icon(20, palette[(module / 100) % 6], QString::number(module % 100)),
             QStringLiteral("I%1").arg(module));
    // The list lies in the same folder as the pictures, so bare names are enough for rcc to find
    // them.
    QFile qrc(dir.filePath(QStringLiteral("zarvores.qrc")));
    if (!qrc.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&qrc);
    out << "<RCC><qresource prefix=\"/\">\n";
    for (const QString &name : names)
        out << "<file>" << name << "</file>\n";
    out << "</qresource></RCC>\n";
    return 0;
}

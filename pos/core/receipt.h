#pragma once
// The receipt text: the header, one detail template per bill line and the footer with their
// bracketed fields filled. A pure function: the caller sends the result to a device, a driver
// printer or a preview (devices.h). Widths are bytes of the code-page-950 text.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace zarvo::pos {

// One bill line as the receipt reads it: the columns as texts.
struct ReceiptLine {
    QString tm, wlId, wlName, dwName, wlGg, sl, sj, smoney, zk, note;
};

struct ReceiptArgs {
    std::optional<QVector<ReceiptLine>> lines;   // none: `total` is a ready text (the slip)
    QString total, rounding, voucher, storedValue, bankCard, cash, change;
    QString top, end, detail;                    // POSTOP, POSEND, POSDE
    QString billNo, date, terminal, cashier, salesperson;
    QString port;
    int paperWidth = 0;       // mm; 0: the terminal's
    bool driver = false;
    bool preview = false;
    bool message = false;
    int fontTitle = 0, fontDetail = 0;   // 0: the terminal's
    int decimals = 0;         // used in preview and test mode
    QString memberCard, points, billPoints, tagTotal, discount;
    // Session state the builder reads.
    int terminalDecimals = 0; // GPOSPARAM19
    bool offline = false;
    QString now;              // "yyyy-mm-dd hh:nn" for "[日期]" without a date; empty: the clock
};

struct Receipt {
    QStringList lines;        // posinfo
    QString title;            // titl (driver printing)
    // The text as the printer gets it: code page 950, every line ended by CR LF.
    QByteArray bytes() const;
    QString text() const;     // the same as text
    // The lines after the title (the driver layout prints the title once in its own font).
    QString bodyText() const;
};

Receipt BuildReceipt(const ReceiptArgs &args);

// One detail line from its template (exposed for the tests of alignment and cuts).
QString fillDetailLine(const QString &lineTemplate, const ReceiptLine &line, int number,
                       int decimals);
// printf-style "%<width>.<decimals>F" of a number text (exact; unreadable text counts as 0).
QString fixedText(const QString &number, int width, int decimals);

// The plain-text hand-over slip and other ready texts print through the same engine.
inline const char *kRulerNote = "以下為標識小票寬度可打印字符數,【無驅】預覽時會出現!";

} // namespace zarvo::pos

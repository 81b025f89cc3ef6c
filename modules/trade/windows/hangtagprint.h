#pragma once
// Printing of hang-tag labels: each tag shows brand, style, name, colour, size, composition, the
// tag price in G_PriceFormat and a Code 128 symbol (libzint) with its text under it. Tags sit on
// sheets in columns and rows from a first free position (a used sheet), or one per page on roll
// printers. The layout is kept in section "HANGTAG" of ZARVO.DLL, sizes in millimetres.
// A barcode that Code 128 cannot carry here (empty, or characters outside printable ASCII)
// prints as text without symbol; the result counts those tags.

#include "platform/kemo/dataset.h"

#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>

class QPrinter;

namespace zarvo::trade {

struct HangTagLayout {
    double width = 45;      // one tag
    double height = 70;
    int columns = 4;        // per sheet
    int rows = 4;
    double left = 8;        // sheet margins and gaps between tags
    double top = 8;
    double gapX = 4;
    double gapY = 2;
    int firstPosition = 1;  // 1-based position of the first tag on the first sheet
    bool roll = false;      // one tag per page of the tag's size

    static QString settingsFile();   // <program folder>/ZARVO.DLL
    static HangTagLayout read(const QString &settingsFile);
    bool write(const QString &settingsFile) const;
    // A refusal of impossible values ("" when they pass).
    QString check() const;
    int perSheet() const { return roll ? 1 : columns * rows; }
};

struct HangTagPrintResult {
    bool ok = true;
    int printed = 0;
    int textOnly = 0;   // tags whose barcode printed as text only
};

// Whether Code 128 carries `text` as we print it (printable ASCII, 1 to 80 characters).
bool code128Printable(const QString &text);
// Draws the Code 128 symbol of `text` into `area` (bars only); false when it cannot.
bool drawCode128(QPainter &painter, const QRectF &area, const QString &text);

// Prints rows `rows` of the label dataset (all rows when empty).
HangTagPrintResult PrintHangTags(const zarvo::Dataset &labels, const QList<int> &rows,
                                 const HangTagLayout &layout, QPrinter &printer);
HangTagPrintResult PrintHangTagsToPdf(const zarvo::Dataset &labels, const QList<int> &rows,
                                      const HangTagLayout &layout, const QString &path);
// Sets the printer's page for the layout (roll: the tag's size, no margins).
void PrepareHangTagPrinter(const HangTagLayout &layout, QPrinter &printer);

} // namespace zarvo::trade

#pragma once
// Receipts through Qt's print support: driver printing (the printer named in the settings, a
// ".pdf" path, or the system's default printer) with the page as wide as the paper, the title
// once in the title font and the lines in the detail font; the print preview; and the raw
// preview, the text as the printer gets it with its width ruler.

#include "pos/core/devices.h"

#include <QString>

#include <functional>

class QDialog;
class QPrinter;

namespace zarvo::pos {

// Paints the receipt on pages of the paper's width (mm): the title centred in its font (driver
// printing), then the lines in the detail font.
void paintReceipt(QPrinter &printer, const Receipt &receipt, const ReceiptArgs &args,
                  const DeviceSettings &settings);
// Sets up `printer` for the receipt: page width, height by the lines, margins 0.5 mm, the
// printer or PDF file of the settings.
void prepareReceiptPrinter(QPrinter &printer, const Receipt &receipt, const ReceiptArgs &args,
                           const DeviceSettings &settings);

// The windows layer's renderer for PosDevices::render. `runDialog` shows a preview (tests
// answer it; empty: exec).
class ReceiptRenderer {
public:
    std::function<int(QDialog &)> runDialog;
    QString lastTitle;           // "小票預覽" + width + "mm"
    QString lastPreviewText;     // the raw preview's text
    int previews = 0, prints = 0;

    void render(const Receipt &receipt, const ReceiptArgs &args, const DeviceSettings &settings);
};

// Makes `renderer` the devices' output for driver printing and previews.
void installReceiptRenderer(PosDevices &devices, ReceiptRenderer &renderer);

QString receiptFontFamily();

} // namespace zarvo::pos

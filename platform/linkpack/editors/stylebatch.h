#pragma once
// The save batch of the goods style editor, without widgets: the style row (D1800), its goods
// colours (D1801, style code followed by colour code) and its barcodes per goods colour and
// size slot (D1809) by the style's barcode rule TMI:
//   0  the barcode is the brand style number PP_KID, one per goods colour on slot 0
//   1  no rule: the barcodes typed in the editor
//   2  PP_KID + the colour's mark (D1005.S) + the size's mark (D1006.BSk)
//   3  PP_KID + size mark + colour mark
// Rules 0, 2 and 3 give a barcode to every slot whose size label is filled (rule 0: slot 0).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zarvo::linkpack
{

struct StyleColour {
    QString code; // COL_ID
    QString name; // COL_NAME
    QString mark; // D1005.S, the colour's part of generated barcodes
};

struct StyleBarcode {
    QString wlId;
    int slot = 0;
    QString tm;
};

struct StyleData {
    QString kId, ppKid, name, unit, sizeGroup, category, brand;
    QString year, season, supplier, composition, note;
    QString purchasePrice = QStringLiteral("0"), salePrice = QStringLiteral("0");
    QString cost = QStringLiteral("0"); // written for a new style only
    bool valid = true, negativeStock = false, points = true;
    int barcodeRule = 2;
    QStringList sizes;             // M0..M9 of the size group
    QStringList marks;             // BS0..BS9
    QVector<StyleColour> colours;  // every colour of the style, in order
    QStringList savedColours;      // COL_IDs that already have a D1801 row (edit)
    QHash<QString, QString> typed; // rule 1: key typedKey(wlId, slot) -> barcode
    QString userId;
    QString now; // "YYYY-MM-DD hh:mm:ss"
};

QString typedKey(const QString &wlId, int slot);
QString goodsColourKey(const QString &kId, const QString &colourCode);

// The barcode of a goods colour's slot by the rule ("" when the rule gives none): 0 the stem
// on slot 0 only, 1 the typed barcode, 2 stem + colour mark + size mark, 3 stem + size mark +
// colour mark. The one rule for stored barcodes and hang-tag labels alike.
QString ruleBarcode(int rule, const QString &ppKid, const QString &colourMark,
                    const QString &sizeMark, int slot, const QString &typed = {});

// Barcodes of the given colours of the style (in colour order, then slot order).
QVector<StyleBarcode> styleBarcodes(const StyleData &style, const QVector<StyleColour> &colours);

// "a,b": the colour names of the style, as COL_GROUP keeps them.
QString colourGroup(const StyleData &style);

// A refusal of the style's values before the batch is built; "" when it passes. *focus names
// the field to put the focus on ("PFJ", "TMI" ...).
QString checkStyle(const StyleData &style, QString *focus);

// The batch: "Add"/"CopyAdd" insert the style, its goods colours and their barcodes; "Edit"
// updates the style and adds the goods colours and barcodes that are missing (rule 1: the typed
// barcodes replace the stored ones).
QString styleBatch(const QString &mode, const StyleData &style);

} // namespace zarvo::linkpack

#pragma once
// The company parameter list as the system settings window shows and writes it: each item's
// reading rule into the value of its control, and back into exactly 38 items. LoadParams
// (params.h) reads the same list into the globals; this codec is the editing side of it.

#include <QString>
#include <QStringList>

#include <array>

namespace zarvo {

struct SettingsParams {
    bool autoGoodsCode = true;          // 0
    bool categoryPrefix = true;         // 1
    int goodsSerialDigits = 4;          // 2, 4..10
    bool warehouseRights = true;        // 3, also SYS_CO.ck_qs
    bool offerNewStyle = true;          // 4
    bool discount = true;               // 5 (hidden)
    bool periodLock = true;             // 6 (hidden)
    bool offlineSale = true;            // 7
    bool memberFirst = true;            // 8
    bool showNote = true;               // 9 (hidden)
    std::array<int, 4> barcodeParts = {1, 2, 3, 4};   // 10, indexes into " ", 類別, 款號, 色碼, 尺碼標識
    bool shifts = true;                 // 11 (hidden)
    bool autoPartnerCode = true;        // 15
    int partnerSerialDigits = 4;        // 16, 4..6
    bool userLog = true;                // 17
    int saleMoneyDecimals = 1;          // 18, 0..2
    int rounding = 1;                   // 19: 1, 2, 3; 0 none chosen
    bool checkDate = true;              // 20
    int memberPointAmount = 1;          // 21, at least 1
    bool allowNegative = false;         // 28 (stored inverted)
    bool memberAutoNo = false;          // 29: "0" off, else the digit count
    int memberDigits = 5;               // 29, 4..6
    bool singleBrand = true;            // 30
    bool colourCode = true;             // 31
    bool allColours = true;             // 32
    std::array<bool, 4> barcodeRules = {true, true, true, true};   // 33..36, D1800.TMI 0..3
    bool discountFirst = true;          // 37
};

// Splits `param` as the shell does, pads it with "1" and applies each item's reading rule. A bad
// item 2, 16 or 10 affects only its own control.
SettingsParams readSettingsParams(const QString &param);

// The 38 items, items 12 to 14 and 22 to 27 always "1".
QStringList settingsParamItems(const SettingsParams &p);
QString writeSettingsParams(const SettingsParams &p);

// The query finding a style that uses a barcode rule left unticked ("" when all four are
// ticked); its one column is tmi.
QString barcodeRuleInUseSql(const std::array<bool, 4> &rules);
// The refusal for a style found using rule `tmi`, and the one when no rule is ticked.
QString barcodeRuleInUseMessage(int tmi);
QString barcodeRuleNoneMessage();

} // namespace zarvo

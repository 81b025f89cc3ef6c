#pragma once
// Rules of the log-in answer that the dialog applies to the globals.

#include <QString>

namespace zarvo::shell {

// "0." followed by `digits` zeros (PriceLen, AmountLen, QtyLen); digits are kept in 0..10.
QString numberFormat(qint64 digits);

// G_SKSTR, the state of new documents: "1" when approval is not in use and the edition is
// "2", "3", "5" or "6", otherwise "0".
QString newDocumentState(bool approvalInUse, const QString &edition);

} // namespace zarvo::shell

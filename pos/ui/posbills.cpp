// The cashier screen's old bills (F3, Page Up), held bills (Page Down), today's sales (F8) and
// skins (F12).

#include "posmainform.h"

#include "tillactions.h"

#include "pos/core/posapp.h"

namespace zarvo::pos {

void TMainForm::findBill() { setHelp(QStringLiteral("該功能尚未提供!")); }

void TMainForm::lastBill() { setHelp(QStringLiteral("該功能尚未提供!")); }

void TMainForm::todaysSales() { setHelp(QStringLiteral("該功能尚未提供!")); }

void TMainForm::nextSkin()
{
    if (!colourLayout())
        setHelp(QStringLiteral("黑白風格不能進行主題切換!請先切換成彩色方式"));
}

void TMainForm::holdOrRecall() { setHelp(QStringLiteral("該功能尚未提供!")); }

} // namespace zarvo::pos

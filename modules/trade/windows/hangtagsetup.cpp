/*
 * Lets the user edit a HangTagLayout in a form and stores it when OK is pressed. Show copies a
 * layout into the controls and Layout reads one back, so a field added to the struct needs a
 * control and a line in both. On OK the values pass HangTagLayout::check and are then written to
 * the settings file; nothing is stored before that.
 */
#include "hangtagsetup.h"

#include "common/dispinfo.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

THangTagSetup::THangTagSetup(QWidget *owner) : zarvo::ui::TFrm_Base_Dialog(owner)
{
    setObjectName(QStringLiteral("THangTagSetup"));
    setWindowTitle(QStringLiteral("吊牌列印設置"));
    auto *form = new QFormLayout(Panel());
    auto mm = [this, form](const char *name, const QString &label) {
        auto *box = new QDoubleSpinBox(Panel());
        box->setObjectName(QLatin1String(name));
        // The range is wide on purpose of entry only; the minimum tag size is enforced by check().
        box->setRange(0, 1000);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        form->addRow(label, box);
        return box;
    };
    auto count = [this, form](const char *name, const QString &label) {
        auto *box = new QSpinBox(Panel());
        box->setObjectName(QLatin1String(name));
        // The three counts share one range: 400 is the last position on the largest sheet of 20 by
        // 20. Columns or rows above 20 can therefore be typed and are refused on OK.
        box->setRange(1, 400);
        form->addRow(label, box);
        return box;
    };
    Width = mm("Width", QStringLiteral("吊牌寬度"));
    Height = mm("Height", QStringLiteral("吊牌高度"));
    Columns = count("Columns", QStringLiteral("每頁列數"));
    Rows = count("Rows", QStringLiteral("每頁行數"));
    Left = mm("Left", QStringLiteral("左邊距"));
    Top = mm("Top", QStringLiteral("上邊距"));
    GapX = mm("GapX", QStringLiteral("橫向間距"));
    GapY = mm("GapY", QStringLiteral("縱向間距"));
    First = count("First", QStringLiteral("起始位置"));
    Roll = new QCheckBox(QStringLiteral("卷筒標簽 (每頁一張)"), Panel());
    Roll->setObjectName(QStringLiteral("Roll"));
    form->addRow(QString(), Roll);
}

void THangTagSetup::Show(const zarvo::trade::HangTagLayout &l)
{
    // Spin boxes clamp to their range, so a stored width of 2500 appears as 1000.
    Width->setValue(l.width);
    Height->setValue(l.height);
    Columns->setValue(l.columns);
    Rows->setValue(l.rows);
    Left->setValue(l.left);
    Top->setValue(l.top);
    GapX->setValue(l.gapX);
    GapY->setValue(l.gapY);
    First->setValue(l.firstPosition);
    Roll->setChecked(l.roll);
}

zarvo::trade::HangTagLayout THangTagSetup::Layout() const
{
    zarvo::trade::HangTagLayout l;
    l.width = Width->value();
    l.height = Height->value();
    l.columns = Columns->value();
    l.rows = Rows->value();
    l.left = Left->value();
    l.top = Top->value();
    l.gapX = GapX->value();
    l.gapY = GapY->value();
    l.firstPosition = First->value();
    l.roll = Roll->isChecked();
    return l;
}

void THangTagSetup::btn_okClick()
{
    const zarvo::trade::HangTagLayout l = Layout();
    const QString refusal = l.check();
    if (!refusal.isEmpty()) {
        DISPINFO(refusal, 5);
        // No return follows, so the write below relies on abortAction leaving this handler.
        zarvo::ui::abortAction();
    }
    if (!l.write(zarvo::trade::HangTagLayout::settingsFile())) {
        DISPINFO(QStringLiteral("無法保存吊牌設置: ")
                     + zarvo::trade::HangTagLayout::settingsFile(),
                 4);
        zarvo::ui::abortAction();
    }
}

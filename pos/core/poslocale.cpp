/*
 * Answers whether the locale in force is Chinese of China, preferring the override when one is
 * set; Chinese of Taiwan gives false.
 */
#include "poslocale.h"

namespace zarvo::pos {

namespace {
std::optional<QLocale> &overridden()
{
    static std::optional<QLocale> locale;
    return locale;
}
} // namespace

bool chineseSystem()
{
    const QLocale locale = overridden().value_or(QLocale::system());
    return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China;
}

void setSystemLocale(std::optional<QLocale> locale) { overridden() = std::move(locale); }

} // namespace zarvo::pos

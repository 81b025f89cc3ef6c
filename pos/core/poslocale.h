#pragma once
// Whether the system's language is Chinese as used in China (the till's "2052" case: the bank
// card row's caption, the bold total). Read through one place so tests can set it.

#include <QLocale>

#include <optional>

namespace zarvo::pos {

bool chineseSystem();
// Tests: the locale taken in place of QLocale::system() (nullopt: the system's again).
void setSystemLocale(std::optional<QLocale> locale);

} // namespace zarvo::pos

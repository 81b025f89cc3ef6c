#pragma once
// The member table D702 without widgets: the birthday text, the editor's statements, the list's
// query and the conditions of its birthday links and filter. The editor and the list only gather
// their controls' values and call these, so tests reach them directly.

#include <QDate>
#include <QString>

namespace zarvo::retail
{

// ---- birthday ("month.day" without leading zeros) ----------------------------------------------
// What the birthday edit makes of a typed text: the first blank removed, the first ".0" made
// ".", one leading "0" dropped (" 02.05" gives "2.5").
QString normaliseBirthday(const QString &typed);
// Whether a normalised birthday is accepted: empty, or "2001-" + the text with its first "." made
// "-" reads as a date (2001 is no leap year, so 2.29 is refused).
bool birthdayAccepted(const QString &text);
// The stored form of a day: "2.2", "12.31".
QString birthdayOf(const QDate &day);
// The list's condition on d702.BIRDATE for the birthday links: 1 none, 2 today, 3 tomorrow,
// 4 the seven days from tomorrow to today + 7 (today itself not included).
QString birthdayCondition(int tag, const QDate &today);

// ---- the editor's statements --------------------------------------------------------------------
struct Member {
    QString id, name, age, tel, occupation, email, address;
    QString bdate, edate; // "YYYY-MM-DD"
    QString birthday;
    int level = 0;             // VIPGRARD 0..4
    QString discount;          // VIPZK as text
    QString points, balance;   // initial points and balance (numbers, checked)
    QString note;
    int status = 0;            // T: 0 啟用, 1 停用, 2 掛失
};
// The nineteen columns in their order; VIPF and VIPF_B both take the initial points, VIPM and
// VIPM_B the initial balance. A number text that is not a number is written as 0.
QString memberInsert(const Member &m);
// The row of card m.id; never VIPF, VIPM, VIPF_B or VIPM_B (the till keeps them).
QString memberUpdate(const Member &m);
QString memberExistsQuery(const QString &id);

// The status text of T (T_N); "" outside 0..2.
QString statusText(int status);

// ---- the list -----------------------------------------------------------------------------------
// D702 with G (level + 1) and T_N.
QString memberListQuery();
// The filter: VIPID, VIPNAME, d702.PYM, VIPFAX, VIPADD or VIPTEL contains `text` (trimmed; "" for
// a blank text); the text is quoted and its % and _ match as themselves.
QString memberFilterCondition(const QString &text);
// ' LIKE <pattern> ESCAPE ...' of "contains `text`" (quoted, \ % _ escaped).
QString containsPattern(const QString &text);

} // namespace zarvo::retail

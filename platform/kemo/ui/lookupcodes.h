#pragma once
// The lookup codes of the code edits (TLinkEdit::CheckParam1) and what they look up. Four
// digits name the table; a fifth digit marks a variant (the warehouse variants differ in the
// per-user warehouse rights they honour).

#include <QString>

namespace zarvo::ui {

struct TLookupCode {
    enum class Rights { All, Any, Write };   // warehouses: every one, any right, write right
    int code = 0;
    QString table;        // "D1007"
    QString codeColumn;   // "CK_ID"
    QString nameColumn;   // "CK_NAME"
    QString title;        // dialog caption
    QString where;        // fixed condition ("" none)
    Rights rights = Rights::All;
};

// The entry of a lookup code; nullptr for an unknown one.
const TLookupCode *LookupCode(int code);

// SELECT code, name FROM table WHERE ...: the rows the lookup offers (rights and `extra` applied),
// filtered by `search` on code, name or pinyin when not blank; ordered by code.
QString LookupListSql(const TLookupCode &entry, const QString &extra, const QString &search);
// The same, for exactly one code.
QString LookupCodeSql(const TLookupCode &entry, const QString &extra, const QString &code);
// For a code that the rights of the user hide (a warehouse without the user's right, or without
// the write right): the rights message; "" when the code does not exist at all or rights don't
// apply.
QString LookupRightsText(const TLookupCode &entry, const QString &extra, const QString &code,
                         const QString &moduleKey);

} // namespace zarvo::ui

/*
 * Builds SQL text and plain values for the base-data windows, and ties the duplicate-code check to
 * a code edit. The writing statements are returned as strings ending in a semicolon, so a caller
 * can join several into one batch; the exit check is the one place that queries the database
 * itself. For the colour import, greatestColourCodeSql finds the last code, importStartValue reads
 * its number and importCode turns a number back into a code. No state is kept here between calls.
 */
#include "masterdata.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/guard.h"

#include <QRegularExpression>

#include <algorithm>

namespace zarvo::basedata
{

QString lit(const QString &text)
{
    return zarvo::quoted(text);
}

QString pinyin(const QString &name)
{
    return GetPY(name.trimmed());
}

QString appTitleIniPath()
{
    // Only the test for blank is trimmed; a name that is set goes into the path as it stands.
    const QString title = G_CoName().trimmed().isEmpty() ? QStringLiteral("zarvo") : G_CoName();
    return programFolder() + QLatin1Char('/') + title + QStringLiteral(".ini");
}

zarvo::ui::TExtEdit *newEdit(QWidget *parent, const QString &name, int maxLength,
                             const QString &caption, bool upper, bool checkBlank)
{
    auto *edit = new zarvo::ui::TExtEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->SetUpperCase(upper);
    edit->SetCaption(caption);
    edit->CheckBlank = checkBlank;
    return edit;
}

QString insertSql(const QString &table, const Columns &columns)
{
    // Both lists are filled from the same pairs, so names and values stay aligned. The pairs M_ID
    // with '08' and M0 with 'S' for D1006 give INSERT INTO D1006 (M_ID,M0) VALUES ('08','S'); and
    // an empty list would give no valid statement.
    QStringList names, values;
    for (const auto &c : columns) {
        names << c.first;
        values << c.second;
    }
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
           names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
           values.join(QLatin1Char(',')) + QStringLiteral(");\n");
}

QString updateSql(const QString &table, const Columns &columns, const QString &keyColumn,
                  const QString &keyValue)
{
    // Column values are SQL expressions and go in unquoted, while the key value is plain text and
    // is quoted here; passing it through lit() beforehand would quote it twice.
    QStringList sets;
    for (const auto &c : columns)
        sets << c.first + QLatin1Char('=') + c.second;
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
           sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE ") + keyColumn + QLatin1Char('=') +
           lit(keyValue) + QStringLiteral(";\n");
}

void checkCodeOnExit(zarvo::ui::TFrm_Base_Editor *editor, zarvo::ui::TZarvoEdit *edit,
                     const QString &caption, const QString &table, const QString &column,
                     const QString &duplicateCaption)
{
    // In ModeEdit the look-up would find the edited row itself and report its own code as a
    // duplicate.
    if (edit->isReadOnly() || !edit->isEnabled() || editor->IsReadOnlyMode() ||
        editor->Mode() == zarvo::ui::ModeEdit)
        return;
    CheckBlankInstr(edit, caption);
    editor->CheckBlank(edit);
    CheckText(edit, caption);
    zarvo::Dataset ds;
    const QString sql = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                        QStringLiteral(" WHERE ") + column + QLatin1Char('=') +
                        lit(edit->text().trimmed());
    if (opensql(ds, editor->ModuleKey(), sql) && !ds.isEmpty()) {
        DISPINFO((duplicateCaption.isEmpty() ? caption : duplicateCaption) +
                     QStringLiteral("已登記!"),
                 5);
        // The focus is set before the abort, because abortAction ends the action and nothing after
        // it is meant to run.
        edit->setFocus(Qt::OtherFocusReason);
        zarvo::ui::abortAction();
    }
}

void installCodeCheck(zarvo::ui::TFrm_Base_Editor *editor, zarvo::ui::TZarvoEdit *edit,
                      const QString &caption, const QString &table, const QString &column,
                      std::function<bool()> skip, const QString &duplicateCaption)
{
    // The captions and names are copied into the handler, but editor and edit are held as bare
    // pointers and must live as long as the handler can run. An empty skip is tested first, since
    // calling an empty std::function throws.
    edit->AddExitHandler([=] {
        if (skip && skip())
            return;
        checkCodeOnExit(editor, edit, caption, table, column, duplicateCaption);
    });
}

// ---- size groups -----------------------------------------------------------------------------

QString qtyLenSql()
{
    // The WHEN branches run from slot 9 down to 1 and the first true one wins, which makes the
    // result the highest filled slot. With groups reaching M7 and M5 the branch for 7 answers
    // first. A null or empty column fails the > '' test, so it counts as not filled.
    QString sql = QStringLiteral("UPDATE SYS_CO SET QTYLEN = CASE");
    for (int k = 9; k >= 1; --k)
        sql += QStringLiteral(" WHEN EXISTS (SELECT 1 FROM D1006 WHERE M%1 > '') THEN %1").arg(k);
    return sql + QStringLiteral(" ELSE 0 END;\n");
}

SizeCheck checkSizes(const QStringList &sizes)
{
    // Brings the list to exactly ten trimmed entries: missing ones become empty, and entries after
    // the tenth are ignored.
    QStringList trimmed;
    for (int k = 0; k < 10; ++k)
        trimmed << (k < sizes.size() ? sizes.at(k).trimmed() : QString());
    if (trimmed.at(0).isEmpty())
        return {QStringLiteral("尺碼組第一項必須填寫!"), 0};
    // An empty slot becomes one blank, and trimming drops those at the end. S, empty, M gives "S
    // M" and is refused; S, M, L gives "SML" and passes. A blank within a size is caught the same
    // way.
    QString joined;
    for (const QString &s : trimmed)
        joined += s.isEmpty() ? QStringLiteral(" ") : s;
    if (joined.trimmed().contains(QLatin1Char(' ')))
        return {QStringLiteral("尺碼組必須連續,中間不能空白!"), -1};
    QStringList filled;
    for (const QString &s : trimmed) {
        if (!s.isEmpty())
            filled << s.toUpper();
    }
    // Sorting puts equal sizes side by side, so comparing neighbours is enough: s, M, S becomes M,
    // S, S and the last pair is reported.
    std::sort(filled.begin(), filled.end());
    for (int i = 1; i < filled.size(); ++i) {
        if (filled.at(i) == filled.at(i - 1))
            return {QStringLiteral("同一尺碼組不能出現相同的尺碼名稱:") + filled.at(i), -1};
    }
    return {};
}

void templateSizes(const QString &caption, int tag, QStringList *sizes, QStringList *marks)
{
    QStringList run =
        getname(caption).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Padding and then cutting leaves exactly ten entries for short and long captions alike, so
    // the index writes to marks below stay in range.
    while (run.size() < 10)
        run << QString();
    run = run.mid(0, 10);
    *sizes = run;
    *marks = run;
    // Writing to marks leaves sizes as they are, since a QStringList copy detaches on its first
    // change. Tag 4 replaces the first three marks, tag 5 the first four.
    if (tag == 3) {
        (*marks)[0] = QStringLiteral("01");
    } else if (tag == 4 || tag == 5) {
        const QStringList codes = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"),
                                   QStringLiteral("XL")};
        for (int k = 0; k < (tag == 4 ? 3 : 4); ++k)
            (*marks)[k] = codes.at(k);
    }
}

// ---- style flag toggles ----------------------------------------------------------------------

QString toggleLabel(int tag)
{
    return tag == 1 ? QStringLiteral("【有效/失效】") : QStringLiteral("【允許/不允許】負庫存");
}

QString toggleField(int tag)
{
    return tag == 1 ? QStringLiteral("WL_YS") : QStringLiteral("CHECK_KC");
}

QString toggleSql(int tag, const QString &styleCode)
{
    // The columns are small integers here, so the inversion of the bit is written out.
    const QString k = lit(styleCode);
    if (tag == 1)
        return QStringLiteral("UPDATE D1800 SET WL_YS = CASE WHEN WL_YS = 0 THEN 1 ELSE 0 END "
                              "WHERE K_ID = ") +
               k + QStringLiteral(";\n");
    // Both updates form one string, so the style and its stock rows are sent together. The stock
    // rows are found through the WL_ID values that D1801 holds for the style.
    return QStringLiteral("UPDATE D1800 SET CHECK_KC = CASE WHEN CHECK_KC = 0 THEN 1 ELSE 0 END "
                          "WHERE K_ID = ") +
           k +
           QStringLiteral(";\nUPDATE D1802 SET CHECK_KC = CASE WHEN CHECK_KC = 0 THEN 1 ELSE 0 END "
                          "WHERE WL_ID IN (SELECT WL_ID FROM D1801 WHERE K_ID = ") +
           k + QStringLiteral(");\n");
}

// ---- colour import ---------------------------------------------------------------------------

ImportLine parseImportLine(const QString &line)
{
    // Tabs count as blanks, and the carriage return of a Windows line end is dropped. A name, a
    // tab, R1, a tab and more text give that name and the mark R1; the rest is ignored. Two blanks
    // in a row after the name give an empty mark.
    QString l = line;
    l.replace(QLatin1Char('\t'), QLatin1Char(' '));
    l.remove(QLatin1Char('\r'));
    const int first = l.indexOf(QLatin1Char(' '));
    if (first < 0)
        return {};
    ImportLine out;
    out.valid = true;
    out.name = l.left(first);
    const int second = l.indexOf(QLatin1Char(' '), first + 1);
    out.mark = second < 0 ? l.mid(first + 1) : l.mid(first + 1, second - first - 1);
    return out;
}

QString greatestColourCodeSql(const QString &prefix)
{
    QString sql = QStringLiteral("SELECT MAX(COL_ID) AS COL_ID FROM D1005");
    if (prefix.isEmpty())
        return sql;
    // The prefix is matched as it stands: LIKE wildcards in it are escaped.
    QString p = prefix;
    // The backslash must be escaped first, or the ones added for % and _ would be doubled in turn.
    // A_1 becomes A\_1.
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    p.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    p.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return sql + QStringLiteral(" WHERE COL_ID LIKE ") +
           lit(QLatin1Char('%') + p + QLatin1Char('%')) + QStringLiteral(" ESCAPE '\\'");
}

int importStartValue(const QString &greatest, const QString &prefix, bool *ok)
{
    *ok = true;
    const QString g = greatest.trimmed();
    if (g.isEmpty())
        return 0;
    const int l = prefix.size();
    // Codes are read as three characters, the prefix and then the number: prefix A and greatest
    // code A07 leave "07", so the result is 7. A code with nothing after the prefix starts at 0.
    const QString part = g.mid(l, 3 - l);
    if (part.isEmpty())
        return 0;
    bool isNumber = false;
    const int value = part.toInt(&isNumber);
    if (!isNumber || value < 0) {
        *ok = false;
        return 0;
    }
    return value;
}

QString importCode(const QString &prefix, int n)
{
    // Fills with zeros up to three characters: A and 7 give A07. A number too wide for that makes
    // zeros negative, so it is held at 0 and A with 100 gives A100.
    const QString digits = QString::number(n);
    const int zeros = 3 - prefix.size() - digits.size();
    return prefix + QString(std::max(zeros, 0), QLatin1Char('0')) + digits;
}

QString colourNameGuardSql(const QString &trimmedName)
{
    // The limit is one and not zero because the saved colour itself already counts, so this
    // statement has to follow the insert or update in the batch. With no second row of that name
    // the WHERE is false and raiserror is not reached.
    return QStringLiteral("SELECT raiserror('顏色的名稱已存在,不可錄入重復顏色!') WHERE "
                          "(SELECT COUNT(*) FROM D1005 WHERE COL_NAME = ") +
           lit(trimmedName) + QStringLiteral(") > 1;\n");
}

} // namespace zarvo::basedata

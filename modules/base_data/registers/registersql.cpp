/*
 * Builds the SQL text for the base-data registers from plain field values; nothing here runs a
 * statement. Text values go through lit() for quoting, names also through py() for the pinyin
 * column, and the caller gets a string to send. Inserts into the code trees store the parent code
 * in OID, while updates find their row by a code passed beside the new values and leave code and
 * parent alone. Writing statements end in a semicolon and newline so that they can be strung into
 * one batch. WarehouseRights alone keeps state: load() fills it, the setters edit working rows,
 * accept() or revert() settles them, and batch() writes the accepted ones.
 */
#include "registersql.h"

#include "platform/kemo/dataset.h"
#include "platform/kemo/utils.h"

namespace zarvo::registers
{

namespace
{

// Quoted pinyin code of a name, computed afresh by inserts and updates alike so that the PYM
// column follows a rename.
QString py(const QString &name)
{
    return lit(zarvo::basedata::pinyin(name));
}

QString joinSets(const QStringList &sets)
{
    return sets.join(QStringLiteral(", "));
}

// Gives typed text as a bare SQL number. The result goes into the statement without quotes, so it
// has to be numeric whatever was typed: " 0.050 " becomes 0.05, while an empty or unreadable text
// becomes 0. At most 12 significant digits are kept.
QString number(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? QString::number(v, 'g', 12) : QStringLiteral("0");
}

} // namespace

// Only a truly empty text becomes NULL; a text of blanks is still written as a quoted literal,
// since nothing is trimmed here.
QString litOrNull(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("NULL") : lit(text);
}

// ---- code trees -------------------------------------------------------------------------------

QString categoryTreeQuery()
{
    // Subqueries rather than joins: a join of styles and barcodes would multiply the counts.
    return QStringLiteral(
        "SELECT D1004.CLASS_ID, coalesce(D1004.CLASS_NAME, '') || '  (' || "
        "CAST((SELECT COUNT(*) FROM D1800 WHERE D1800.CLASS_ID = D1004.CLASS_ID) AS varchar(10)) "
        "|| '/' || CAST((SELECT COUNT(*) FROM D1809 INNER JOIN D1801 ON D1809.WL_ID = D1801.WL_ID "
        "INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID WHERE D1800.CLASS_ID = D1004.CLASS_ID) "
        "AS varchar(10)) || ')' AS CLASS_NAME, D1004.OID FROM D1004 "
        "ORDER BY D1004.OID, D1004.CLASS_ID");
}

// OID holds the parent's code, so this order puts siblings together, sorted by their own code.
QString regionTreeQuery()
{
    return QStringLiteral("SELECT  * from  D1002 ORDER BY  OID,ADDR_ID ");
}

QString departmentTreeQuery()
{
    return QStringLiteral(
        "SELECT BM_ID, BM_NAME, BM_ZG, BM_NOTE, OID FROM D1008 ORDER BY OID,BM_ID ");
}

// Appends two counts to each warehouse name: the distinct K_ID values it holds in D1802, and the
// D1809 rows whose WL_ID occurs there. With 3 and 12 the name 'Main' reads 'Main    (3/12)'.
// DISTINCT and IN keep repeated D1802 rows from inflating the counts, and coalesce keeps a NULL
// name from turning the whole title into NULL.
QString warehouseTreeQuery()
{
    return QStringLiteral(
        "SELECT D1007.CK_ID, coalesce(D1007.CK_NAME, '') || '    (' || "
        "CAST((SELECT COUNT(DISTINCT D1801.K_ID) FROM D1802 INNER JOIN D1801 "
        "ON D1802.WL_ID = D1801.WL_ID WHERE D1802.CK_ID = D1007.CK_ID) AS varchar(10)) || '/' || "
        "CAST((SELECT COUNT(*) FROM D1809 WHERE D1809.WL_ID IN (SELECT D1802.WL_ID FROM D1802 "
        "WHERE D1802.CK_ID = D1007.CK_ID)) AS varchar(10)) || ')' AS CK_NAME, D1007.OID "
        "FROM D1007 ORDER BY D1007.OID, D1007.CK_ID");
}

// There is no column list, so the values must follow the column order of D1004: code, name, note,
// parent, pinyin. A column added to or moved in that table means changing this line too. The code
// is trimmed but the name is stored as typed.
QString categoryInsert(const Category &c, const QString &parent)
{
    return QStringLiteral("INSERT INTO D1004 VALUES (") + lit(c.code.trimmed()) + QLatin1Char(',') +
           lit(c.name) + QLatin1Char(',') + lit(c.note) + QLatin1Char(',') + lit(parent) +
           QLatin1Char(',') + py(c.name) + QStringLiteral(");\n");
}

// The WHERE uses the code of the selected node, not c.code, so a changed code in the struct has no
// effect.
QString categoryUpdate(const Category &c, const QString &selectedCode)
{
    return QStringLiteral("UPDATE D1004 SET ") +
           joinSets({QStringLiteral("class_NAME=") + lit(c.name),
                     QStringLiteral("PYM=") + py(c.name),
                     QStringLiteral("class_NOTE=") + lit(c.note)}) +
           QStringLiteral(" WHERE CLASS_ID=") + lit(selectedCode) + QStringLiteral(";\n");
}

// D1002 gets no pinyin here, unlike the category, department and warehouse inserts.
QString regionInsert(const Region &r, const QString &parent)
{
    return QStringLiteral("INSERT INTO D1002 (addr_ID, addr_NAME, addr_GL, addr_TEL, addr_ADDR, "
                          "addr_NOTE, OID) VALUES (") +
           QStringList{lit(r.code), lit(r.name), lit(r.manager), lit(r.tel),
                       lit(r.addr), lit(r.note), lit(parent)}
               .join(QLatin1Char(',')) +
           QStringLiteral(");\n");
}

QString regionUpdate(const Region &r, const QString &selectedCode)
{
    return QStringLiteral("UPDATE D1002 SET ") +
           joinSets({QStringLiteral("addr_NAME=") + lit(r.name.trimmed()),
                     QStringLiteral("addr_GL=") + lit(r.manager.trimmed()),
                     QStringLiteral("addr_TEL=") + lit(r.tel.trimmed()),
                     QStringLiteral("addr_ADDR=") + lit(r.addr.trimmed()),
                     QStringLiteral("addr_NOTE=") + lit(r.note.trimmed())}) +
           QStringLiteral(" WHERE ADDR_ID=") + lit(selectedCode) + QStringLiteral(";\n");
}

// Code and parent fix the node's place in the tree. The code is trimmed because children will
// repeat it in their own OID; the other texts stay as typed.
QString departmentInsert(const Department &d, const QString &parent)
{
    return QStringLiteral("INSERT INTO D1008 (bm_id, bm_name, pym, bm_zg, bm_note, oid) VALUES (") +
           QStringList{lit(d.code.trimmed()), lit(d.name), py(d.name),
                       lit(d.manager),        lit(d.note), lit(parent)}
               .join(QLatin1Char(',')) +
           QStringLiteral(");\n");
}

QString departmentUpdate(const Department &d, const QString &selectedCode)
{
    return QStringLiteral("UPDATE D1008 SET ") +
           joinSets({QStringLiteral("bm_name=") + lit(d.name), QStringLiteral("pym=") + py(d.name),
                     QStringLiteral("bm_zg=") + lit(d.manager),
                     QStringLiteral("bm_note=") + lit(d.note)}) +
           QStringLiteral(" WHERE BM_ID=") + lit(selectedCode) + QStringLiteral(";\n");
}

// ---- warehouses ---------------------------------------------------------------------------------

namespace
{
// Value for KH_GYS_ID. A warehouse that is not an agent gets NULL even if agentCustomer still
// holds a code, so a customer left over from an earlier choice is not stored.
QString agentValue(const Warehouse &w)
{
    return w.agent ? lit(w.agentCustomer.trimmed()) : QStringLiteral("NULL");
}
} // namespace

// The values are matched to the column list by position, so both lists must be changed together.
// For an agent of level 2 the last three are the quoted customer code, 1 and 2; for an own
// warehouse they begin with NULL and 0.
QString warehouseInsert(const Warehouse &w, const QString &parent)
{
    return QStringLiteral(
               "INSERT INTO D1007 (CK_ID, CK_NAME, PYM, CK_GL, CK_TEL, CK_ADDR, CK_NOTE, "
               "OID, KH_GYS_ID, g1, g2) VALUES (") +
           QStringList{lit(w.code.trimmed()),
                       lit(w.name.trimmed()),
                       py(w.name),
                       lit(w.manager.trimmed()),
                       lit(w.tel),
                       lit(w.addr),
                       lit(w.note),
                       lit(parent),
                       agentValue(w),
                       QString::number(w.agent ? 1 : 0),
                       QString::number(w.level)}
               .join(QLatin1Char(',')) +
           QStringLiteral(");\n");
}

// KH_GYS_ID and G1 both derive from w.agent, so switching the agent flag off clears the stored
// customer in the same statement.
QString warehouseUpdate(const Warehouse &w, const QString &selectedCode)
{
    return QStringLiteral("UPDATE D1007 SET ") +
           joinSets({QStringLiteral("CK_NAME=") + lit(w.name.trimmed()),
                     QStringLiteral("PYM=") + py(w.name),
                     QStringLiteral("CK_GL=") + lit(w.manager.trimmed()),
                     QStringLiteral("CK_TEL=") + lit(w.tel),
                     QStringLiteral("CK_ADDR=") + lit(w.addr),
                     QStringLiteral("CK_NOTE=") + lit(w.note),
                     QStringLiteral("KH_GYS_ID=") + agentValue(w),
                     QStringLiteral("G1=") + QString::number(w.agent ? 1 : 0),
                     QStringLiteral("G2=") + QString::number(w.level)}) +
           QStringLiteral(" WHERE CK_ID=") + lit(selectedCode) + QStringLiteral(";\n");
}

// The LEFT JOIN keeps warehouses without an agent: their KH_GYS_ID is NULL and matches no D1102
// row, so KG_NAME comes back NULL instead of the row being lost.
QString warehouseRowQuery(const QString &code)
{
    return QStringLiteral("SELECT D1007.*, D1102.KG_NAME FROM D1007 LEFT JOIN D1102 "
                          "ON D1007.KH_GYS_ID = D1102.KH_GYS_ID WHERE D1007.CK_ID=") +
           lit(code);
}

// A code shorter than two characters is returned whole. load() fills the group with this function
// from USER_ID and does not read the query's G column.
QString userGroup(const QString &userId)
{
    return userId.left(2);
}

// The stored W stands for both rights: 1 means read and write, 0 means read only, and no row means
// neither. The warehouse test sits in the ON clause, because in the WHERE it would drop users who
// have no right yet. For those C.W is NULL, both comparisons fail and R and W come out as 0.
QString WarehouseRights::loadSql(const QString &warehouse)
{
    return QStringLiteral(
               "SELECT substr(SYS_USER.USER_ID, 1, 2) AS G, SYS_USER.USER_ID, SYS_USER.USER_NAME, "
               "CASE WHEN C.W >= 0 THEN 1 ELSE 0 END AS R, CASE WHEN C.W = 1 THEN 1 ELSE 0 END AS "
               "W "
               "FROM SYS_USER LEFT JOIN SYS_USER_CK C ON C.USER_ID = SYS_USER.USER_ID AND "
               "C.CK_ID=") +
           lit(warehouse) + QStringLiteral(" WHERE SYS_USER.T = 1 ORDER BY SYS_USER.USER_ID");
}

// Replaces whatever was loaded before, including edits not yet accepted.
void WarehouseRights::load(const QString &warehouse, const zarvo::Dataset &rows)
{
    m_rows.clear();
    for (int r = 0; r < rows.rowCount(); ++r) {
        Row row;
        row.userId = rows.value(r, QStringLiteral("USER_ID")).toString();
        row.group = userGroup(row.userId);
        row.userName = rows.value(r, QStringLiteral("USER_NAME")).toString();
        row.r = rows.value(r, QStringLiteral("R")).toInt() != 0;
        row.w = rows.value(r, QStringLiteral("W")).toInt() != 0;
        m_rows.append(row);
    }
    m_code = warehouse;
    m_loaded = true;
    // Working and accepted rows start out equal, so a revert() straight after loading changes
    // nothing.
    m_accepted = m_rows;
}

// An empty result counts as not loaded, so it is fetched again next time. The code is compared
// exactly here, whereas batch() ignores case and outer blanks.
bool WarehouseRights::needsLoad(const QString &warehouse) const
{
    return !m_loaded || m_rows.isEmpty() || warehouse != m_code;
}

void WarehouseRights::setRead(int row, bool on)
{
    if (row >= 0 && row < m_rows.size())
        m_rows[row].r = on;
}

// Write access includes read access in the stored form, so granting it ticks both. Taking it away
// leaves the read flag as it is. A row outside the list is ignored.
void WarehouseRights::setWrite(int row, bool on)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].w = on;
    if (on)
        m_rows[row].r = true;
}

// Touches the working rows only. After accept(), batch() then yields just the DELETE, which
// removes the stored rights of this warehouse; after revert() the old ticks are back.
void WarehouseRights::clearAll()
{
    for (Row &row : m_rows)
        row.r = row.w = false;
}

void WarehouseRights::accept()
{
    m_accepted = m_rows;
}

void WarehouseRights::revert()
{
    m_rows = m_accepted;
}

// Replaces the stored rights of the warehouse as a whole: first the DELETE, then one INSERT for
// each accepted user with a right. With one writer, one reader and one user without rights, the
// batch is the DELETE and two INSERTs, ending in 1 and 0. The DELETE must come first or it would
// remove the new rows. An empty result means the stored rights stay untouched.
QString WarehouseRights::batch(const QString &warehouse) const
{
    // The argument is only compared; the statements use m_code, the code the rows were loaded
    // under. So " ck1" matches a loaded "CK1" and still writes "CK1".
    if (!m_loaded || m_rows.isEmpty() ||
        warehouse.trimmed().toUpper() != m_code.trimmed().toUpper())
        return {};
    // The accepted rows: edits of a dialog closed with Cancel are not written.
    QString sql = QStringLiteral("DELETE FROM SYS_USER_CK WHERE CK_ID=") + lit(m_code) +
                  QStringLiteral(";\n");
    for (const Row &row : m_accepted) {
        // Having no right is stored as the absence of a row, which loadSql() reads back as 0 and
        // 0.
        if (!row.w && !row.r)
            continue;
        sql += QStringLiteral("INSERT INTO SYS_USER_CK VALUES (") + lit(row.userId) +
               QLatin1Char(',') + lit(m_code) + QLatin1Char(',') +
               (row.w ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(");\n");
    }
    return sql;
}

// ---- flat lists ---------------------------------------------------------------------------------

QString staffListQuery()
{
    // The inner join leaves out staff whose BM_ID has no row in D1008.
    return QStringLiteral("SELECT D1101.*, D1008.BM_NAME FROM D1101 INNER JOIN  D1008 ON "
                          "D1101.BM_ID = D1008.BM_ID");
}

// The table name is put into the text unquoted at each %1, so it must be a real table name and not
// user input. Both joins are inner: a partner needs an existing delivery method and region to be
// listed.
QString partnerListQuery(const QString &table)
{
    const QString t = table;
    return QStringLiteral("SELECT %1.kh_gys_id, %1.kg_name, %1.full_name, %1.grade, "
                          "d1002.addr_id, d1002.addr_name, d1011.send_id, d1011.send_name, "
                          "%1.km_ida, %1.km_idb, %1.bdate, %1.edate, %1.fzr, %1.tel, %1.tel1, "
                          "%1.fax, %1.addr, %1.email, %1.web, %1.note FROM %1 "
                          "INNER JOIN d1011 ON %1.send_id = d1011.send_id "
                          "INNER JOIN d1002 ON %1.addr_id = d1002.addr_id")
        .arg(t);
}

QString partnerDeleteTemplate(const QString &table, const QString &kmIdA, const QString &kmIdB)
{
    // The base fills only the first placeholder (the partner's key); the subjects are literals.
    auto subject = [](const QString &km) {
        return QStringLiteral("delete from d601 where km_id=") + lit(km);
    };
    // Joined with + and not with arg(), so the %S stays in the text for the base to fill.
    return QStringLiteral("delete from ") + table + QStringLiteral(" Where kh_gys_id=%S;\n") +
           subject(kmIdA) + QStringLiteral(";\n") + subject(kmIdB) + QStringLiteral(";\n");
}

// For columns a and b and the text " x " this gives (a LIKE '%x%' OR b LIKE '%x%'). The
// parentheses keep the ORs together when the caller adds further conditions with AND.
QString containsCondition(const QStringList &columns, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QStringList parts;
    const QString pattern = QStringLiteral("'%") + zarvo::escapeQuotes(t) + QStringLiteral("%'");
    for (const QString &c : columns)
        parts << c + QStringLiteral(" LIKE ") + pattern;
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// A blank ratio is accepted, and number() later stores it as 0. Text that is not a number gets the
// same message as a value above 1: "1" passes, while "1.01" and "5%" are refused.
QString staffRatioMessage(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v > 1.0)
        return QStringLiteral("提成比不能大于1!應該在0.01~1.00之間");
    return {};
}

// The ratio is the one value sent through number(), so it reaches TC unquoted. T is 1 for someone
// who has left, and code and department are trimmed because they serve as keys.
QString staffInsert(const Staff &s)
{
    return QStringLiteral("INSERT INTO D1101 (YW_ID, YW_NAME, PYM, BM_ID, TEL, FAX, EMAIL, ADDR, "
                          "TC, BDATE, EDATE, T, NOTE) VALUES (") +
           QStringList{lit(s.code.trimmed()),
                       lit(s.name),
                       py(s.name),
                       lit(s.dept.trimmed()),
                       lit(s.tel),
                       lit(s.fax),
                       lit(s.email),
                       lit(s.addr),
                       number(s.ratio),
                       lit(s.bdate),
                       lit(s.edate),
                       s.left ? QStringLiteral("1") : QStringLiteral("0"),
                       lit(s.note)}
               .join(QLatin1Char(',')) +
           QStringLiteral(");\n");
}

// The row is found by listCode, the code from the list, so s.code is not used here.
QString staffUpdate(const Staff &s, const QString &listCode)
{
    return QStringLiteral("UPDATE D1101 SET ") +
           joinSets({QStringLiteral("YW_NAME=") + lit(s.name), QStringLiteral("PYM=") + py(s.name),
                     QStringLiteral("TEL=") + lit(s.tel),
                     QStringLiteral("BM_ID=") + lit(s.dept.trimmed()),
                     QStringLiteral("FAX=") + lit(s.fax), QStringLiteral("EMAIL=") + lit(s.email),
                     QStringLiteral("ADDR=") + lit(s.addr), QStringLiteral("NOTE=") + lit(s.note),
                     QStringLiteral("tc=") + number(s.ratio),
                     QStringLiteral("bdate=") + lit(s.bdate),
                     QStringLiteral("edate=") + lit(s.edate),
                     QStringLiteral("t=") + (s.left ? QStringLiteral("1") : QStringLiteral("0"))}) +
           QStringLiteral(" WHERE yw_id=") + lit(listCode) + QStringLiteral(";\n");
}

namespace
{
// The members point to string literals, which live for the whole run, so the struct can be
// returned by value.
struct SimpleTable {
    const char *table, *code, *name;
};
// Maps a table name, in either case, to the names that go into the SQL. Since the caller's text is
// only compared, the statements can name just these three tables. A name that is neither D1011 nor
// D1012 falls through to D1009, so a new table needs its own branch.
SimpleTable simpleTable(const QString &table)
{
    const QString t = table.toUpper();
    if (t == QLatin1String("D1011"))
        return {"d1011", "send_id", "send_name"};
    if (t == QLatin1String("D1012"))
        return {"D1012", "FF_id", "FF_name"};
    return {"D1009", "PP_ID", "PP_name"};
}
} // namespace

QString simpleInsert(const QString &table, const QString &code, const QString &name)
{
    const SimpleTable s = simpleTable(table);
    const QString c = lit(code.trimmed());
    if (QLatin1String(s.table) == QLatin1String("D1012"))
        return QStringLiteral("INSERT INTO D1012 (FF_id, pym, FF_name) VALUES (") + c +
               QLatin1Char(',') + py(name) + QLatin1Char(',') + lit(name) + QStringLiteral(");\n");
    // Only the template goes through arg(); the values are appended afterwards, so a name
    // containing "%1" is stored unchanged.
    return QStringLiteral("INSERT INTO %1 (%2, %3, pym) VALUES (")
               .arg(QLatin1String(s.table), QLatin1String(s.code), QLatin1String(s.name)) +
           c + QLatin1Char(',') + lit(name) + QLatin1Char(',') + py(name) + QStringLiteral(");\n");
}

// Here the code is the key and is trimmed as in simpleInsert(), so both reach the same row.
QString simpleUpdate(const QString &table, const QString &code, const QString &name)
{
    const SimpleTable s = simpleTable(table);
    return QStringLiteral("UPDATE %1 SET %2=").arg(QLatin1String(s.table), QLatin1String(s.name)) +
           lit(name) + QStringLiteral(", pym=") + py(name) + QStringLiteral(" WHERE ") +
           QLatin1String(s.code) + QLatin1Char('=') + lit(code.trimmed()) + QStringLiteral(";\n");
}

// ---- cash and bank accounts ---------------------------------------------------------------

QString accountListQuery()
{
    // A CLASSID other than 0, 1 or 2 has no branch in the CASE, so its CLSNAME is NULL.
    return QStringLiteral(
        "SELECT JY_ID, JY_NAME, PYM, CLASSID, YH_NUM, YH_NAME, KM_ID  ,CASE "
        "CLASSID WHEN 0 THEN '現金' WHEN 1 THEN '銀行存款' WHEN 2 THEN '系統使用' "
        "END AS CLSNAME FROM D1010");
}

// Returns a row only if the subject exists in d601 and also has the right prefix, so an empty
// result covers both failures. Subject 100201 is found for a bank account but not for cash.
QString subjectCheckSql(const QString &subject, bool bank)
{
    return QStringLiteral("SELECT km_id FROM d601 WHERE km_id=") + lit(subject.trimmed()) +
           QStringLiteral(" AND km_id like ") +
           (bank ? QStringLiteral("'1002%'") : QStringLiteral("'1001%'"));
}

namespace
{
// Insert and update both pass through this copy, so changing an account from bank to cash also
// wipes the number and bank name stored earlier. The caller's struct is not altered.
Account normalised(const Account &a)
{
    Account out = a;
    if (!out.bank)
        out.bankNumber.clear(), out.bankName.clear();
    return out;
}
} // namespace

QString accountInsert(const Account &in)
{
    const Account a = normalised(in);
    return QStringLiteral(
               "INSERT INTO D1010 (jy_id, jy_name, PYM, CLASSID, YH_NUM, YH_NAME, KM_ID) "
               "VALUES (") +
           QStringList{lit(a.code.trimmed()),
                       lit(a.name),
                       py(a.name),
                       a.bank ? QStringLiteral("1") : QStringLiteral("0"),
                       lit(a.bankNumber),
                       lit(a.bankName),
                       lit(a.subject.trimmed())}
               .join(QLatin1Char(',')) +
           QStringLiteral(");\n");
}

// listCode selects the row and a.code is ignored, so the account code cannot be changed here.
QString accountUpdate(const Account &in, const QString &listCode)
{
    const Account a = normalised(in);
    return QStringLiteral("UPDATE D1010 SET ") +
           joinSets(
               {QStringLiteral("jy_name=") + lit(a.name), QStringLiteral("PYM=") + py(a.name),
                QStringLiteral("CLASSID=") + (a.bank ? QStringLiteral("1") : QStringLiteral("0")),
                QStringLiteral("YH_NUM=") + lit(a.bankNumber),
                QStringLiteral("YH_NAME=") + lit(a.bankName),
                QStringLiteral("km_id=") + lit(a.subject.trimmed())}) +
           QStringLiteral(" WHERE jy_id=") + lit(listCode) + QStringLiteral(";\n");
}

} // namespace zarvo::registers

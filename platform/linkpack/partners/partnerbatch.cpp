/*
 * Turns a Partner into SQL text and runs none of it; executing the returned batch is left to the
 * caller. The PartnerKind decides the table, the caption and the subject prefixes. Mode then picks
 * one of two paths in partnerSaveBatch: an UPDATE of the partner row followed by renames of its
 * subjects, or an INSERT of the row followed by inserts of its two subjects. Nothing is remembered
 * between calls.
 */
#include "partnerbatch.h"

#include "platform/kemo/utils.h"

#include <QStringList>

namespace zarvo::linkpack
{

namespace
{

// Values go into the batch through this call; table and column names are fixed text and do not
// need it.
QString q(const QString &text)
{
    return zarvo::quoted(text);
}

// The flag selects the KM_IDA side when true and the KM_IDB side when false: customer ABC gives
// ABC應收帳款 and ABC預收帳款.
QString subjectName(PartnerKind kind, bool first, const QString &name)
{
    if (kind == PartnerKind::Customer)
        return name + (first ? QStringLiteral("應收帳款") : QStringLiteral("預收帳款"));
    return name + (first ? QStringLiteral("應付帳款") : QStringLiteral("預付帳款"));
}

// SELECT with NOT EXISTS makes the insert conditional: a subject already in d601 keeps its row and
// its present name.
QString insertSubject(const QString &km, const QString &name)
{
    return QStringLiteral("INSERT INTO d601 (km_id, km_name) SELECT ") + q(km) + QLatin1Char(',') +
           q(name) + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM d601 WHERE km_id=") + q(km) +
           QStringLiteral(");\n");
}

QString renameSubject(const QString &km, const QString &name)
{
    return QStringLiteral("UPDATE d601 SET km_name=") + q(name) + QStringLiteral(" WHERE km_id=") +
           q(km) + QStringLiteral(";\n");
}

} // namespace

QString partnerTable(PartnerKind kind)
{
    return kind == PartnerKind::Customer ? QStringLiteral("D1102") : QStringLiteral("D1103");
}

QString partnerCaption(PartnerKind kind)
{
    return kind == PartnerKind::Customer ? QStringLiteral("客戶代號")
                                         : QStringLiteral("供應商代號");
}

// Code C01 gives 1131C01 for a customer and 2121C01 for a supplier. The four prefixes used here
// and in subjectB differ, so a customer and a supplier with the same code share no subject.
QString subjectA(PartnerKind kind, const QString &code)
{
    return (kind == PartnerKind::Customer ? QStringLiteral("1131") : QStringLiteral("2121")) +
           code.trimmed();
}

QString subjectB(PartnerKind kind, const QString &code)
{
    return (kind == PartnerKind::Customer ? QStringLiteral("2131") : QStringLiteral("1151")) +
           code.trimmed();
}

QString partnerSaveBatch(PartnerKind kind, const QString &mode, const Partner &p,
                         const QString &listCode, const QString &changed)
{
    const QString table = partnerTable(kind);
    // One trimmed name feeds KG_NAME, PYM and both subject names, so they agree.
    const QString name = p.shortName.trimmed();
    const QString py = q(GetPY(name));
    if (mode == QLatin1String("Edit")) {
        // KH_GYS_ID, KM_IDA and KM_IDB are left out of the SET list: an edit never changes the
        // code or the subject ids, only their names.
        QStringList sets{QStringLiteral("KG_NAME=") + q(name),
                         QStringLiteral("FULL_NAME=") + q(p.fullName),
                         QStringLiteral("PYM=") + py,
                         QStringLiteral("FZR=") + q(p.contact),
                         QStringLiteral("TEL=") + q(p.tel),
                         QStringLiteral("TEL1=") + q(p.mobile),
                         QStringLiteral("FAX=") + q(p.fax),
                         QStringLiteral("GRADE=") + q(p.grade),
                         QStringLiteral("ADDR_ID=") + q(p.region.trimmed()),
                         QStringLiteral("SEND_ID=") + q(p.delivery.trimmed()),
                         QStringLiteral("BDATE=") + q(p.openDate),
                         QStringLiteral("EDATE=") + q(changed),
                         QStringLiteral("ADDR=") + q(p.addr),
                         QStringLiteral("EMAIL=") + q(p.email),
                         QStringLiteral("WEB=") + q(p.web),
                         QStringLiteral("NOTE=") + q(p.note)};
        QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE KH_GYS_ID=") +
                      q(listCode) + QStringLiteral(";\n");
        // A row without a subject id has nothing to rename; the two sides are tested separately
        // because either may be empty.
        if (!p.kmIdA.isEmpty())
            sql += renameSubject(p.kmIdA, subjectName(kind, true, name));
        if (!p.kmIdB.isEmpty())
            sql += renameSubject(p.kmIdB, subjectName(kind, false, name));
        return sql;
    }
    // Any mode other than "Edit" arrives here. The subjects are derived from the code, and kmIdA
    // and kmIdB of the Partner are not read.
    const QString code = p.code.trimmed();
    const QString a = subjectA(kind, code);
    const QString b = subjectB(kind, code);
    // The values are matched to the columns by position, so a new column must be added at the same
    // place in both lists.
    return QStringLiteral("INSERT INTO ") + table +
           QStringLiteral(" (KH_GYS_ID, KG_NAME, FULL_NAME, PYM, FZR, TEL, TEL1, FAX, GRADE, "
                          "ADDR_ID, SEND_ID, KM_IDA, KM_IDB, BDATE, EDATE, ADDR, EMAIL, WEB, "
                          "NOTE) VALUES (") +
           QStringList{q(code),
                       q(name),
                       q(p.fullName),
                       py,
                       q(p.contact),
                       q(p.tel),
                       q(p.mobile),
                       q(p.fax),
                       q(p.grade),
                       q(p.region.trimmed()),
                       q(p.delivery.trimmed()),
                       q(a),
                       q(b),
                       q(p.openDate),
                       q(changed),
                       q(p.addr),
                       q(p.email),
                       q(p.web),
                       q(p.note)}
               .join(QLatin1Char(',')) +
           QStringLiteral(");\n") + insertSubject(a, subjectName(kind, true, name)) +
           insertSubject(b, subjectName(kind, false, name));
}

} // namespace zarvo::linkpack

#pragma once
// The customer and supplier save without widgets: the partner row and its two subjects in the
// chart of accounts d601, as one batch.
//
// Subjects of a new partner (KM_IDA, KM_IDB): customers 1131<code> receivables and 2131<code>
// advances received; suppliers 2121<code> payables and 1151<code> advances paid. They are
// created with the partner and renamed with it; deleting a partner deletes both (the lists).

#include <QString>

namespace zarvo::linkpack
{

enum class PartnerKind { Customer, Supplier };

struct Partner {
    QString code, shortName, fullName, contact, tel, mobile, fax, grade;
    QString region, delivery, openDate, email, web, addr, note;
    QString kmIdA, kmIdB; // the subjects of an existing partner
};

QString partnerTable(PartnerKind kind);   // "D1102" or "D1103"
QString partnerCaption(PartnerKind kind); // "客戶代號" or "供應商代號"
// The subjects a new partner gets.
QString subjectA(PartnerKind kind, const QString &code);
QString subjectB(PartnerKind kind, const QString &code);

// "Add"/"CopyAdd": insert the row and its subjects (those that do not exist yet); "Edit":
// update the row by `listCode` and rename its subjects. `changed` is EDATE.
QString partnerSaveBatch(PartnerKind kind, const QString &mode, const Partner &p,
                         const QString &listCode, const QString &changed);

} // namespace zarvo::linkpack

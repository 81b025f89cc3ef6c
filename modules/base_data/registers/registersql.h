#pragma once
// The register windows without their widgets: tree queries, the statements the editors send,
// the warehouse rights model of TF3107_2, the partner delete and the staff ratio check. The
// windows only gather their controls' values and call these, so tests reach them directly.

#include "modules/base_data/windows/masterdata.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace zarvo
{
class Dataset;
}

namespace zarvo::registers
{

using zarvo::basedata::lit; // quoted literal, quotes doubled
QString litOrNull(const QString &text);

// ---- code trees -------------------------------------------------------------------------------
QString categoryTreeQuery();
QString regionTreeQuery();
QString departmentTreeQuery();
QString warehouseTreeQuery();

struct Category {
    QString code, name, note;
};
QString categoryInsert(const Category &c, const QString &parent);
QString categoryUpdate(const Category &c, const QString &selectedCode);

struct Region {
    QString code, name, manager, tel, addr, note;
};
// The insert keeps the values as typed; the update trims them.
QString regionInsert(const Region &r, const QString &parent);
QString regionUpdate(const Region &r, const QString &selectedCode);

struct Department {
    QString code, name, manager, note;
};
QString departmentInsert(const Department &d, const QString &parent);
QString departmentUpdate(const Department &d, const QString &selectedCode);

// ---- warehouses ---------------------------------------------------------------------------------
struct Warehouse {
    QString code, name, manager, tel, addr, note;
    bool agent = false;    // G1: 0 own company, 1 agent or distributor
    int level = 0;         // G2: 0 franchisee, 1 first-level, 2 second-level agent
    QString agentCustomer; // KH_GYS_ID, only for an agent
};
QString warehouseInsert(const Warehouse &w, const QString &parent);
QString warehouseUpdate(const Warehouse &w, const QString &selectedCode);
// The editor's row of one warehouse with the agent's short name.
QString warehouseRowQuery(const QString &code);

// The rights of every active user on one warehouse (the grid of TF3107_2).
class WarehouseRights
{
public:
    struct Row {
        QString group, userId, userName;
        bool r = false, w = false;
    };

    static QString loadSql(const QString &warehouse);
    // Takes the rows of loadSql for `warehouse`; they become the accepted state too.
    void load(const QString &warehouse, const zarvo::Dataset &rows);
    bool isLoaded() const { return m_loaded; }
    QString loadedCode() const { return m_code; }
    // Whether init for `warehouse` must (re)load: another code, or nothing loaded.
    bool needsLoad(const QString &warehouse) const;

    const QVector<Row> &rows() const { return m_rows; }
    void setRead(int row, bool on);
    void setWrite(int row, bool on); // ticking W ticks R too
    void clearAll();                 // "清空"
    void accept();                   // OK: the edits become the accepted state
    void revert();                   // Cancel: back to the last accepted state

    // The rights batch for the warehouse being saved; "" when nothing is loaded or `warehouse`
    // (trimmed, upper-cased) is not the loaded one.
    QString batch(const QString &warehouse) const;

private:
    QVector<Row> m_rows;
    QVector<Row> m_accepted;
    QString m_code;
    bool m_loaded = false;
};

// The group column: the first two characters of the user code.
QString userGroup(const QString &userId);

// ---- flat lists ---------------------------------------------------------------------------------
QString staffListQuery();
QString partnerListQuery(const QString &table); // "d1102" or "d1103"
// The partner's delete template with the deletes of its two subjects.
QString partnerDeleteTemplate(const QString &table, const QString &kmIdA, const QString &kmIdB);
// The filters' condition: one of `columns` contains `text` ("" for a blank text).
QString containsCondition(const QStringList &columns, const QString &text);

// The commission ratio: "" when accepted, else the message.
QString staffRatioMessage(const QString &text);

struct Staff {
    QString code, name, dept, tel, fax, email, addr, note, ratio, bdate, edate;
    bool left = false;
};
QString staffInsert(const Staff &s);
QString staffUpdate(const Staff &s, const QString &listCode);

// Brands D1009, delivery methods D1011, sales methods D1012 (sales methods insert in the column
// order FF_id, pym, FF_name).
QString simpleInsert(const QString &table, const QString &code, const QString &name);
QString simpleUpdate(const QString &table, const QString &code, const QString &name);

// ---- cash and bank accounts ---------------------------------------------------------------
QString accountListQuery();
// A subject of the type: under 1002 for a bank account, 1001 for cash.
QString subjectCheckSql(const QString &subject, bool bank);
struct Account {
    QString code, name, bankNumber, bankName, subject;
    bool bank = true; // CLASSID 1; 0 cash clears the bank number and name
};
QString accountInsert(const Account &a);
QString accountUpdate(const Account &a, const QString &listCode);

} // namespace zarvo::registers

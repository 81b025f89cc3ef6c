#pragma once
// The scripts that make an account set: tables, triggers and views, shipped rows. One folder of
// numbered scripts per SQL dialect ("sqlite"); an account set runs each number once, in order,
// and records it in SYS_SCHEMA. The shipped-rows scripts (010 and later) insert only what is
// missing, so running them again changes nothing.

#include <QString>
#include <QVector>

namespace zarvo::schema {

struct Script {
    int number = 0;   // from the file name "NNN_name.sql"
    QString name;     // the file name without ".sql", e.g. "001_tables"
    QString sql;      // statements separated by ";"
};

// The scripts of `dialect` in number order; empty for a dialect without scripts.
QVector<Script> scripts(const QString &dialect);

} // namespace zarvo::schema

#pragma once
// Rows of the bill and scheme tests and the till's save batches. A bill is written the way the
// till's settlement writes it, in the portable dialect, through the server module's batch call:
//   sale:   INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, VIPID, VIPZK, yw_id, BDATE, USER_ID,
//           S1..S7, NOTE); one INSERT INTO D712A per line (the quantity in its size slot; the
//           pseudo goods "Z"/"ZZZZZ" without a slot and VIPF 0); with a member
//           "update d712 set vipf=<points>" and "update d702 set vipf=vipf+<points>,
//           vipm=vipm-<S4>";
//   top-up: INSERT INTO D712 (VIPF, m, NOID, ...) with M 1, "update d702 set VIPM=VIPM+<total>"
//           and the line "ZZZZC".
// The database moves the stock of every goods line.

#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace zarvo::retailtest
{

// Terminals 001 (shop 01) and 002 (02); goods colours A10001, A10002, B20001 with five pieces in
// each of slots 0 to 4 where they have a stock row (A10002 only in 02); categories C1 (A100),
// C2 (B200); members M80 (balance 80), M100 (100), M1 (100 points, 200 balance); user U1 with
// write right on 01 and read right on 02, user U2 with 01 only.
inline QString posRowsSql()
{
    return QStringLiteral(
        "INSERT INTO D701 (ZD_ID, ZD_NAME, ZD_KEY, CK_ID, T, DB) VALUES ('001', '一號機', 'K1', "
        "'01', 0, 1), ('002', '二號機', 'K2', '02', 0, 0);\n"
        "INSERT INTO D1101 (YW_ID, YW_NAME) VALUES ('01', '王業務');\n"
        "INSERT INTO D1004 (CLASS_ID, CLASS_NAME) VALUES ('C1', '上衣'), ('C2', '褲');\n"
        "UPDATE D1800 SET CLASS_ID='C1', PFJ=99 WHERE K_ID='A100';\n"
        "UPDATE D1800 SET CLASS_ID='C2', PFJ=199 WHERE K_ID='B200';\n"
        "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001', 'A100', '01'), "
        "('A10002', 'A100', '02'), ('B20001', 'B200', '01');\n"
        "INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4) VALUES "
        "('A10001', '01', 0, 5, 5, 5, 5, 5), ('B20001', '01', 0, 5, 5, 5, 5, 5), "
        "('B20001', '02', 0, 5, 5, 5, 5, 5), ('A10002', '02', 0, 5, 5, 5, 5, 5);\n"
        "INSERT INTO D702 (VIPID, VIPNAME, VIPF, VIPM) VALUES ('M80', '八十', 0, 80), "
        "('M100', '一百', 0, 100), ('M1', '會員一', 100, 200);\n"
        "INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T) VALUES ('U1', '一號', '', 0), "
        "('U2', '二號', '', 0);\n"
        "INSERT INTO SYS_USER_CK (USER_ID, CK_ID, W) VALUES ('U1', '01', 1), ('U1', '02', 0), "
        "('U2', '01', 1);\n");
}

struct TillLine {
    QString wlId;     // goods colour, or "Z" / "ZZZZZ"
    int slot = 0;     // size slot of the quantity
    int qty = 1;
    double price = 0; // SJ (and ODJ)
};

struct TillBill {
    QString noid;
    QString ck = QStringLiteral("01");
    QString terminal = QStringLiteral("001");
    QString member;   // "" none
    QString salesperson;
    QString bdate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                    QStringLiteral(" 10:00:00");
    double s[8] = {0, 0, 0, 0, 0, 0, 0, 0}; // S1..S7 at 1..7
    int points = 0;
    QVector<TillLine> lines;
};

inline QString num(double v)
{
    return QString::number(v, 'g', 15);
}

inline QString tillSaleBatch(const TillBill &b)
{
    const QString q = zarvo::quoted(b.noid);
    const QString w = zarvo::quoted(b.ck);
    const QString member = b.member.isEmpty() ? QStringLiteral("NULL") : zarvo::quoted(b.member);
    const QString yw =
        b.salesperson.isEmpty() ? QStringLiteral("NULL") : zarvo::quoted(b.salesperson);
    QString sql = QStringLiteral("INSERT INTO D712 (NOID, CK_ID,ZD_ID, CLASSID, VIPID,VIPZK, "
                                 "yw_id,BDATE,USER_ID,S1,S2,S3,S4,S5,S6,S7, NOTE) VALUES (") +
                  q + QLatin1Char(',') + w + QLatin1Char(',') + zarvo::quoted(b.terminal) +
                  QStringLiteral(",'1',") + member + QStringLiteral(",'1',") + yw +
                  QLatin1Char(',') + zarvo::quoted(b.bdate) + QStringLiteral(",'admin'");
    for (int i = 1; i <= 7; ++i)
        sql += QLatin1Char(',') + num(b.s[i]);
    sql += QStringLiteral(",NULL);\n");
    for (const TillLine &l : b.lines) {
        const QString money = num(l.qty * l.price);
        if (l.wlId == QLatin1String("Z") || l.wlId == QLatin1String("ZZZZZ")) {
            sql += QStringLiteral("INSERT INTO D712A (VIPF,NOID, WL_ID, XH,CK_ID, SJ, SMONEY,ODJ, "
                                  "OMONEY, ZK,G,FLAG1,FLAG2,FLAG3, NOTE) VALUES (0,") +
                   q + QLatin1Char(',') + zarvo::quoted(l.wlId) + QStringLiteral(",'1',") + w +
                   QStringLiteral(",'") + num(l.price) + QStringLiteral("','") + num(l.price) +
                   QStringLiteral("','0','0','1','0','0','0','0','');\n");
            continue;
        }
        sql += QStringLiteral("INSERT INTO D712A (NOID, WL_ID, XH,CK_ID, S%1, SJ, SMONEY,ODJ, "
                              "OMONEY, ZK,G,FLAG1,FLAG2,FLAG3, NOTE,VIPF) VALUES (")
                   .arg(l.slot) +
               q + QLatin1Char(',') + zarvo::quoted(l.wlId) + QStringLiteral(",'1',") + w +
               QStringLiteral(",'") + QString::number(l.qty) + QStringLiteral("','") +
               num(l.price) + QStringLiteral("','") + money + QStringLiteral("','") +
               num(l.price) + QStringLiteral("','") + money +
               QStringLiteral("','1','0','0','0','0','',1);\n");
    }
    if (!b.member.isEmpty()) {
        sql += QStringLiteral("update d712 set vipf=") + QString::number(b.points) +
               QStringLiteral(" where noid=") + q + QStringLiteral(";\n");
        sql += QStringLiteral("update d702 set vipf=vipf+") + QString::number(b.points) +
               QStringLiteral(",vipm=vipm-") + num(b.s[4]) + QStringLiteral(" where vipid=") +
               member + QStringLiteral(";\n");
    }
    return sql;
}

inline QString tillTopUpBatch(const QString &noid, const QString &member, double amount,
                              const QString &ck = QStringLiteral("01"))
{
    const QString q = zarvo::quoted(noid);
    const QString w = zarvo::quoted(ck);
    return QStringLiteral("INSERT INTO D712 (VIPF, m,NOID, CK_ID,ZD_ID, CLASSID, VIPID, BDATE,"
                          "USER_ID,S1,S2,S3,S4,S5,S6,S7) VALUES (0,1,") +
           q + QLatin1Char(',') + w + QStringLiteral(",'001','1',") + zarvo::quoted(member) +
           QStringLiteral(",getdate(),'admin',") + num(amount) + QStringLiteral(",0,0,0,0,") +
           num(amount) + QStringLiteral(",0);\nupdate d702 set VIPM=VIPM+") + num(amount) +
           QStringLiteral(" where vipid=") + zarvo::quoted(member) +
           QStringLiteral(";\nINSERT INTO D712A (VIPF,NOID, WL_ID, XH,CK_ID, SJ, SMONEY,ODJ, "
                          "OMONEY, ZK,G,FLAG1,FLAG2,FLAG3, NOTE) VALUES (0,") +
           q + QStringLiteral(",'ZZZZC','1',") + w + QLatin1Char(',') + num(amount) +
           QLatin1Char(',') + num(amount) + QStringLiteral(",'0','0','1','0','0','0','0','');\n");
}

// Sends a till batch through the server module, as the till's data path does.
inline QString saveTillBatch(const QString &batch)
{
    return ExecSql(zarvo::ErrorDisplay::ByCaller, QStringLiteral("711"), QStringLiteral("E"),
                   QStringLiteral("3"), batch);
}

} // namespace zarvo::retailtest

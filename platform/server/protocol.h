#pragma once
// What travels between the framework's data calls and the server module, in process or over TCP.
// Wire form: DataRequest/DataReply serialized with QDataStream (versioned), carried as one command
// frame on the data port whose text is "DATA<:>" + base64 of the serialized request (reply: "RESULT").

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace zarvo {

enum class FieldType : quint8 { Text = 0, Integer = 1, Real = 2, Blob = 3 };

struct ResultColumn {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;          // declared width of a text column (varchar(20) -> 20), else 0
    QString declaredType;   // as the table declares it ("" for expressions)
};

// A query's answer: named, typed columns and rows of values (null = invalid QVariant).
class ResultSet {
public:
    QVector<ResultColumn> columns;
    QVector<QVector<QVariant>> rows;

    int columnCount() const { return columns.size(); }
    int rowCount() const { return rows.size(); }
    int indexOf(const QString &name) const;   // without regard to case; -1 when absent
    QVariant value(int row, const QString &column) const;

    QByteArray serialize() const;
    static bool deserialize(const QByteArray &bytes, ResultSet *out);
};

// One data call. `call` names it: "opensql", "ExecSql", "GetNOID", "ThrGetLogin",
// "MAINGetUserRight", "getintipadd", "version"; the other fields as the call needs them.
struct DataRequest {
    QString call;
    QString key;        // module key
    QString docNo;      // document number or label (ExecSql)
    QString op;         // operation (ExecSql) or prefix (GetNOID)
    QString sql;        // SQL text or batch
    QStringList args;   // further arguments of the call
    int timeoutMs = 0;  // 0: the call's default

    QByteArray serialize() const;
    static bool deserialize(const QByteArray &bytes, DataRequest *out);
};

struct DataReply {
    bool ok = false;    // false: the call failed (answer holds the reason)
    QString answer;     // "Y", an error text, a number, a version text ...
    ResultSet data;     // rows of a query

    QByteArray serialize() const;
    static bool deserialize(const QByteArray &bytes, DataReply *out);
};

} // namespace zarvo

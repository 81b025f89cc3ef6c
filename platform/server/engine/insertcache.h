#pragma once
// The save batches write one "INSERT INTO t (columns) VALUES (literals)" per document line; the
// statements differ only in their literals. Preparing each one anew compiles the table's
// triggers each time, which is most of a save's cost. Such a statement is recognised here and
// turned into a shape with parameters ("... VALUES (?1, ?2, ...)") and the values to bind, so that
// the engine prepares the shape once and binds the values of every line.
//
// Only the plain form is recognised: one row of literals (quoted text with doubled quotes,
// numbers with an optional sign, NULL), identifiers of letters, digits and "_", no comments.
// Anything else is left to SQLite's own parser, so the meaning of a statement never changes.

#include <QByteArray>
#include <QtGlobal>

#include <string>
#include <vector>

namespace zarvo::sqlite {

// One literal. A text points into the statement's own bytes (which must outlive the value), or
// into `unquoted` when its quotes were doubled.
struct SqlValue {
    enum class Kind : quint8 { Null, Integer, Real, Text };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    const char *text = nullptr;
    int size = 0;
    QByteArray unquoted;
};

struct ParameterizedInsert {
    QByteArray shape;               // the statement with ?1, ?2 ... in place of the literals
    std::vector<SqlValue> values;   // in parameter order
    const char *end = nullptr;      // first byte after the statement (and its ";")
};

// Recognises the statement that starts at `begin` (leading blanks allowed). `out` may be reused
// from an earlier call (its buffers are kept).
// `scratch`, when given, is a buffer kept between calls for building the shape.
bool parameterizeInsert(const char *begin, const char *end, ParameterizedInsert *out,
                        std::string *scratch = nullptr);

// The other statements of a save (INSERT ... SELECT, UPDATE, DELETE) differ from save to save
// only in their quoted texts (the document number): each quoted text becomes a parameter, the
// rest stays as written, up to the first ";" outside quotes and comments. Only statements that
// start with INSERT, REPLACE, UPDATE or DELETE and give no rows are meant; a text in a place where
// SQLite would read it as a name makes the shape fail to prepare, and the caller then hands the
// original text to SQLite. Refused: X'..' literals, a quote right after a name, parameters.
bool parameterizeTexts(const char *begin, const char *end, ParameterizedInsert *out);

} // namespace zarvo::sqlite

// The client dataset and its grid model: editing, locating, sums, copies and the change log.
#include "platform/kemo/dataset.h"
#include "platform/kemo/datasetmodel.h"

#include <QSignalSpy>
#include <QtTest>

using zarvo::Dataset;
using zarvo::DatasetModel;
using zarvo::FieldType;

namespace {

// Goods lines: K_ID text(10), NAME text, QTY integer, PRICE real, MONEY real.
void fillLines(Dataset &ds)
{
    zarvo::ResultSet rs;
    // Field order matters, because the tests also address cells by index: 0 is K_ID, 1 NAME, 2
    // QTY, 3 PRICE, 4 MONEY.
    rs.columns = {{"K_ID", FieldType::Text, 10, "varchar(10)"},
                  {"NAME", FieldType::Text, 40, "varchar(40)"},
                  {"QTY", FieldType::Integer, 0, "int"},
                  {"PRICE", FieldType::Real, 0, "numeric"},
                  {"MONEY", FieldType::Real, 0, "numeric"}};
    // The odd cells are used by the tests: nulls in NAME, QTY and MONEY, a trailing blank in "D400
    // ", and prices such as 0.1 and 1.005 that binary floating point cannot hold exactly. Changing
    // a value here changes expected sums, locate results and formatted texts further down.
    rs.rows = {{"A100", QStringLiteral("上衣"), qlonglong(2), 19.9, 39.8},
               {"B200", QStringLiteral("長褲"), qlonglong(1), 0.1, 0.1},
               {"C300", QVariant(), qlonglong(3), 0.2, 0.6},
               {"D400 ", QStringLiteral("外套"), QVariant(), 1.005, QVariant()}};
    ds.load(std::move(rs));
}

} // namespace

// Each test builds its own dataset and shares nothing with the others, so they can run alone or in
// another order.
class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void loadAndFieldsByName();
    void editPostCancel();
    void appendInsertDelete();
    void navigation();
    void locate_data();
    void locate();
    void sumsAreExact();
    void copyAndAppendRows();
    void fileRoundTrip();
    void changeLog();
    void cancelUpdatesRestores();
    void modelShowsDataset();
    void modelFollowsChanges();
    void modelEditsLogChanges();
};

void TestDataset::loadAndFieldsByName()
{
    Dataset ds;
    fillLines(ds);
    QCOMPARE(ds.rowCount(), 4);
    QCOMPARE(ds.fieldCount(), 5);
    QCOMPARE(ds.currentRow(), 0);
    QCOMPARE(ds.fieldIndex("k_id"), 0);
    QCOMPARE(ds.fieldIndex("Money"), 4);
    QCOMPARE(ds.fieldIndex("nope"), -1);
    QCOMPARE(ds.field(0).width, 10);
    QCOMPARE(ds.text("name"), QStringLiteral("上衣"));
    QCOMPARE(ds.asInteger("QTY"), 2);
    QCOMPARE(ds.asFloat("price"), 19.9);
    // A null NAME reads as an empty string through text(), so isNull is the way to tell it from a
    // stored empty text.
    ds.setCurrentRow(2);
    QVERIFY(ds.isNull("NAME"));
    QCOMPARE(ds.text("NAME"), QString());
    // Reads row 3 by number while row 2 stays the current one.
    QCOMPARE(ds.value(3, "qty"), QVariant());
    QVERIFY(!ds.hasChanges());
}

void TestDataset::editPostCancel()
{
    Dataset ds;
    fillLines(ds);
    ds.edit();
    QCOMPARE(ds.state(), Dataset::State::Edit);
    ds.setFieldValue("NAME", QStringLiteral("新上衣"));
    QCOMPARE(ds.text("NAME"), QStringLiteral("新上衣"));      // the buffer
    // fieldValue and text on the current row see the edit buffer, while value(row, column) sees
    // what has been posted. That difference is what lets cancel simply drop the buffer.
    QCOMPARE(ds.value(0, 1).toString(), QStringLiteral("上衣"));   // not stored yet
    ds.cancel();
    QCOMPARE(ds.text("NAME"), QStringLiteral("上衣"));
    QVERIFY(!ds.hasChanges());

    ds.setFieldValue("QTY", qlonglong(5));   // starts an edit by itself
    QCOMPARE(ds.state(), Dataset::State::Edit);
    ds.post();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.value(0, 2).toLongLong(), 5);
    QCOMPARE(ds.rowStatus(0), Dataset::RowStatus::Modified);

    // Moving to another row posts a pending edit.
    ds.setFieldValue("QTY", qlonglong(6));
    ds.next();
    QCOMPARE(ds.value(0, 2).toLongLong(), 6);
}

void TestDataset::appendInsertDelete()
{
    Dataset ds;
    fillLines(ds);
    QSignalSpy inserted(&ds, &Dataset::rowsInserted);
    ds.append();
    QCOMPARE(ds.rowCount(), 5);
    QCOMPARE(ds.currentRow(), 4);
    QCOMPARE(ds.state(), Dataset::State::Insert);
    ds.setFieldValue("K_ID", "E500");
    ds.post();
    QCOMPARE(ds.value(4, 0).toString(), QStringLiteral("E500"));
    QCOMPARE(ds.rowStatus(4), Dataset::RowStatus::Inserted);
    // The signal comes with append() itself; posting the new row does not announce it a second
    // time.
    QCOMPARE(inserted.count(), 1);

    ds.setCurrentRow(1);
    // insert() puts the new row at the current position, so B200 moves from 1 to 2 until the
    // cancel below brings it back.
    ds.insert();
    QCOMPARE(ds.currentRow(), 1);
    ds.setFieldValue("K_ID", "A150");
    ds.cancel();   // a new row that is cancelled disappears
    QCOMPARE(ds.rowCount(), 5);
    QCOMPARE(ds.value(1, 0).toString(), QStringLiteral("B200"));

    ds.setCurrentRow(1);
    // Removes B200. C300 slides into index 1 and becomes current without any move, leaving A100,
    // C300, D400 and E500.
    ds.deleteRow();
    QCOMPARE(ds.rowCount(), 4);
    QCOMPARE(ds.text("K_ID"), QStringLiteral("C300"));
    ds.last();
    // E500 stood at index 3 and nothing follows it, so the current row falls back to 2.
    ds.deleteRow();   // the last row: the current row moves up
    QCOMPARE(ds.currentRow(), 2);

    Dataset empty;
    empty.addField("A");
    empty.deleteRow();   // nothing to delete: no harm
    QCOMPARE(empty.rowCount(), 0);
    empty.setFieldValue("A", "x");   // an empty dataset appends
    empty.post();
    QCOMPARE(empty.rowCount(), 1);
}

void TestDataset::navigation()
{
    Dataset ds;
    fillLines(ds);
    QStringList seen;
    ds.first();
    // next() on the last row sets eof but leaves the current row there, which is why the loop ends
    // with currentRow() at 3 and not 4.
    while (!ds.eof()) {
        // Trimmed because the last key is stored as "D400 " with its blank.
        seen << ds.text("K_ID").trimmed();
        ds.next();
    }
    QCOMPARE(seen, (QStringList{"A100", "B200", "C300", "D400"}));
    QCOMPARE(ds.currentRow(), 3);
    ds.first();
    QVERIFY(!ds.prior());
    QVERIFY(ds.bof());
    Dataset empty;
    empty.addField("A");
    empty.first();
    QVERIFY(empty.eof());
    // Without rows the current row is -1, and reading a field gives a null value instead of
    // failing.
    QCOMPARE(empty.currentRow(), -1);
    QCOMPARE(empty.fieldValue("A"), QVariant());
}

void TestDataset::locate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ci");
    QTest::addColumn<bool>("partial");
    // The expected row; -1 means that nothing is found.
    QTest::addColumn<int>("row");
    QTest::newRow("text") << "K_ID" << QVariant("C300") << false << false << 2;
    QTest::newRow("trailing blanks of the value") << "k_id" << QVariant("D400") << false << false
                                                  << 3;
    QTest::newRow("case differs") << "K_ID" << QVariant("c300") << false << false << -1;
    QTest::newRow("case-insensitive") << "K_ID" << QVariant("c300") << true << false << 2;
    QTest::newRow("partial") << "K_ID" << QVariant("B2") << false << true << 1;
    // The value is the text "3" while the field holds an integer, as when a user types a search
    // term.
    QTest::newRow("integer as text") << "QTY" << QVariant("3") << false << false << 2;
    QTest::newRow("real") << "PRICE" << QVariant(0.2) << false << false << 2;
    // A null value finds the row whose QTY is null; it matches neither 0 nor an empty text.
    QTest::newRow("null") << "QTY" << QVariant() << false << false << 3;
    QTest::newRow("missing") << "K_ID" << QVariant("Z999") << false << false << -1;
}

void TestDataset::locate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(bool, ci);
    QFETCH(bool, partial);
    QFETCH(int, row);
    Dataset ds;
    fillLines(ds);
    // Starting at row 1 reveals a failed search that wrongly moves to the first row or to -1.
    ds.setCurrentRow(1);
    QCOMPARE(ds.locate(field, value, ci, partial), row >= 0);
    QCOMPARE(ds.currentRow(), row >= 0 ? row : 1);   // a failed locate does not move
}

void TestDataset::sumsAreExact()
{
    Dataset ds;
    fillLines(ds);
    // 2 + 1 + 3; the null in the last row is skipped and does not make the sum null.
    QCOMPARE(ds.sum("QTY").toString(), QStringLiteral("6"));
    QCOMPARE(ds.sum("MONEY").toString(2), QStringLiteral("40.50"));
    // 19.9 + 0.1 + 0.2 + 1.005 is exactly 21.205 in decimal. Adding doubles could leave a tail of
    // stray digits, which would show in this text.
    QCOMPARE(ds.sum("PRICE").toString(), QStringLiteral("21.205"));
    // The third decimal is a 5 and rounds up, from 21.205 to 21.21.
    QCOMPARE(ds.sum("PRICE").toString(2), QStringLiteral("21.21"));   // rounded once

    // 0.1 on ten thousand rows sums to exactly 1000.
    Dataset many;
    many.addField("M", FieldType::Real);
    // Brackets the ten thousand appends as one bulk change; each begin needs its matching end.
    many.beginBulkUpdate();
    for (int i = 0; i < 10000; ++i) {
        many.append();
        many.setFieldValue(0, 0.1);
        many.post();
    }
    many.endBulkUpdate();
    QCOMPARE(many.sum(0).toString(), QStringLiteral("1000.0"));
    // The edit buffer counts in the sum (a footer while the user types).
    many.first();
    // Not posted on purpose: the first 0.1 becomes 1.1 in the buffer alone, and the sum goes from
    // 1000.0 to 1001.0.
    many.setFieldValue(0, 1.1);
    QCOMPARE(many.sum(0).toString(), QStringLiteral("1001.0"));
}

void TestDataset::copyAndAppendRows()
{
    Dataset source;
    fillLines(source);
    // Set on the source to check that copyFrom brings the field properties along and not just the
    // values.
    source.setCaption("NAME", QStringLiteral("品名"));
    Dataset copy;
    copy.copyFrom(source);
    QCOMPARE(copy.rowCount(), 4);
    QCOMPARE(copy.field(1).caption, QStringLiteral("品名"));
    copy.setFieldValue("NAME", "x");
    copy.post();
    QCOMPARE(source.value(0, 1).toString(), QStringLiteral("上衣"));   // a copy, not a view
    QVERIFY(!source.hasChanges());

    Dataset narrow;
    narrow.addField("k_id");
    narrow.addField("EXTRA");
    // Fields are matched by name without regard to case, so "k_id" receives K_ID. EXTRA has no
    // counterpart and stays null, and source fields unknown to the target are left out.
    narrow.appendRowsFrom(source);
    QCOMPARE(narrow.rowCount(), 4);
    QCOMPARE(narrow.value(2, 0).toString(), QStringLiteral("C300"));
    QCOMPARE(narrow.value(2, 1), QVariant());
}

void TestDataset::fileRoundTrip()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("held.bill");
    Dataset ds;
    fillLines(ds);
    ds.setCaption("NAME", QStringLiteral("品名"));
    QVERIFY(ds.saveToFile(file));
    Dataset back;
    QVERIFY(back.loadFromFile(file));
    QCOMPARE(back.rowCount(), 4);
    QCOMPARE(back.field(1).caption, QStringLiteral("品名"));
    QCOMPARE(back.field(3).type, FieldType::Real);
    QCOMPARE(back.value(2, 1), QVariant());
    QCOMPARE(back.value(0, 1).toString(), QStringLiteral("上衣"));
    // The exact sum shows that the prices came through the file without losing digits.
    QCOMPARE(back.sum("PRICE").toString(), QStringLiteral("21.205"));
    QVERIFY(!back.hasChanges());

    // A file that is not a dataset, or one cut short, changes nothing.
    QFile junk(dir.filePath("junk"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a dataset at all");
    junk.close();
    QString error;
    QVERIFY(!back.loadFromFile(junk.fileName(), &error));
    QVERIFY(!error.isEmpty());
    QFile whole(file);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(dir.filePath("cut"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // Without its last seven bytes the file still begins like a valid one, so the load has to
    // notice the missing end and keep the rows it already had.
    cut.write(bytes.left(bytes.size() - 7));
    cut.close();
    QVERIFY(!back.loadFromFile(cut.fileName()));
    QVERIFY(!back.loadFromFile(dir.filePath("missing")));
    QCOMPARE(back.rowCount(), 4);
}

void TestDataset::changeLog()
{
    Dataset ds;
    fillLines(ds);
    ds.setCurrentRow(1);
    ds.setFieldValue("PRICE", 0.15);
    ds.post();
    // Row 1 goes from 0.1 to 0.15 to 0.25. The log holds one entry with 0.1 as original and 0.25
    // as current, since the original has to be what was loaded.
    ds.setFieldValue("PRICE", 0.25);   // a second change keeps the first original
    ds.post();
    ds.append();
    ds.setFieldValue("K_ID", "E500");
    ds.post();
    ds.setCurrentRow(2);
    ds.deleteRow();
    ds.first();
    ds.edit();
    ds.post();   // posting unchanged values logs nothing

    const auto changes = ds.changes();
    // Three entries: the two posts on row 1 count once, the inserted E500 and the deleted C300
    // once each, and the unchanged first row not at all.
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes[0].kind, Dataset::Change::Modified);
    QCOMPARE(changes[0].row, 1);
    QCOMPARE(changes[0].original.at(3).toDouble(), 0.1);
    QCOMPARE(changes[0].current.at(3).toDouble(), 0.25);
    QCOMPARE(changes[1].kind, Dataset::Change::Inserted);
    QCOMPARE(changes[1].current.at(0).toString(), QStringLiteral("E500"));
    QCOMPARE(changes[2].kind, Dataset::Change::Deleted);
    QCOMPARE(changes[2].original.at(0).toString(), QStringLiteral("C300"));
    QCOMPARE(ds.originalValue(1, 3).toDouble(), 0.1);

    // Accepts the current values as the new originals, so the original price of row 1 is now 0.25.
    ds.mergeChangeLog();
    QVERIFY(!ds.hasChanges());
    QCOMPARE(ds.originalValue(1, 3).toDouble(), 0.25);

    // A dataset that does not log keeps no originals.
    ds.setLogChanges(false);
    ds.setFieldValue("QTY", qlonglong(9));
    ds.post();
    QVERIFY(!ds.hasChanges());
}

void TestDataset::cancelUpdatesRestores()
{
    Dataset ds;
    fillLines(ds);
    ds.setFieldValue("NAME", "x");
    ds.post();
    ds.append();
    ds.setFieldValue("K_ID", "E500");
    ds.post();
    ds.setCurrentRow(3);
    ds.deleteRow();
    // Undoes the three kinds of change together. The row count is 4 before and after, because one
    // row was added and one deleted, so only finding D400 again proves the restore.
    ds.cancelUpdates();
    QCOMPARE(ds.rowCount(), 4);
    QCOMPARE(ds.value(0, 1).toString(), QStringLiteral("上衣"));
    QVERIFY(ds.locate("K_ID", "D400"));
    QVERIFY(!ds.hasChanges());
}

void TestDataset::modelShowsDataset()
{
    Dataset ds;
    fillLines(ds);
    // The part before the bar is the group heading over several columns, the part after it the
    // heading of the column itself. A caption without a bar has no group.
    ds.setCaption("PRICE", QStringLiteral("金額|單價"));
    ds.setCaption("MONEY", QStringLiteral("金額|金額"));
    ds.setDisplayFormat("PRICE", "0.00");
    ds.setDisplayFormat("MONEY", "#,##0.00");
    // A hidden field gets no model column, so from here on the model counts K_ID 0, QTY 1, PRICE 2
    // and MONEY 3, unlike the field indexes of the dataset.
    ds.setVisible("NAME", false);
    DatasetModel model(&ds);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("K_ID"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("單價"));
    QCOMPARE(model.headerData(2, Qt::Horizontal, DatasetModel::GroupRole).toString(),
             QStringLiteral("金額"));
    QCOMPARE(model.headerData(0, Qt::Horizontal, DatasetModel::GroupRole).toString(), QString());
    // The double nearest to 1.005 lies slightly below it, so plain rounding to two places would
    // print 1.00. The model rounds the decimal value and shows 1.01.
    QCOMPARE(model.data(model.index(3, 2)).toString(), QStringLiteral("1.01"));   // 1.005
    QCOMPARE(model.data(model.index(3, 1)).toString(), QString());                 // null
    QCOMPARE(model.data(model.index(0, 2), DatasetModel::RawValueRole).toDouble(), 19.9);
    // The footer uses the display format of the column; a text column has no sum and gives an
    // empty string.
    QCOMPARE(model.sumText(3), QStringLiteral("40.50"));
    QCOMPARE(model.sumText(0), QString());
    QCOMPARE(DatasetModel::formatNumber(1234567.891, "#,##0.00"),
             QStringLiteral("1,234,567.89"));
    // Halves round away from zero, so -1234.5 becomes -1,235. In the next check 2.5 becomes 3, and
    // the point in "0." is not printed without decimals.
    QCOMPARE(DatasetModel::formatNumber(-1234.5, "#,##0"), QStringLiteral("-1,235"));
    QCOMPARE(DatasetModel::formatNumber(2.5, "0."), QStringLiteral("3"));

    // The list sets both the choice and the order of the columns, with names matched regardless of
    // case. Model column 0 is then MONEY, field 4 of the dataset.
    model.setColumns({"money", "K_ID"});
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.fieldColumn(0), 4);
    QCOMPARE(model.modelColumn("k_id"), 1);
}

void TestDataset::modelFollowsChanges()
{
    Dataset ds;
    fillLines(ds);
    DatasetModel model(&ds);
    // The spies are attached after the first load, so they count just the changes made below.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ds.append();
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(inserted.count(), 1);
    ds.setFieldValue("K_ID", "E500");
    QCOMPARE(model.data(model.index(4, 0)).toString(), QStringLiteral("E500"));   // buffer shown
    QCOMPARE(changed.count(), 1);   // the cell repaints while the user types
    ds.post();
    QCOMPARE(changed.count(), 2);
    ds.deleteRow();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 4);
    fillLines(ds);
    // Loading again replaces the rows and announces one reset instead of single inserts and
    // removals, so views must not keep indexes across a load.
    QCOMPARE(reset.count(), 1);
}

void TestDataset::modelEditsLogChanges()
{
    Dataset ds;
    fillLines(ds);
    DatasetModel model(&ds);
    // Models start read-only: editing takes setEditable(true), and a field marked readOnly stays
    // closed even then.
    QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 2), 5));
    model.setEditable(true);
    ds.field(0).readOnly = true;
    QVERIFY(!model.setData(model.index(0, 0), "X"));
    // The editor hands over text; it is converted to the type of the field and posted at once, so
    // the dataset already holds 7 on the next line.
    QVERIFY(model.setData(model.index(1, 2), "7"));
    QCOMPARE(ds.value(1, 2).toLongLong(), 7);
    QVERIFY(!model.setData(model.index(1, 3), "abc"));   // not a number: refused, kept
    QVERIFY(!model.setData(model.index(1, 3), "nan"));   // no number either, nor infinity
    QVERIFY(!model.setData(model.index(1, 3), "-inf"));
    QCOMPARE(ds.value(1, 3).toDouble(), 0.1);
    // One entry, from the accepted 7: the refused inputs left no trace in the log. Its original is
    // the loaded quantity 1 of B200.
    QCOMPARE(ds.changes().size(), 1);
    QCOMPARE(ds.changes().first().original.at(2).toLongLong(), 1);
}

// The test class is defined in this .cpp, so its generated moc code has to be included at the end
// of the same file.
QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"

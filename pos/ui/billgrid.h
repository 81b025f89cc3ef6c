#pragma once
// The bill grid of the cashier screen: a read-only model over TPosBill (one row a line), the
// footer sums under the columns, and the cell drawing (selected line in the highlight colour,
// promotion and system lines in blue).

#include "pos/core/bill.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QWidget>

class QTableView;

namespace zarvo::pos {

class BillGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { AUTOID, TM, WL_ID, WL_NAME, WL_GG, DW_NAME, SL, ODJ, ZK, SJ, SMONEY, OTOTAL, OMONEY, NOTE, SUMA,
                  ColumnCount };
    static QString fieldName(int column);   // "AUTOID", ... "suma"

    explicit BillGridModel(TPosBill &bill, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Decimals of SJ and SMONEY (the amount format of the log-in).
    void setDecimals(int decimals) { m_decimals = decimals; }
    // The whole bill changed.
    void reload();
    // Lines added or taken away at the end, values changed anywhere: rows inserted or removed
    // and every row marked changed, without a reset of the view.
    void sync();
    // The footer of a column: count of lines (WL_ID), sums of SL, SMONEY, OTOTAL, OMONEY.
    QString footer(int column) const;
    Decimal sumOf(int column) const;

private:
    QString text(int row, int column) const;

    TPosBill &m_bill;
    int m_decimals = 0;
    int m_rows = 0;   // rows the view knows of
};

// The footer row: the sums drawn under their columns, SL and SMONEY yellow and bold.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(QTableView *grid, BillGridModel *model, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    void setColours(const QColor &background, const QColor &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_grid;
    BillGridModel *m_model;
    QColor m_background = Qt::white, m_text = Qt::black;
};

class BillCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    BillCellDelegate(TPosBill &bill, QTableView *grid);
    QColor highlight = QColor(0xB3, 0xB3, 0xD9);
    QColor background = Qt::white, text = Qt::black;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TPosBill &m_bill;
    QTableView *m_grid;
};

} // namespace zarvo::pos

#pragma once
// A Qt item model over a Dataset, for grids. Columns are the dataset's visible fields (or a
// chosen list); a caption "group|title" shows "title" and gives "group" under GroupRole, so a
// header view can draw a band above the titles. Numbers are shown with the field's display
// format ("0.00", "#,##0.00"). Editing through the model posts into the dataset (and its log).

#include "dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace zarvo {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles {
        GroupRole = Qt::UserRole + 1,   // header: the group part of "group|title" ("" when none)
        FieldNameRole,                  // header: the field name
        RawValueRole,                   // cell: the stored QVariant
    };

    explicit DatasetModel(QObject *parent = nullptr);
    DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }

    // Show these fields in this order (names, case-insensitive); empty: all visible fields.
    void setColumns(const QStringList &fieldNames);
    int fieldColumn(int modelColumn) const;     // dataset column of a model column
    int modelColumn(const QString &fieldName) const;   // -1 when not shown
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Footer text of a column: the exact sum in the field's display format ("" for texts).
    QString sumText(int modelColumn) const;

    // Display text of a value under a format ("0.00", "#,##0.000", "0.", "").
    static QString formatNumber(const QVariant &value, const QString &format);

private:
    struct Column {
        int field = -1;
        QString group;
        QString title;
        int decimals = -1;     // -1: as it stands
        bool thousands = false;
        bool numeric = false;
    };
    void rebuildColumns();

    QPointer<Dataset> m_dataset;
    QStringList m_chosen;
    QVector<Column> m_columns;
    bool m_editable = false;
};

} // namespace zarvo

#pragma once
// TFrm_Sys_SortOrder: the sort dialog of the list bases. InitForm(grid, sort parameter) offers
// the grid's visible columns; the ticked ones, top to bottom, are the sort order, each
// ascending or descending. It starts from the grid's current order, else from the sort
// parameter (BP9, an ORDER BY list such as "d8101.noid, bdate desc"; table prefixes are
// ignored). OK answers Keys(); the caller sorts (TDBGridEh::SortBy).

#include "basedialog.h"
#include "grid.h"

#include <QPointer>

class QListWidget;
class QListWidgetItem;

namespace zarvo::ui {

class TFrm_Sys_SortOrder : public TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TFrm_Sys_SortOrder(QWidget *parent = nullptr);

    void InitForm(TDBGridEh *grid, const QString &sortParam);
    using TFrm_Base_Dialog::InitForm;

    QList<TDBGridEh::SortKey> Keys() const;
    // The order as the dialog shows it (also for tests and the keys): ticks, moves, directions.
    void SetChosen(const QString &field, bool chosen);
    void SetDescending(const QString &field, bool descending);
    void MoveUp(const QString &field);
    void MoveDown(const QString &field);
    QListWidget *List() const { return m_list; }

    // "a.b desc, c" -> keys (fields without table prefix).
    static QList<TDBGridEh::SortKey> ParseSortParam(const QString &sortParam);

private:
    QListWidgetItem *itemOf(const QString &field) const;
    void showItem(QListWidgetItem *item);
    void moveCurrent(int step);
    QListWidget *m_list = nullptr;
    QPointer<TDBGridEh> m_grid;
};

} // namespace zarvo::ui

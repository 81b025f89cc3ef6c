/*
 * Lets the user choose the fields a grid is sorted by, their priority and their directions. The
 * list widget is the only store: an item's check mark says whether its field is used, its row
 * gives the priority, and its data roles hold the field name, title and direction. InitForm fills
 * the list from the grid, the buttons and the setters change it, and Keys reads the result back.
 * The visible text is derived from the roles, so a changed direction needs showItem afterwards.
 */
#include "sortorder.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zarvo::ui {

namespace {

constexpr int FieldRole = Qt::UserRole + 1;
constexpr int DescRole = Qt::UserRole + 2;
constexpr int TitleRole = Qt::UserRole + 3;

} // namespace

TFrm_Sys_SortOrder::TFrm_Sys_SortOrder(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setWindowTitle(QStringLiteral("排序"));
    resize(340, 380);
    auto *row = new QHBoxLayout(Panel());
    m_list = new QListWidget(Panel());
    m_list->setObjectName(QStringLiteral("lst_Order"));
    row->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    row->addLayout(buttons);
    auto button = [&](const QString &name, const QString &text, std::function<void()> fn) {
        auto *b = new QPushButton(text, Panel());
        b->setObjectName(name);
        // Push buttons in a dialog are auto-default, so without this Enter could press one of
        // them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        buttons->addWidget(b);
    };
    button(QStringLiteral("btn_Up"), QStringLiteral("上移"), [this] { moveCurrent(-1); });
    button(QStringLiteral("btn_Down"), QStringLiteral("下移"), [this] { moveCurrent(1); });
    button(QStringLiteral("btn_Direction"), QStringLiteral("升序/降序"), [this] {
        if (QListWidgetItem *it = m_list->currentItem()) {
            it->setData(DescRole, !it->data(DescRole).toBool());
            showItem(it);
        }
    });
    buttons->addStretch(1);
}

// "a.M_ID desc, NAME" gives M_ID descending and NAME ascending: the prefix up to the last dot is
// dropped, and a second word other than desc, in either case, means ascending. Empty parts are
// skipped.
QList<TDBGridEh::SortKey> TFrm_Sys_SortOrder::ParseSortParam(const QString &sortParam)
{
    QList<TDBGridEh::SortKey> out;
    for (const QString &part : sortParam.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        TDBGridEh::SortKey k;
        k.field = words.first().section(QLatin1Char('.'), -1);
        k.descending = words.size() > 1
                       && words.at(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        out << k;
    }
    return out;
}

void TFrm_Sys_SortOrder::InitForm(TDBGridEh *grid, const QString &sortParam)
{
    EnsureFormCreated();
    m_grid = grid;
    // Cleared before the grid is checked, so a null grid leaves an empty list and Keys returns
    // nothing.
    m_list->clear();
    if (!grid)
        return;
    QList<TDBGridEh::SortKey> start = grid->SortOrder();
    // The grid's present order takes precedence; the parameter text only serves when the grid has
    // none.
    if (start.isEmpty())
        start = ParseSortParam(sortParam);
    const QStringList fields = grid->VisibleFields();
    // Chosen fields first, in their order; then the rest in grid order.
    QStringList order;
    // With visible fields A, B, C and a sort by C, the list becomes C, A, B. A sort field that is
    // not visible drops out, and one named twice keeps its first place. The grid's spelling of the
    // name is the one stored.
    for (const TDBGridEh::SortKey &k : start) {
        for (const QString &f : fields) {
            if (f.compare(k.field, Qt::CaseInsensitive) == 0 && !order.contains(f))
                order << f;
        }
    }
    for (const QString &f : fields) {
        if (!order.contains(f))
            order << f;
    }
    for (const QString &f : order) {
        auto *it = new QListWidgetItem(m_list);
        it->setData(FieldRole, f);
        QString title = grid->ColumnTitle(f);
        title.replace(QLatin1Char('|'), QLatin1Char(' '));
        it->setData(TitleRole, title);
        bool chosen = false, desc = false;
        for (const TDBGridEh::SortKey &k : start) {
            // The first key for a field decides its direction, in line with the place it got
            // above.
            if (k.field.compare(f, Qt::CaseInsensitive) == 0) {
                chosen = true;
                desc = k.descending;
                break;
            }
        }
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        it->setData(DescRole, desc);
        showItem(it);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TFrm_Sys_SortOrder::showItem(QListWidgetItem *item)
{
    item->setText(item->data(TitleRole).toString()
                  + (item->data(DescRole).toBool() ? QStringLiteral("  ▼降序")
                                                   : QStringLiteral("  ▲升序")));
}

// Unchecked items are left out, but their rows still count for the user: a field checked later
// takes its priority from where it stands.
QList<TDBGridEh::SortKey> TFrm_Sys_SortOrder::Keys() const
{
    QList<TDBGridEh::SortKey> out;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *it = m_list->item(i);
        if (it->checkState() == Qt::Checked)
            out << TDBGridEh::SortKey{it->data(FieldRole).toString(), it->data(DescRole).toBool()};
    }
    return out;
}

// Field names match without regard to case. The setters and movers below ignore a field for which
// this returns null.
QListWidgetItem *TFrm_Sys_SortOrder::itemOf(const QString &field) const
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(FieldRole).toString().compare(field, Qt::CaseInsensitive) == 0)
            return m_list->item(i);
    }
    return nullptr;
}

void TFrm_Sys_SortOrder::SetChosen(const QString &field, bool chosen)
{
    if (QListWidgetItem *it = itemOf(field))
        it->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
}

void TFrm_Sys_SortOrder::SetDescending(const QString &field, bool descending)
{
    if (QListWidgetItem *it = itemOf(field)) {
        it->setData(DescRole, descending);
        showItem(it);
    }
}

void TFrm_Sys_SortOrder::MoveUp(const QString &field)
{
    if (QListWidgetItem *it = itemOf(field)) {
        // moveCurrent works on the current row, so the item is selected first; it stays selected
        // even when it is already at the top and cannot move.
        m_list->setCurrentItem(it);
        moveCurrent(-1);
    }
}

void TFrm_Sys_SortOrder::MoveDown(const QString &field)
{
    if (QListWidgetItem *it = itemOf(field)) {
        m_list->setCurrentItem(it);
        moveCurrent(1);
    }
}

// Steps past either end, or with no row selected, do nothing.
void TFrm_Sys_SortOrder::moveCurrent(int step)
{
    const int row = m_list->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_list->count())
        return;
    // takeItem hands the item over to the caller and insertItem gives it back to the list, with
    // its roles and check mark intact. The target needs no correction for the removed row: moving
    // row 1 of three down leaves two rows, and inserting at 2 puts it last.
    QListWidgetItem *it = m_list->takeItem(row);
    m_list->insertItem(to, it);
    // Keeps the selection on the moved item, so repeated clicks carry the same field further.
    m_list->setCurrentRow(to);
}

} // namespace zarvo::ui

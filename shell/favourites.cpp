/*
 * Lets a user tick favourite modules in a grid and writes the ticks back as one SQL batch. Prepare
 * reads the modules with the user's ticks and lays them out, one pair of columns per top-level
 * module. A click reaches cellChanged, which passes it to setTicked so that every cell of the same
 * module agrees; favouritesBatch then reads the grid, and btn_okClick executes its text. While
 * m_syncing is set, changes made by code are ignored, which keeps filling and mirroring from
 * looking like clicks.
 */
#include "favourites.h"

#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/guard.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zarvo::shell {

namespace {

// Ticks and captions both carry their module number under this role, so a cell can be traced to
// its module without reading its text.
constexpr int kModuleRole = Qt::UserRole + 1;

} // namespace

// The user condition sits in the join, not in the where clause: modules without a row for this
// user stay in the result, and COALESCE turns their missing T into 0. In the where clause it would
// drop every module not yet ticked.
QString favouritesEditorSql(const QString &userId)
{
    return QStringLiteral(" SELECT sys_modul.mod_id,sys_modul.main_id,sys_modul.chs_name, "
                          "COALESCE(SYS_USER_CY.T,0) AS T  FROM sys_modul left outer join  "
                          "sys_user_cy ON sys_modul.mod_id = sys_user_cy.mod_id and "
                          "(sys_user_cy.user_id = ")
           + quoted(userId)
           + QStringLiteral(")  where (xh>0) AND sys_modul.chs_name<>'-' ORDER BY SYS_MODUL.XH");
}

tfrm_cy::tfrm_cy(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setObjectName(QStringLiteral("frm_cy"));
    setWindowTitle(QStringLiteral("常用設置"));
    auto *layout = new QVBoxLayout(Panel());
    layout->addWidget(new QLabel(QStringLiteral("把你常用的模塊集中到【常用功能】裡。"), Panel()));
    layout->addWidget(new QLabel(
        QStringLiteral("當前設定隻針對當前登錄用戶，您每次成功登錄後,所設定的常用功能都會出現在【常用功能】欄下"),
        Panel()));
    m_grid = new QTableWidget(Panel());
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid);
    connect(m_grid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *item) { ui::guarded([this, item] { cellChanged(item); }); });
    resize(900, 520);
}

// May be called repeatedly: the modify right is taken over each time, but the grid is filled only
// once, so ticks not yet saved survive a second call.
void tfrm_cy::Prepare(const Trecord &record)
{
    EnsureFormCreated();
    m_mayModify = record.rights.modify;
    btn_ok->setEnabled(m_mayModify);
    if (m_filled)
        return;
    zarvo::Dataset rows;
    // m_filled is still false here, so after a failed read the next call tries again.
    if (!opensql(rows, QString(), favouritesEditorSql(G_UserId())))
        return;
    m_filled = true;
    const int idCol = rows.fieldIndex(QStringLiteral("mod_id"));
    const int mainCol = rows.fieldIndex(QStringLiteral("main_id"));
    const int nameCol = rows.fieldIndex(QStringLiteral("chs_name"));
    const int tickCol = rows.fieldIndex(QStringLiteral("T"));
    auto text = [&](int row, int col) { return rows.value(row, col).toString().trimmed(); };

    // setItem and clear would otherwise reach cellChanged through itemChanged.
    m_syncing = true;
    m_grid->clear();
    m_grid->setRowCount(0);
    // A column group per top-level module, as many as there are.
    QVector<int> tops;
    // A main_id of "0" marks a top-level module; the others name their parent's mod_id there.
    for (int row = 0; row < rows.rowCount(); ++row)
        if (text(row, mainCol) == QLatin1String("0"))
            tops << row;
    m_groups = int(tops.size());
    // Group g owns columns 2g (tick) and 2g + 1 (caption), so group 1 uses columns 2 and 3.
    m_grid->setColumnCount(m_groups * 2);
    for (int g = 0; g < m_groups; ++g) {
        const int top = tops.at(g);
        m_grid->setHorizontalHeaderItem(2 * g, new QTableWidgetItem(QString::number(g + 1)));
        m_grid->setHorizontalHeaderItem(2 * g + 1,
                                        new QTableWidgetItem(rows.value(top, nameCol).toString()));
        int line = 0;
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (text(row, mainCol) != text(top, idCol)
                || text(row, nameCol) == QLatin1String("-"))
                continue;
            // The grid grows to the longest group. Shorter groups leave cells without an item,
            // which is why the loops over ticks test for null.
            if (line >= m_grid->rowCount())
                m_grid->setRowCount(line + 1);
            const int moduleNo = text(row, idCol).toInt();
            auto *tick = new QTableWidgetItem;
            // Only tick cells are checkable, and cellChanged uses that flag to tell them from
            // captions.
            tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            tick->setCheckState(rows.value(row, tickCol).toInt() != 0 ? Qt::Checked
                                                                       : Qt::Unchecked);
            tick->setData(kModuleRole, moduleNo);
            auto *caption = new QTableWidgetItem(rows.value(row, nameCol).toString());
            caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            caption->setData(kModuleRole, moduleNo);
            m_grid->setItem(line, 2 * g, tick);
            m_grid->setItem(line, 2 * g + 1, caption);
            ++line;
        }
        m_grid->setColumnWidth(2 * g, 28);
    }
    m_syncing = false;
    // Freshly loaded ticks match the database, so OK waits for a change; setTicked enables it
    // again if the user may modify.
    btn_ok->setEnabled(false);
}

// Sets the module's tick in every group where it occurs. m_syncing is raised meanwhile, since each
// setCheckState raises itemChanged and would lead back here through cellChanged.
void tfrm_cy::setTicked(int moduleNo, bool ticked)
{
    m_syncing = true;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int g = 0; g < m_groups; ++g)
            if (QTableWidgetItem *tick = m_grid->item(r, 2 * g);
                tick && tick->data(kModuleRole).toInt() == moduleNo)
                tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    m_syncing = false;
    btn_ok->setEnabled(m_mayModify);
}

void tfrm_cy::cellChanged(QTableWidgetItem *item)
{
    if (m_syncing || !item || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    // A module under two top-level modules is one favourite: its ticks move together.
    setTicked(item->data(kModuleRole).toInt(), item->checkState() == Qt::Checked);
}

// Builds the complete new state, not the differences: first the user's rows are deleted, then one
// insert follows per ticked module. With no ticks the batch is the delete alone, which clears the
// favourites.
QString tfrm_cy::favouritesBatch() const
{
    QString batch = QStringLiteral("delete from sys_user_cy where user_id=") + quoted(G_UserId())
                    + QLatin1Char(';');
    // A module ticked under two groups, say number 12, is met twice but must give one insert.
    QSet<int> done;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        for (int g = 0; g < m_groups; ++g) {
            const QTableWidgetItem *tick = m_grid->item(r, 2 * g);
            if (!tick || tick->checkState() != Qt::Checked)
                continue;
            const int moduleNo = tick->data(kModuleRole).toInt();
            if (done.contains(moduleNo))
                continue;
            done.insert(moduleNo);
            // The insert names no columns, so its three values depend on the table's column order:
            // user, module, tick.
            batch += QStringLiteral(" insert into sys_user_cy values (") + quoted(G_UserId())
                     + QLatin1Char(',') + quoted(QString::number(moduleNo))
                     + QStringLiteral(",1);");
        }
    }
    return batch;
}

void tfrm_cy::btn_okClick()
{
    const QString answer = ExecSql(QString(), QString(), QStringLiteral("E"), favouritesBatch());
    // A refused batch was shown; the editor stays open with its ticks.
    if (answer != QLatin1String("Y"))
        ui::abortAction();
    btn_ok->setEnabled(false);
}

} // namespace zarvo::shell

/*
 * Fills an icon list with one item per dataset row, rebuilding it from scratch on each InitForm
 * call, so a null dataset leaves it empty.
 */
#include "tf3101_4.h"

#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

tF3101_4::tF3101_4(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("圖片預覽"));
    auto *l = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(160, 160));
    m_list->setResizeMode(QListView::Adjust);
    l->addWidget(m_list);
    resize(720, 520);
}

void tF3101_4::InitForm(zarvo::Dataset *rows)
{
    m_list->clear();
    if (!rows)
        return;
    // Looked up once for all rows. A negative index means the field is absent: items then get an
    // empty title or no icon.
    const int pict = rows->fieldIndex(QStringLiteral("PICT"));
    const int id = rows->fieldIndex(QStringLiteral("WL_ID"));
    for (int r = 0; r < rows->rowCount(); ++r) {
        auto *item =
            new QListWidgetItem(id >= 0 ? rows->value(r, id).toString() : QString(), m_list);
        if (pict >= 0) {
            QPixmap p;
            if (p.loadFromData(rows->value(r, pict).toByteArray()))
                item->setIcon(QIcon(p));
        }
    }
}

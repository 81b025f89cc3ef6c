#pragma once
// TF3235_2: the count summary of one warehouse (module 235). It compares the warehouse's stock
// with the sum of its count entries in counting, partial (the counted goods colours) or full
// (every stock row), and on OK books the differences as a gain/loss document (218) and marks
// exactly the summed entries.

#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/sysfilter.h"

#include <QPointer>
#include <QStringList>

class QRadioButton;
class QPushButton;
class QTimer;

class TF3235_2 : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    explicit TF3235_2(QWidget *owner = nullptr);

    // Remembers the list's dataset and opens the summary for its current entry's warehouse.
    void InitA(zarvo::Dataset *list);

    QRadioButton *chk1 = nullptr;   // 部分盤點
    QRadioButton *chk2 = nullptr;   // 全盤
    QPushButton *btn_refresh = nullptr;
    zarvo::ui::TDBGridEh *DBGridEh = nullptr;
    zarvo::Dataset *AdoQry_Main = nullptr;
    QTimer *gtime = nullptr;

    QString Warehouse() const { return m_warehouse; }
    QStringList SummedEntries() const { return m_entries; }
    // Retitles the three size groups from the current row (the timer's work).
    void RetitleSizes();

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    void btn_okClick() override;
    void OkHandling() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<zarvo::Dataset> m_list;
    QString m_warehouse;
    QStringList m_entries;
    QWidget *m_top = nullptr;
    bool m_close = false;
};

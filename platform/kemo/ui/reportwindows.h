#pragma once
// The report window bases, each report a thin window over them.
//
// TFrm_Report_Grouped: a detail report over the rows of the grouping procedure SYS_M (groupid
// 0 head, 1 detail, 2/3 totals, 4 grand total). Head rows shaded and bold, totals blue or red and
// bold, detail rows red when STOT is negative; Tab goes to the next head row (from the last rows
// back to the first); 500 ms after the row changes the size columns are titled from the row's
// size group (WL_ID); a double click on a detail row hands its T and NOID to OpenDocument.
//
// TFrm_Report_Summary: a summary whose columns come from the result: formatted by field name
// (centred, widths from the metadata, repeats shown once, sum footers, the size group "碼"
// hidden), the size columns titled from the current row's size group 500 ms after a move.
//
// Both: the filter's command becomes the query on OK (the size groups are read once), refresh,
// print, preview and export refuse with NoQueryText until a query was chosen, and preview shows
// the base's grid preview.

#include "baselist.h"

#include "platform/kemo/dataset.h"

#include <QHash>

class QTimer;

namespace zarvo::ui {

class TFrm_Report_Base : public TFrm_Base_Qry {
    Q_OBJECT
public:
    explicit TFrm_Report_Base(QWidget *parent = nullptr);

    void Act_LocateExecute() override;
    void Act_RefreshExecute() override;
    void Act_PrintExecute() override;
    void Act_PreviewExecute() override;
    void Act_ShowReportExecute() override;
    void Act_ExcelExecute() override;

    QString NoQueryText = QStringLiteral("您還沒選擇任何匯總參數,請按【F3】呼出匯總選項!");

    // All size groups (M_ID, M_NAME, M0..M9), read under the module key the first time.
    zarvo::Dataset *SizeGroups();
    QTimer *gtime = nullptr;
    // The size titles of the current row (the timer's work; also for tests).
    virtual void RetitleSizes() {}
    // Labels M0..M9 of size group `mId` ("" for unknown).
    QStringList SizeLabels(const QString &mId);

protected:
    void RefuseWithoutQuery();
    void AdoQry_MainAfterScroll() override;

private:
    zarvo::Dataset *m_sizeGroups = nullptr;
    bool m_sizesRead = false;
};

class TFrm_Report_Grouped : public TFrm_Report_Base {
    Q_OBJECT
public:
    explicit TFrm_Report_Grouped(QWidget *parent = nullptr);

    // The footers of BP14 sum the detail rows only (the total rows would count them again).
    bool GetData() override;

    // The next head row after `from` (-1: none).
    int NextHeadRow(int from) const;
    // The Tab key: the next head row, or the first row once the rows have run out.
    void GoNextGroup();
    void RetitleSizes() override;

protected:
    // The drill-down of a detail row; the base's opens nothing.
    virtual void OpenDocument(int type, const QString &noid);
    void DBGridEhDblClick() override;
    void DBGridEhGetCellParams(int row, const QString &field, QColor &background) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TFrm_Report_Summary : public TFrm_Report_Base {
    Q_OBJECT
public:
    explicit TFrm_Report_Summary(QWidget *parent = nullptr);

    // Column widths by metadata name (group_name, SHOW_WIDTH); a field takes the width of the
    // first name that begins with it.
    QVector<QPair<QString, int>> MetadataWidths;
    // Names centred, shown once where repeated, and summed in the footer.
    QStringList CentredNames{QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("顏色"),
                             QStringLiteral("單位")};
    QStringList RepeatNames{QStringLiteral("供應商"), QStringLiteral("款號"), QStringLiteral("品名"),
                            QStringLiteral("品牌"),   QStringLiteral("單位"), QStringLiteral("業務員"),
                            QStringLiteral("倉庫"),   QStringLiteral("部門"),
                            QStringLiteral("開單日期")};
    QStringList FooterNames{QStringLiteral("數量"), QStringLiteral("金額"),
                            QStringLiteral("尺碼|合計")};

    void FormatColumns();
    void RetitleSizes() override;

protected:
    void AdoQry_MainAfterOpen() override { FormatColumns(); }
};

} // namespace zarvo::ui

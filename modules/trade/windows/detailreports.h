#pragma once
// The purchase and sales detail reports (modules 203, 213): the filter builds the command of
// the grouping procedure SYS_M for one grouping button, the window shows its rows on the
// grouped report base and opens the source document read-only on a double click.

#include "tradereports.h"

#include "platform/kemo/ui/reportwindows.h"
#include "platform/linkpack/reportfilter.h"

#include <QPointer>

class QCheckBox;
class QSpinBox;

class TDetailReportFilter : public zarvo::linkpack::TReportFilter {
    Q_OBJECT
public:
    TDetailReportFilter(QWidget *owner, zarvo::trade::ReportSide side);

    void InitForm() override;
    void btn_group(int tag) override;
    // The choice the controls hold now.
    zarvo::trade::ReportChoice Choice() const;

    zarvo::trade::ReportSide Side;
    QCheckBox *BSCHK1_1 = nullptr;   // POS銷售 (213)
    QCheckBox *BSCHK1_2 = nullptr;   // 採購進貨 / 銷售開單
    QCheckBox *BSCHK1_3 = nullptr;   // 採購退貨 / 銷售退貨
    QSpinBox *DAY = nullptr;         // default days (JDAY in 213)

protected:
    void FormCreate() override;
};

class TF3203F : public TDetailReportFilter {
    Q_OBJECT
public:
    explicit TF3203F(QWidget *owner = nullptr)
        : TDetailReportFilter(owner, zarvo::trade::ReportSide::Purchase) {}
};

class TF3213F : public TDetailReportFilter {
    Q_OBJECT
public:
    explicit TF3213F(QWidget *owner = nullptr)
        : TDetailReportFilter(owner, zarvo::trade::ReportSide::Sales) {}
};

class TDetailReportWindow : public zarvo::ui::TFrm_Report_Grouped {
    Q_OBJECT
public:
    TDetailReportWindow(QWidget *owner, zarvo::trade::ReportSide side);

    void InitForm(const Trecord &record) override;
    TDetailReportFilter *FilterDialog() const { return m_filterDialog; }
    // The read-only window the last drill-down opened (nullptr when none).
    QWidget *LastOpened() const { return m_lastOpened; }

protected:
    void FormCreate() override;
    void OpenDocument(int type, const QString &noid) override;

private:
    zarvo::trade::ReportSide m_side;
    TDetailReportFilter *m_filterDialog = nullptr;
    QHash<int, QWidget *> m_entries;   // one read-only window per document type
    QPointer<QWidget> m_lastOpened;
};

class TF3203 : public TDetailReportWindow {
    Q_OBJECT
public:
    explicit TF3203(QWidget *owner = nullptr)
        : TDetailReportWindow(owner, zarvo::trade::ReportSide::Purchase) {}
};

class TF3213 : public TDetailReportWindow {
    Q_OBJECT
public:
    explicit TF3213(QWidget *owner = nullptr)
        : TDetailReportWindow(owner, zarvo::trade::ReportSide::Sales) {}
};

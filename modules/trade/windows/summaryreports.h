#pragma once
// The purchase and sales summaries (modules 204, 214): the filter selects the rows of the
// shipped grouping metadata for one grouping button (or the custom summary, purchase) and
// builds one SELECT ... GROUP BY over the chosen sources; the sales filter's OK lists the goods
// without any sale in the period. The window formats the columns by their names.

#include "tradereports.h"

#include "platform/kemo/ui/reportwindows.h"
#include "platform/linkpack/reportfilter.h"

class QCheckBox;
class QRadioButton;

class TSummaryReportFilter : public zarvo::linkpack::TReportFilter {
    Q_OBJECT
public:
    TSummaryReportFilter(QWidget *owner, zarvo::trade::ReportSide side);

    void InitForm() override;
    void btn_group(int tag) override;
    // Builds the batch for metadata letter `letter` ('*': the custom summary).
    void group(QChar letter);
    // The unsold goods of the period (sales).
    void ALLNO();
    void BSCHK3_1Click();
    zarvo::trade::ReportChoice Choice() const;
    zarvo::trade::SummaryPeriod ChosenPeriod() const;
    const QVector<zarvo::trade::GroupRow> &Metadata() const { return m_rows; }

    zarvo::trade::ReportSide Side;
    QCheckBox *BSCHK1_0 = nullptr;   // POS (214)
    QCheckBox *BSCHK1_1 = nullptr;   // 進貨 / 銷售
    QCheckBox *BSCHK1_2 = nullptr;   // 退貨
    QRadioButton *RB1 = nullptr, *RB2 = nullptr, *RB3 = nullptr, *RB4 = nullptr;
    QRadioButton *BSCHK3_1 = nullptr;   // 區分
    QRadioButton *BSCHK3_2 = nullptr;   // 不分

protected:
    void FormCreate() override;
    void btn_okClick() override;

private:
    QVector<zarvo::trade::GroupRow> m_rows;
};

class TF3204F : public TSummaryReportFilter {
    Q_OBJECT
public:
    explicit TF3204F(QWidget *owner = nullptr)
        : TSummaryReportFilter(owner, zarvo::trade::ReportSide::Purchase) {}
};

class TF3214F : public TSummaryReportFilter {
    Q_OBJECT
public:
    explicit TF3214F(QWidget *owner = nullptr)
        : TSummaryReportFilter(owner, zarvo::trade::ReportSide::Sales) {}
};

class TSummaryReportWindow : public zarvo::ui::TFrm_Report_Summary {
    Q_OBJECT
public:
    TSummaryReportWindow(QWidget *owner, zarvo::trade::ReportSide side);

    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    void Act_RefreshExecute() override;
    TSummaryReportFilter *FilterDialog() const { return m_filterDialog; }

private:
    zarvo::trade::ReportSide m_side;
    TSummaryReportFilter *m_filterDialog = nullptr;
};

class TF3204 : public TSummaryReportWindow {
    Q_OBJECT
public:
    explicit TF3204(QWidget *owner = nullptr)
        : TSummaryReportWindow(owner, zarvo::trade::ReportSide::Purchase) {}
};

class TF3214 : public TSummaryReportWindow {
    Q_OBJECT
public:
    explicit TF3214(QWidget *owner = nullptr)
        : TSummaryReportWindow(owner, zarvo::trade::ReportSide::Sales) {}
};

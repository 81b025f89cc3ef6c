#pragma once
// The annual purchase (263) and sales (273) reports: amounts by year label and month, pivoted by
// SYS_JX into the twelve month columns (seeded from the month rows of sys_GROUP 263, label
// "1920", removed after loading) and a total. The two differ only in their inner query, a row of
// a table; documents of any state, counted bills (V_D712), the user's warehouse scope.

#include "platform/kemo/reportsql.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/reportwindows.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

class QLabel;

namespace zarvo::trade {

// " (BDATE>='<start>' AND BDATE<'<end + 1>')" and the style equality.
QString annualCondition(const zarvo::report::ReportPeriod &period, const QString &style);
// The inner (label, month, amount) query of module 263 or 273, seed first.
QString annualInner(int module, const QString &condition, bool rightsInForce, const QString &userId);
QString annualCall(int module, const QString &condition, bool rightsInForce, const QString &userId);
// The label of the seed row.
inline const char *kAnnualSeed = "1920";

} // namespace zarvo::trade

class TAnnualReportFilter : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    TAnnualReportFilter(QWidget *owner, int module);
    void InitForm() override;
    void datechange();

    zarvo::ui::TLinkEdit *WL_ID = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    zarvo::linkpack::TVQ_LINK_K *kLookup = nullptr;

protected:
    void FormCreate() override;
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    int m_module;
};

class TF3263F : public TAnnualReportFilter {
    Q_OBJECT
public:
    explicit TF3263F(QWidget *owner = nullptr) : TAnnualReportFilter(owner, 263) {}
};
class TF3273F : public TAnnualReportFilter {
    Q_OBJECT
public:
    explicit TF3273F(QWidget *owner = nullptr) : TAnnualReportFilter(owner, 273) {}
};

class TAnnualReport : public zarvo::ui::TFrm_Report_Base {
    Q_OBJECT
public:
    TAnnualReport(QWidget *owner, int module);
    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    void Act_RefreshExecute() override;
    TAnnualReportFilter *FilterDialog() const { return m_filterDialog; }

protected:
    void AdoQry_MainAfterOpen() override;

private:
    void DropSeed();
    int m_module;
    TAnnualReportFilter *m_filterDialog = nullptr;
};

class TF3263 : public TAnnualReport {
    Q_OBJECT
public:
    explicit TF3263(QWidget *owner = nullptr) : TAnnualReport(owner, 263) {}
};
class TF3273 : public TAnnualReport {
    Q_OBJECT
public:
    explicit TF3273(QWidget *owner = nullptr) : TAnnualReport(owner, 273) {}
};

#pragma once
// The sales progress (283): per style the net quantity sold on each day of at most 61 days
// (sales, sales returns and bill lines of any state), pivoted by SYS_JD, beside the current stock
// and, for one warehouse, the last day goods of the style came in (receipts and transfer
// check-ins into it). Columns are placed by field name.

#include "platform/kemo/reportsql.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/reportwindows.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

class QCheckBox;
class QLabel;

namespace zarvo::trade {

// The dialog's condition on the heads M.
QString progressCondition(const zarvo::report::ReportPeriod &period, const QString &warehouse);
// "" when the range can run, else its refusal.
QString progressRefusal(const zarvo::report::ReportPeriod &period);
QString progressCall(const QString &condition, const QString &style, const QString &warehouse,
                     bool rightsInForce, const QString &userId);

} // namespace zarvo::trade

class TF3283F : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    explicit TF3283F(QWidget *owner = nullptr);
    void InitForm() override;
    void datechange();

    zarvo::ui::TLinkEdit *WL_ID = nullptr;
    zarvo::ui::TLinkEdit *CK_ID1 = nullptr;
    QLabel *CK_NAME = nullptr;
    QLabel *lbl_CK = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    QCheckBox *YS = nullptr;
    zarvo::linkpack::TVQ_LINK_K *kLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;

protected:
    void FormCreate() override;
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;
};

class TF3283 : public zarvo::ui::TFrm_Report_Base {
    Q_OBJECT
public:
    explicit TF3283(QWidget *owner = nullptr);
    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    TF3283F *FilterDialog() const { return m_filterDialog; }
    // The day columns of the last load, in order.
    QStringList DayFields() const { return m_days; }
    bool IsSunday(const QString &field) const;

protected:
    void AdoQry_MainAfterOpen() override;

private:
    TF3283F *m_filterDialog = nullptr;
    QStringList m_days;
};

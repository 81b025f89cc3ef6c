#pragma once
// The business analysis (282): one measure per day, week or month for each style, or for the
// members of several dimensions stacked in sections, pivoted by SYS_JD. No filter dialog: the
// choices sit in the window's head panel (kept in the INI file) and the query runs on refresh.
// Weeks start on Sunday and 1 January is in week 1 (datepart('wk', ...)).

#include "platform/kemo/reportsql.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/propstore.h"
#include "platform/kemo/ui/reportwindows.h"
#include "platform/kemo/ui/sysfilter.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace zarvo::trade {

enum class AnalysisPeriod { Day, Week, Month };

struct AnalysisChoice {
    zarvo::report::ReportPeriod period;
    AnalysisPeriod kind = AnalysisPeriod::Day;
    bool style = true;                   // K1: the others are ignored
    bool warehouse = true, brand = true, category = true, colour = true, salesperson = true;
    int measure = 0;                     // 0..12, the items of CB1
    bool rightsInForce = false;
    QString userId;
};

QStringList analysisMeasures();
QString analysisRefusal(const AnalysisChoice &choice);
QString analysisCall(const AnalysisChoice &choice);

} // namespace zarvo::trade

class TF3282 : public zarvo::ui::TFrm_Report_Base {
    Q_OBJECT
public:
    explicit TF3282(QWidget *owner = nullptr);
    ~TF3282() override;

    void InitForm(const Trecord &record) override;
    void Act_RefreshExecute() override;
    zarvo::trade::AnalysisChoice Choice() const;
    void EDATEChange();
    bool IsSunday(const QString &field) const;
    bool IsHeader(int row) const;

    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    QToolButton *btn_dateset = nullptr;
    QSpinBox *DateTag = nullptr;   // the preset last chosen (kept with the choices)
    QRadioButton *R1 = nullptr, *R2 = nullptr, *R3 = nullptr;
    QCheckBox *K1 = nullptr, *C1 = nullptr, *C2 = nullptr, *C3 = nullptr, *C4 = nullptr, *C5 = nullptr;
    QComboBox *CB1 = nullptr;
    QPushButton *BTN6 = nullptr;

protected:
    void FormCreate() override;
    void AdoQry_MainAfterOpen() override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<zarvo::ui::TPropStorage> m_store;
    zarvo::ui::TDatePresets *m_presets = nullptr;
    bool m_styleMode = true;
    bool m_daily = true;
};

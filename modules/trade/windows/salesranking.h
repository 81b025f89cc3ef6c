#pragma once
// The sales ranking (281): seven lists of one period side by side, row n holding the n-th entry of
// each (best-selling styles, slow movers in stock but unsold, warehouses, categories, colours,
// brands, members). One SELECT: the warehouse set, the period's approved sales and returns and/or
// counted bill lines, the stock per style and dimension, each list numbered by ROW_NUMBER() (ties
// by code), merged on the rank.

#include "platform/kemo/reportsql.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/reportwindows.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

class QCheckBox;
class QLabel;

namespace zarvo::trade {

struct RankingChoice {
    zarvo::report::ReportPeriod period;
    bool documents = true;    // 銷售單
    bool bills = true;        // POS銷售
    bool own = true;          // 本公司倉庫 (G1 = 0)
    bool agents = true;       // 分銷商倉庫 (G1 = 1)
    bool unsoldItems = true;  // also the warehouses, categories, colours and brands without sales
    QString warehouse;
    bool rightsInForce = false;
    QString userId;
};

QString rankingRefusal(const RankingChoice &choice);
QString rankingSql(const RankingChoice &choice);

} // namespace zarvo::trade

class TF3281F : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    explicit TF3281F(QWidget *owner = nullptr);
    void InitForm() override;
    zarvo::trade::RankingChoice Choice() const;
    void BDATEChange();

    QCheckBox *C1 = nullptr, *C2 = nullptr, *C3 = nullptr, *C4 = nullptr, *C5 = nullptr, *C6 = nullptr;
    QCheckBox *D1 = nullptr;
    QCheckBox *o1 = nullptr, *o2 = nullptr, *o3 = nullptr, *o4 = nullptr;
    zarvo::ui::TLinkEdit *CK_ID1 = nullptr;
    QLabel *CK_NAME = nullptr;
    QLabel *lbl_CK = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;

protected:
    void FormCreate() override;
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;
};

class TF3281 : public zarvo::ui::TFrm_Report_Base {
    Q_OBJECT
public:
    explicit TF3281(QWidget *owner = nullptr);
    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    TF3281F *FilterDialog() const { return m_filterDialog; }

protected:
    void FormCreate() override;

private:
    TF3281F *m_filterDialog = nullptr;
};

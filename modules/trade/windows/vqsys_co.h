#pragma once
// Module 901 "繫統設置": the company row of SYS_CO, the backup settings, the company parameter
// list (paramcodec.h) and the mobile column names and widths of SYS_WEB. The company row and
// the mobile names are read apart, so that the settings show and survive without SYS_WEB rows.

#include "platform/kemo/dataset.h"
#include "platform/kemo/paramcodec.h"
#include "platform/kemo/ui/basedialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zarvo::ui {
class TDBGridEh;
}

// The settings batch: SYS_CO (CK_MENOY 4, QTYLEN never), then the ten mobile names by
// field_show 1..10.
struct CompanySettings {
    QString co, fzr, tel, fax, addr, email, note, backPath;
    int backDay = 0, priceLen = 2, amountLen = 2, ckDate = 1;
    zarvo::SettingsParams params;
    std::array<QString, 10> mobileNames;
};
QString companySettingsBatch(const CompanySettings &s);
// One UPDATE a grid row: field_width and field_show by id.
QString mobileGridBatch(const zarvo::Dataset &rows);
// The mobile demo page: the host of ZARVO.DLL [SYS] WebDemoHost, "" while none is set.
QString mobileDemoUrl();

class Tvqsys_co : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit Tvqsys_co(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;

    // The controls' values as the save writes them, and back.
    CompanySettings Settings() const;
    void ShowSettings(const CompanySettings &s);

    QTabWidget *Tabs = nullptr;
    QWidget *TabCompany = nullptr, *TabBackup = nullptr, *TabGeneral = nullptr, *TabPos = nullptr,
            *TabBrand = nullptr, *TabMobile = nullptr, *TabMobileGrid = nullptr;
    QLineEdit *t1 = nullptr, *t2 = nullptr, *t3 = nullptr, *t4 = nullptr, *t5 = nullptr,
              *t6 = nullptr, *t7 = nullptr, *path = nullptr;
    QSpinBox *backday = nullptr, *PriceLen = nullptr, *AmountLen = nullptr, *QtyLen = nullptr,
             *ck_date = nullptr;
    QCheckBox *chkparam1 = nullptr, *chkparam2 = nullptr, *chkparam4 = nullptr,
              *chkparam5 = nullptr, *chkparam6 = nullptr, *chkparam7 = nullptr,
              *chkparam8 = nullptr, *chkparam9 = nullptr, *chkparam10 = nullptr,
              *chkparam12 = nullptr, *chkparam16 = nullptr, *chkparam18 = nullptr,
              *chkparam21 = nullptr, *chkparam28 = nullptr, *chkparam29 = nullptr;
    QSpinBox *chkparam3 = nullptr, *chkparam17 = nullptr, *chkparam19 = nullptr,
             *chkparam29_1 = nullptr, *VIPF = nullptr;
    std::array<QComboBox *, 4> cm = {};
    QRadioButton *chkparam20_1 = nullptr, *chkparam20_2 = nullptr, *chkparam20_3 = nullptr,
                 *chkparam11_1 = nullptr, *chkparam11_2 = nullptr, *gp31_1 = nullptr,
                 *gp31_2 = nullptr, *gp32_1 = nullptr, *gp32_2 = nullptr, *gp33_1 = nullptr,
                 *gp33_2 = nullptr;
    std::array<QCheckBox *, 4> gp34 = {};
    std::array<QLineEdit *, 10> M = {};   // M1 .. M9, MA
    QLabel *DemoLink = nullptr;
    zarvo::Dataset *MobileRows = nullptr;
    zarvo::ui::TDBGridEh *MobileGrid = nullptr;
    QPushButton *Button2 = nullptr;

    void bsSkinTabSheet6Enter();
    void Button2Click();

protected:
    void btn_okClick() override;

private:
    zarvo::SettingsParams m_loaded;   // hidden items keep what was read
    bool m_gridOpen = false;
};

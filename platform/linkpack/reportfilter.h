#pragma once
// TReportFilter: what the report filters share on the filter base: the date range BDATE/EDATE
// with its day count titDATE and the period presets, the data sources and settlement check
// boxes, the code edits KH_ID (partner), wl_id (style), YW_ID (salesperson) and CK_ID
// (warehouse) with their lookups (no warehouse lookup, edit disabled, for a user of one
// warehouse), and a row of grouping buttons; a grouping button runs btn_group with its tag.
// Escape closes a showing lookup first. The stored choices are the check boxes, radio buttons
// and spin boxes by object name.

#include "lookupdialogs.h"

#include "platform/kemo/reportsql.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/sysfilter.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zarvo::linkpack {

class TReportFilter : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    // partnerCode: lookup code of KH_ID (11030 suppliers, 11020 customers).
    TReportFilter(QWidget *owner, int partnerCode, const QString &partnerCaption,
                  const QString &salespersonCaption);

    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    zarvo::ui::TLinkEdit *KH_ID = nullptr;
    zarvo::ui::TLinkEdit *wl_id = nullptr;
    zarvo::ui::TLinkEdit *YW_ID = nullptr;
    zarvo::ui::TLinkEdit *CK_ID = nullptr;
    QLabel *lbl_CK = nullptr;
    QCheckBox *BSCHK2_1 = nullptr;   // cash
    QCheckBox *BSCHK2_2 = nullptr;   // on account / not cash
    TFrm_Sys_LINK_KH *khLookup = nullptr;
    TFrm_Sys_LINK_YW *ywLookup = nullptr;
    TVQ_LINK_K *kLookup = nullptr;
    TFrm_Sys_LINK_CK *ckLookup = nullptr;

    QCheckBox *AddSource(const char *name, const QString &text);
    QRadioButton *AddRadio(QWidget *box, const char *name, const QString &text);
    QPushButton *AddGroupButton(int tag, const QString &text);
    QPushButton *GroupButton(int tag) const;
    QGroupBox *SourceBox() const { return m_sources; }
    QGroupBox *OptionBox() const { return m_options; }
    QHBoxLayout *BoxRow() const { return m_boxRow; }   // sources, settlement, options

    // The grouping buttons' work (the window's tag); the dialog closes with OK when it passes.
    virtual void btn_group(int tag) = 0;
    // The day count of the dates; called whenever one changes.
    void BDATEChange();
    zarvo::report::ReportPeriod Period() const;
    // The date check of the framework, then start after end: message, focus, abort.
    void CheckDates();
    // Shows `refusal` (kind 5) and aborts when it is not empty.
    void Refuse(const QString &refusal);
    int PressedTag = 0;

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    QGroupBox *m_sources = nullptr;
    QGroupBox *m_options = nullptr;
    QHBoxLayout *m_groupButtons = nullptr;
    QHBoxLayout *m_boxRow = nullptr;
    QHash<int, QPushButton *> m_buttons;
    int m_partnerCode;
};

} // namespace zarvo::linkpack

#pragma once
// TF3217_1: the transfer entry (module 217): out warehouse CK_ID, in warehouse CK_ID_IN, the
// shipped quantities S0..S9 and, read-only, what the arrival check received (Y0..Y9, YTOT).
// TF3219_1 (the arrival check) stands on it.

#include "platform/linkpack/entrybodyc.h"
#include "platform/linkpack/lookupdialogs.h"

#include "platform/kemo/ui/edits.h"

class QLabel;

class TF3217_1 : public zarvo::linkpack::TFrm_Base_Entry_BodyC {
    Q_OBJECT
public:
    explicit TF3217_1(QWidget *owner = nullptr);

    void RefreshData() override;
    void AllCheck() override;
    void SaveData() override;
    void SaveHeadData() override;
    void OpenNoid(const QString &noid) override;
    void Act_QuitExecute() override;

    void Edit1Exit();

    zarvo::ui::TExtEdit *Edit1 = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TLinkEdit *CK_ID = nullptr;
    zarvo::ui::TLinkEdit *CK_ID_IN = nullptr;
    zarvo::ui::TExtEdit *STRPARAM1 = nullptr;
    zarvo::ui::TExtEdit *NOTE = nullptr;
    QLabel *CK_NAME = nullptr;
    QLabel *CK_NAME_IN = nullptr;
    QLabel *USER_NAME = nullptr;
    QLabel *EDATE = nullptr;
    QLabel *Y_WC = nullptr;       // the check-in difference
    QLabel *Y_NOTE_LABEL = nullptr;

    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckInLookup = nullptr;

    // The received total of the current line's Y0..Y9.
    static QString YField(int i) { return QStringLiteral("Y") + QString::number(i); }

protected:
    void FormCreate() override;
    void SetFloatText(const QString &field, const QString &text) override;
    void AddCalcFields(zarvo::ResultSet &lines) override;
    void AdoQry_MainCalcFields() override;
    void AdoQry_MainAfterScroll() override;
    // Line data changed: the out warehouse is locked once there is a line.
    virtual void DataSourceDataChange();
    // The head from the list row (every mode but "Add").
    void FillHeadFromRow();
    virtual QString HeadQuery() const;
    virtual QString OwnKey() const { return QStringLiteral("217"); }

private:
    bool m_ckOpen = true;
};

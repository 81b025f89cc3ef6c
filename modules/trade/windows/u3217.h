#pragma once
// TF3217: the transfer list (module 217). It owns the entry TF3217_1 and the filter TF3217F. A
// transfer that the receiving side has checked in is refused for modify and delete.

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/sysfilter.h"

class TF3217_1;
class TF3217F;

class TF3217 : public zarvo::ui::TFrm_Base_Entry_Head {
    Q_OBJECT
public:
    explicit TF3217(QWidget *owner = nullptr);

    void InitForm(const Trecord &record) override;
    void Act_ModifyExecute() override;
    void Act_DeleteExecute() override;

    TF3217_1 *Entry() const { return m_entry; }
    TF3217F *FilterDialog() const { return m_filterDialog; }

protected:
    void FormCreate() override;
    void DBGridEhGetCellParams(int row, const QString &field, QColor &background) override;
    void AdoQry_MainAfterOpen() override;

private:
    // Aborts with the message when the current transfer is checked in.
    void RefuseCheckedIn();

    TF3217_1 *m_entry = nullptr;
    TF3217F *m_filterDialog = nullptr;
};

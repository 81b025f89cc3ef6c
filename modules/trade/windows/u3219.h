#pragma once
// TF3219: the arrival check list (module 219): approved transfers, the unreceived tinted. It
// owns the check-in entry TF3219_1 and the filter TF3219F; it creates and deletes nothing.

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/sysfilter.h"

class TF3219_1;
class TF3219F;

class TF3219 : public zarvo::ui::TFrm_Base_Entry_Head {
    Q_OBJECT
public:
    explicit TF3219(QWidget *owner = nullptr);

    void InitForm(const Trecord &record) override;
    // "收貨確認": opens the check-in as "點收" does.
    void Act_CheckExecute() override { Act_ModifyExecute(); }

    TF3219_1 *Entry() const { return m_entry; }
    TF3219F *FilterDialog() const { return m_filterDialog; }

protected:
    void FormCreate() override;
    void DBGridEhGetCellParams(int row, const QString &field, QColor &background) override;
    void AdoQry_MainAfterOpen() override;

private:
    TF3219_1 *m_entry = nullptr;
    TF3219F *m_filterDialog = nullptr;
};

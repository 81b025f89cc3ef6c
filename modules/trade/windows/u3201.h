#pragma once
// TF3201: the purchase receipt list (module 201). It owns the entry TF3201_1 and the filter
// TF3201F; approval and deletion are the document list's own actions.

// baselist.h holds QPointers to these two: they must be complete here.
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/sysfilter.h"

class TF3201_1;
class TF3201F;

class TF3201 : public zarvo::ui::TFrm_Base_Entry_Head {
    Q_OBJECT
public:
    explicit TF3201(QWidget *owner = nullptr);

    void InitForm(const Trecord &record) override;

    TF3201_1 *Entry() const { return m_entry; }
    TF3201F *FilterDialog() const { return m_filterDialog; }

protected:
    void FormCreate() override;
    void DBGridEhGetCellParams(int row, const QString &field, QColor &background) override;

private:
    TF3201_1 *m_entry = nullptr;
    TF3201F *m_filterDialog = nullptr;
};

#pragma once
// Module 719, the point-of-sale bills: the list TF3719 (delete only; the viewer TF3719_1 shows a
// bill) and its filter TF3719F (dates, warehouse, bill numbers).

#include "modules/retail/bills/tf3719_1.h"

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

class QLabel;

class TF3719F : public zarvo::ui::TFrm_Sys_Filter
{
    Q_OBJECT
public:
    explicit TF3719F(QWidget *owner = nullptr);
    void InitForm() override;

    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    zarvo::ui::TLinkEdit *CK_ID = nullptr;
    QLabel *lbl_CK = nullptr;
    zarvo::ui::TExtEdit *Edit1 = nullptr; // bill number from
    zarvo::ui::TExtEdit *Edit2 = nullptr; // bill number to
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;

    void EDATEChange();

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;
    void btn_okClick() override;
};

class TF3719 : public zarvo::ui::TFrm_Base_Entry_Head
{
    Q_OBJECT
public:
    explicit TF3719(QWidget *owner = nullptr);
    void InitForm(const Trecord &record) override;
    // Chooses the delete template of the current bill (top-up, member's bill, other) and runs it.
    void Act_DeleteExecute() override;

    TF3719_1 *Viewer() const { return m_viewer; }
    TF3719F *FilterDialog() const { return m_filterDialog; }

protected:
    void FormCreate() override;

private:
    TF3719_1 *m_viewer = nullptr;
    TF3719F *m_filterDialog = nullptr;
};

/*
 * Declares one shared entry and one shared list, plus thin subclasses that choose the kind. The
 * list creates its entry and filter through two virtual factories during InitForm, so Entry() and
 * FilterDialog() give null before that. Entry and list each hold their kind by reference and
 * branch on its flags.
 */
#pragma once
// The stocktake gain/loss document (218: TF3218, TF3218_1, filter TF3218F) and the count entry
// (235: TF3235, TF3235_1, filter TF3235F with the summary TF3235_2). The twins share one list
// and one entry, told apart by their StocktakeKind.

#include "stocktakesql.h"

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/entrybodyc.h"
#include "platform/linkpack/lookupdialogs.h"

#include "platform/kemo/ui/edits.h"

class QLabel;
class TStockDocFilter;

// The overrides extend the base editor's steps and call the base version as well, so a new step
// here should do the same.
class TStocktakeEntry : public zarvo::linkpack::TFrm_Base_Entry_BodyC {
    Q_OBJECT
public:
    TStocktakeEntry(const zarvo::trade::StocktakeKind &kind, QWidget *owner);

    void RefreshData() override;
    void AllCheck() override;
    void SaveData() override;
    void SaveHeadData() override;
    void Act_QuitExecute() override;
    void Edit1Exit();

    const zarvo::trade::StocktakeKind &Kind() const { return m_kind; }

    // Created in the constructor, unlike ckLookup, which FormCreate makes.
    zarvo::ui::TExtEdit *Edit1 = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TLinkEdit *CK_ID = nullptr;
    zarvo::ui::TExtEdit *STRPARAM1 = nullptr;
    zarvo::ui::TExtEdit *NOTE = nullptr;
    QLabel *CK_NAME = nullptr;
    QLabel *EDATE = nullptr;
    QLabel *USER_NAME = nullptr;
    QLabel *Hint = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;

protected:
    void FormCreate() override;
    void DataSourceDataChange();

private:
    // A reference, not a copy: the kind object must outlive the window. The same holds for the
    // list's m_kind.
    const zarvo::trade::StocktakeKind &m_kind;
};

// Differs from the count entry by OpenNoid, which loads a single document by its number.
class TF3218_1 : public TStocktakeEntry {
    Q_OBJECT
public:
    explicit TF3218_1(QWidget *owner = nullptr);
    void OpenNoid(const QString &noid) override;
};

class TF3235_1 : public TStocktakeEntry {
    Q_OBJECT
public:
    explicit TF3235_1(QWidget *owner = nullptr);
};

// Shared list; a subclass supplies the kind and the two factories.
class TStocktakeList : public zarvo::ui::TFrm_Base_Entry_Head {
    Q_OBJECT
public:
    TStocktakeList(const zarvo::trade::StocktakeKind &kind, QWidget *owner);

    void InitForm(const Trecord &record) override;
    TStocktakeEntry *Entry() const { return m_entry; }
    TStockDocFilter *FilterDialog() const { return m_filterDialog; }

protected:
    void FormCreate() override;
    void DBGridEhGetCellParams(int row, const QString &field, QColor &background) override;
    // Called once per InitForm, after the list parameters are set. The result is used at once, so
    // it must not be null.
    virtual TStocktakeEntry *CreateEntry() = 0;
    virtual TStockDocFilter *CreateFilter() = 0;

private:
    const zarvo::trade::StocktakeKind &m_kind;
    // Both pointers are set by InitForm.
    TStocktakeEntry *m_entry = nullptr;
    TStockDocFilter *m_filterDialog = nullptr;
};

class TF3218 : public TStocktakeList {
    Q_OBJECT
public:
    explicit TF3218(QWidget *owner = nullptr);

protected:
    TStocktakeEntry *CreateEntry() override;
    TStockDocFilter *CreateFilter() override;
};

class TF3235 : public TStocktakeList {
    Q_OBJECT
public:
    explicit TF3235(QWidget *owner = nullptr);
    // Adds the summary action and then runs the shared InitForm.
    void InitForm(const Trecord &record) override;
    // "匯總" (F12): the count summary of the current entry's warehouse.
    void Acti_totExecute();

protected:
    TStocktakeEntry *CreateEntry() override;
    TStockDocFilter *CreateFilter() override;
};

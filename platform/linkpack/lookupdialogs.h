#pragma once
// The lookup dialogs of the lookup package. Each is created by a window (owner), attached to
// one code edit with init(...), opened by the edit's ellipsis button (or F2) and by
// ShowLookup(search). Typing in its search line filters by code, name or pinyin; Enter or a
// double click writes the chosen code into the edit and the name into the edit's NameLabel,
// sets the edit's Tag to 1 and closes; Escape closes. isShowing()/CloseLookup() let the
// windows close a showing lookup first on Escape or quit.
// The table comes from the edit's lookup code (CheckParam1, see lookupcodes.h); an edit
// without one gets the lookup's default code.

#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/edits.h"

#include <QDialog>
#include <QPointer>

#include <initializer_list>

class QLineEdit;

class QKeyEvent;

namespace zarvo::ui {
class TDBGridEh;
}

namespace zarvo::linkpack {

class TFrm_Sys_LINK : public QDialog, public zarvo::ui::TLinkLookup {
    Q_OBJECT
public:
    TFrm_Sys_LINK(QWidget *owner, int defaultCode);
    ~TFrm_Sys_LINK() override;

    // Attaches the lookup to `edit`; `filter` is an extra SQL condition ("" none).
    void init(zarvo::ui::TLinkEdit *edit, const QString &filter = {});

    void ShowLookup(const QString &search) override;
    bool isShowing() const override { return isVisible(); }
    void CloseLookup() override { hide(); }

    // Rows now offered (CODE, NAME) and the choice of one of them (also for tests).
    zarvo::Dataset *Rows() const { return m_rows; }
    bool Choose(int row);
    zarvo::ui::TLinkEdit *Edit() const { return m_edit; }
    int LookupCodeValue() const;
    void SetModuleKey(const QString &key) { m_key = key; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool Reload(const QString &search);

private:
    int m_default;
    QString m_filter;
    QString m_key;
    QPointer<zarvo::ui::TLinkEdit> m_edit;
    QLineEdit *m_search = nullptr;
    zarvo::ui::TDBGridEh *m_grid = nullptr;
    zarvo::Dataset *m_rows = nullptr;
};

// Warehouses (D1007; 10071 write right, 10072 any right, 1007 all).
class TFrm_Sys_LINK_CK : public TFrm_Sys_LINK {
    Q_OBJECT
public:
    explicit TFrm_Sys_LINK_CK(QWidget *owner) : TFrm_Sys_LINK(owner, 1007) {}
    using TFrm_Sys_LINK::init;
    // (dataset, edit name, field, module key, "", ""): the edit is found by name in the owner.
    void init(zarvo::Dataset *dataset, const QString &editName, const QString &field,
              const QString &key, const QString &s1 = {}, const QString &s2 = {});
};

// Customers (lookup codes 1102, 11020) or suppliers (1103, 11030), by the edit's code.
class TFrm_Sys_LINK_KH : public TFrm_Sys_LINK {
    Q_OBJECT
public:
    explicit TFrm_Sys_LINK_KH(QWidget *owner) : TFrm_Sys_LINK(owner, 1103) {}
    // entryMode: opened from a document entry (true) or a filter (false).
    void init(zarvo::ui::TLinkEdit *edit, const QString &filter, bool entryMode);
    bool EntryMode = false;
};

// A lookup that only needs its default code.
template <int Code>
class TSimpleLink : public TFrm_Sys_LINK {
public:
    explicit TSimpleLink(QWidget *owner) : TFrm_Sys_LINK(owner, Code) {}
};

using TFrm_Sys_LINK_JY = TSimpleLink<1010>;     // settlement accounts D1010
using TFrm_Sys_LINK_SEND = TSimpleLink<1011>;   // delivery methods D1011
using TFrm_Sys_LINK_YW = TSimpleLink<1101>;     // staff D1101
using TFrm_Sys_LINK_US = TSimpleLink<9001>;     // users SYS_USER
using TFrm_Sys_LINK_ZD = TSimpleLink<701>;      // terminals D701
using TFrm_Sys_LINK_CL = TSimpleLink<1004>;     // categories D1004
using TVQ_LINK_PP = TSimpleLink<10009>;         // brands D1009
using TVQ_LINK_K = TSimpleLink<1800>;           // styles D1800

// Escape closes the first of the lookups that is showing and is taken; false for any other key
// or when none is showing.
bool CloseShowingLookup(QKeyEvent *event, std::initializer_list<TFrm_Sys_LINK *> lookups);

} // namespace zarvo::linkpack

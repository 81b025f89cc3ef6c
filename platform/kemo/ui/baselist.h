#pragma once
// The list bases: TFrm_Base_Outer (flat list with an editor), TFrm_Base_Entry_Head (document
// list: approval, deletion, data scope), TFrm_Base_Qry (query report) and TFrm_Base_Inner
// (grid edited in place), on one shared base TFrm_Base_List: a tool bar of actions, the
// caption line above the grid, the grid over the list dataset AdoQry_Main, a count label.
//
// Opening (the window's InitForm): call the inherited InitForm(record) first (module key,
// user strings, rights), set the body parameters (SetBodyParam or SetBP), create the editor
// (SetEditor) and the filter (SetFilter, then its InitForm), and last run Act_LocateExecute:
// with a filter it shows the filter and loads with its condition; without one it loads at once.
// The load: BP1 with a WHERE of the filter's condition, BP6 (fixed condition), BP7 (extra
// condition) and, in document lists, the data scope of the rights; ordered by BP9 when BP1
// has no ORDER BY.
// Client-side order: a click on a column title sorts the list (the grid's title sort is on);
// a reload (GetData) keeps that order, the locate action clears it.

#include "baseeditor.h"
#include "baseform.h"
#include "grid.h"
#include "sortorder.h"
#include "sysfilter.h"

#include "platform/kemo/dataset.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolBar;
class QVBoxLayout;

namespace zarvo::ui {

class TFrm_Base_List : public QWidget, public TKemoWindow {
    Q_OBJECT
public:
    explicit TFrm_Base_List(QWidget *parent = nullptr);
    ~TFrm_Base_List() override;

    virtual void InitForm(const Trecord &record);
    void EnsureFormCreated();

    // The list dataset (the window may hand its own before InitForm).
    zarvo::Dataset *AdoQry_Main() const { return m_main; }
    void SetMainData(zarvo::Dataset *dataset);
    TDBGridEh *DBGridEh() const { return m_grid; }
    QToolBar *ToolBar() const { return m_toolBar; }
    QLabel *CaptionLabel() const { return m_captionLabel; }
    QLabel *CountLabel() const { return m_countLabel; }
    QVBoxLayout *MainLayout() const { return m_layout; }

    void SetFilter(TFrm_Sys_Filter *filter) { m_filter = filter; }
    TFrm_Sys_Filter *Filter() const { return m_filter; }

    // Loads the list; false when the read failed (the data call has shown why).
    virtual bool GetData();
    // The text GetData runs (with the conditions), and the last one it ran.
    virtual QString ListSql() const;
    QString CurrentSql() const { return m_lastSql; }
    QString FilterCondition() const { return m_condition; }
    void SetFilterCondition(const QString &condition) { m_condition = condition; }
    void SetCaptionLine(const QString &caption);
    QString CaptionLine() const;
    bool Busy() const { return m_busy; }

    // The two numbers of OpenSqlPage: page size (0 = all rows) and page.
    int PageSize = 0;
    int PageNumber = 0;
    // A paged list (PageSize > 0) reads the next page of the last load and appends it when the
    // grid is scrolled to its end; false when no further rows came.
    bool GetNextPage();
    bool HasMorePages() const { return m_morePages; }
    // Title of prints and exports (default: the window title).
    QString PrintTitle;

    virtual void Act_LocateExecute();
    virtual void Act_RefreshExecute();
    virtual void Act_PrintExecute();
    virtual void Act_PreviewExecute();
    virtual void Act_ExcelExecute();
    virtual void Act_QuitExecute();

protected:
    virtual void FormCreate() {}
    virtual void FormKeyDown(QKeyEvent *event);
    virtual void AdoQry_MainAfterOpen() {}
    virtual void AdoQry_MainAfterScroll() {}
    virtual void DBGridEhGetCellParams(int row, const QString &field, QColor &background);
    virtual void DBGridEhDblClick() {}
    virtual void DBGridEhEnter() { DBGridEhDblClick(); }
    // Conditions that every load adds (document lists: the data scope).
    virtual QStringList FixedConditions() const;

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ShowCount();

    QVBoxLayout *m_layout = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_captionLabel = nullptr;
    QLabel *m_countLabel = nullptr;
    TDBGridEh *m_grid = nullptr;
    zarvo::Dataset *m_ownMain = nullptr;
    QPointer<zarvo::Dataset> m_main;
    QPointer<TFrm_Sys_Filter> m_filter;
    QString m_condition;
    QString m_lastSql;
    bool m_busy = false;
    bool m_created = false;
    bool m_morePages = false;
    int m_pageRead = 0;
};

class TFrm_Base_Outer : public TFrm_Base_List {
    Q_OBJECT
public:
    explicit TFrm_Base_Outer(QWidget *parent = nullptr);

    void SetEditor(TFrm_Base_Editor *editor) { m_editor = editor; }
    TFrm_Base_Editor *Editor() const { return m_editor; }

    // Opens the editor: InitForm(mode, AdoQry_Main) and shows it modally. Modes other than
    // "Add" need a current row.
    virtual void OpenEditor(const QString &mode);

    virtual void Act_AddExecute() { OpenEditor(ModeAdd); }
    virtual void Act_CopyAddExecute() { OpenEditor(ModeCopyAdd); }
    virtual void Act_ModifyExecute() { OpenEditor(ModeEdit); }
    virtual void Act_ViewExecute() { OpenEditor(ModeReadOnly); }
    // Runs BP3 with the current row's key (BP4) as a quoted literal, after a yes/no question;
    // on "Y" the row leaves the list.
    virtual void Act_DeleteExecute();
    virtual void Act_OtherExecute() {}

protected:
    // The batch Act_DeleteExecute sends for `key`: BP3 with the key filled in.
    virtual QString DeleteBatch(const QString &key) const;
    void DBGridEhDblClick() override;
    // The key of the current row (BP4's column).
    QString CurrentKey() const;

private:
    QPointer<TFrm_Base_Editor> m_editor;
};

class TFrm_Base_Entry_Head : public TFrm_Base_Outer {
    Q_OBJECT
public:
    explicit TFrm_Base_Entry_Head(QWidget *parent = nullptr);

    // Head table of approval; default: the table of BP3's delete statement.
    void SetHeadTable(const QString &table) { m_headTable = table; }
    QString HeadTable() const;

    // Approval of the current document (G_SK): T := 1, SK := the user's name, SDATE := now,
    // for a document not yet approved; the list row follows on "Y".
    virtual void Act_CheckExecute();

    // The closed stock period (periodguard.h). `refuseInList`: modify and delete refuse a
    // document dated (`dateField`) before the open period; `guardBatch`: the delete batch starts
    // with the server-side guard on the head table.
    void SetPeriodGuard(bool refuseInList, bool guardBatch,
                        const QString &dateField = QStringLiteral("BDATE"));
    // Shows the refusal and aborts when the current document lies in a closed period.
    void RefuseClosedPeriod() const;
    void Act_ModifyExecute() override;
    void Act_DeleteExecute() override;

protected:
    QStringList FixedConditions() const override;
    QString DeleteBatch(const QString &key) const override;

private:
    QString m_headTable;
    QString m_periodDateField;
    bool m_periodRefuse = false;
    bool m_periodBatch = false;
};

// The report's print window: a report hands it, through SetUserParam, its print key (the
// module key followed by a layout digit), "Q" and its user parameters 3 to 6, then prints
// through the base. The print shows what the grid shows (the report sets the grid's columns
// for the layout), so the strings are only kept for the print; Key() is the first.
class TPrintWindow {
public:
    void SetUserParam(const QString &p1, const QString &p2 = {}, const QString &p3 = {},
                      const QString &p4 = {}, const QString &p5 = {}, const QString &p6 = {})
    {
        m_user = {p1, p2, p3, p4, p5, p6};
    }
    QString UserParam(int n) const { return n >= 1 && n <= 6 ? m_user[n - 1] : QString(); }
    QString Key() const { return m_user[0]; }

private:
    std::array<QString, 6> m_user;
};

class TFrm_Base_Qry : public TFrm_Base_List {
    Q_OBJECT
public:
    explicit TFrm_Base_Qry(QWidget *parent = nullptr);

    // Runs BP1 as it stands (reports hand over whole statements); refused while no query
    // has been chosen. Footer sums under the fields of BP14.
    bool GetData() override;
    QString ListSql() const override;
    // Shows the filter; on OK the filter's condition becomes the query (BP1) and its caption
    // the caption line; BP7 is cleared; then GetData.
    void Act_LocateExecute() override;
    void Act_RefreshExecute() override;
    void Act_PrintExecute() override;
    void Act_PreviewExecute() override;
    virtual void Act_ShowReportExecute();
    // The sort: hands the sort dialog the grid and BP9; on OK sorts the rows by its order
    // (no fields chosen: the order is forgotten). Action "Act_Order".
    virtual void Act_OrderExecute();
    // The sort dialog (the base's own unless the window hands one).
    TFrm_Sys_SortOrder *SortDialog();
    void SetSortDialog(TFrm_Sys_SortOrder *dialog) { m_sortDialog = dialog; }
    TPrintWindow *PrintWindow() { return &m_printWindow; }

    bool QueryChosen() const { return !BP(1).trimmed().isEmpty(); }

protected:
    void RequireQuery() const;

private:
    QPointer<TFrm_Sys_SortOrder> m_sortDialog;
    TPrintWindow m_printWindow;
};

class TFrm_Base_Inner : public TFrm_Base_List {
    Q_OBJECT
public:
    explicit TFrm_Base_Inner(QWidget *parent = nullptr);
    // The window's save (ApplyUpdate of the change log); the base's own is empty.
    virtual void SaveData() {}
    virtual void Act_SaveExecute() { SaveData(); }
};

} // namespace zarvo::ui

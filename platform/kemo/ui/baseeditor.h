#pragma once
// The editor cycle shared by the detail editor, the tree editor and the document bodies.
//
// Opening: the list calls InitForm(mode, list dataset) (mode "Add", "CopyAdd", "Edit",
// "ReadOnly"); the base sets FillFlag to 1 and calls RefreshData. The window's RefreshData
// fills the controls (from ListData()'s current row unless "Add"), names the first-focus
// control (SetFirstFocus) and the locked controls (SetLockList, "Edit" only), then calls the
// inherited RefreshData, which applies the locks ("ReadOnly": every control), sets the focus
// and clears FillFlag.
// OK: CheckAll (the checks of the edits), AllCheck, SaveData, SaveHeadData, then close. A
// silent abort anywhere keeps the editor open. SaveData sends its batch with ExecSave, which
// goes on only when the answer is "Y" (ExecSql has shown the refusal otherwise); the saved
// values are written back into the list only then.

#include "basedialog.h"

#include "platform/kemo/dataset.h"

#include <QPointer>

namespace zarvo::ui {

class TLinkEdit;
class TDateEdit;

class TFrm_Base_Editor : public TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TFrm_Base_Editor(QWidget *parent = nullptr);

    virtual void InitForm(const QString &mode, zarvo::Dataset *listData);
    using TFrm_Base_Dialog::InitForm;

    QString Mode() const { return m_mode; }
    void SetMode(const QString &mode) { m_mode = mode; }
    zarvo::Dataset *ListData() const { return m_listData; }
    void SetListData(zarvo::Dataset *listData) { m_listData = listData; }
    bool IsReadOnlyMode() const { return m_mode == ModeReadOnly; }

    int FillFlag = 0;   // 1 while the editor is being filled

    void SetFirstFocus(QWidget *widget) { m_firstFocus = widget; }
    QWidget *FirstFocus() const { return m_firstFocus; }
    // Control names, comma-separated, compared without regard to case.
    void SetLockList(const QString &names) { m_lockList = names; }
    QString LockList() const { return m_lockList; }
    bool IsLocked(const QWidget *widget) const;

    // The answer of the last ExecSave ("" before one).
    QString SaveAnswer() const { return m_saveAnswer; }

    // Base checks (message, focus, abort).
    void CheckAll();
    void CheckBlank(QWidget *edit);
    void CheckId(TLinkEdit *edit);
    void CheckDateCk(TDateEdit *edit);   // a date, within the open stock period when G_CHECKDATE
    void CheckFloat(QWidget *edit);      // a number other than 0
    void CheckFloatCanZero(QWidget *edit);

    // Field checks bound to controls by name; CheckAll runs them with the edits' own checks.
    enum class CheckKind { Blank, Date, DateCk, Float, FloatCanZero };
    void BindCheck(QWidget *widget, CheckKind kind);

    virtual void RefreshData();
    virtual void AllCheck() {}
    virtual void SaveData() {}
    virtual void SaveHeadData() {}

protected:
    // ExecSql(module key, docNo, mode, batch, $FFFF, False, True, False, True); aborts silently
    // unless the answer is "Y".
    QString ExecSave(const QString &docNo, const QString &batch);
    void OkHandling() override;
    // Controls that the lock list and "ReadOnly" act on: edits, combo boxes, check boxes ...
    void ApplyLocks();
    // After SaveHeadData: posts a list row that SaveHeadData left open.
    virtual void FinishSave();

private:
    QString m_mode;
    QPointer<zarvo::Dataset> m_listData;
    QPointer<QWidget> m_firstFocus;
    QString m_lockList;
    QString m_saveAnswer;
    QList<QPair<QPointer<QWidget>, CheckKind>> m_bound;
    QList<QPointer<QWidget>> m_lockedByBase;
};

// TFrm_Base_Detail: the flat editor of a master-data list. SaveData ends with the write-back:
// OpenListRow() (a new row in "Add" and "CopyAdd", the current row in "Edit"), set the fields,
// PostListRow().
class TFrm_Base_Detail : public TFrm_Base_Editor {
    Q_OBJECT
public:
    explicit TFrm_Base_Detail(QWidget *parent = nullptr) : TFrm_Base_Editor(parent) {}

protected:
    void OpenListRow();
    void PostListRow();
};

} // namespace zarvo::ui

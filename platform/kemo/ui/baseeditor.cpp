/*
 * Runs the cycle of an editor window: InitForm stores the mode and the list dataset and calls
 * RefreshData to lock controls and set the focus; OkHandling checks, saves and closes. m_lockList,
 * m_lockedByBase and m_saveAnswer carry state between these steps. A failed check or a refused
 * save leaves through abortAction, so the steps after it, accept among them, don't run.
 * TFrm_Base_Detail adds the pair that opens and posts the list row around the write-back.
 */
#include "baseeditor.h"

#include "edits.h"
#include "guard.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/decimal.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace zarvo::ui {

namespace {

// Push buttons are left out, so OK and Cancel are not locked; other buttons, such as check boxes
// and radio buttons, are.
bool lockable(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || (qobject_cast<const QAbstractButton *>(w) && !qobject_cast<const QPushButton *>(w));
}

// Text and spin controls turn read-only, so their text can still be selected and copied; combo
// boxes and buttons have no such state here and are disabled.
void setLocked(QWidget *w, bool locked)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setReadOnly(locked);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setReadOnly(locked);
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->setReadOnly(locked);
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        s->setReadOnly(locked);
    else
        w->setEnabled(!locked);
    // Read-only stops typing but leaves a link edit's actions working, so they are switched
    // separately.
    if (auto *link = qobject_cast<TLinkEdit *>(w)) {
        for (QAction *a : link->actions())
            a->setEnabled(!locked);
    }
}

// Thousands commas are dropped first: "1,234.5" reads as 1234.5. Empty text gives ok false.
double numberOf(QWidget *edit, bool *ok)
{
    QString t = widgetText(edit).trimmed();
    t.remove(QLatin1Char(','));
    // "nan" and "inf" read as doubles; only what the decimal reading takes is a number.
    zarvo::Decimal checked;
    const double v = t.toDouble(ok);
    *ok = *ok && zarvo::Decimal::parse(t, &checked);
    return v;
}

} // namespace

TFrm_Base_Editor::TFrm_Base_Editor(QWidget *parent) : TFrm_Base_Dialog(parent) {}

void TFrm_Base_Editor::InitForm(const QString &mode, zarvo::Dataset *listData)
{
    EnsureFormCreated();
    m_mode = mode;
    m_listData = listData;
    m_saveAnswer.clear();
    // A lock list from an earlier opening must not carry over; RefreshData names the controls
    // anew.
    m_lockList.clear();
    FillFlag = 1;
    const TExitCheckPause pause;
    RefreshData();
}

bool TFrm_Base_Editor::IsLocked(const QWidget *widget) const
{
    for (const auto &w : m_lockedByBase) {
        if (w == widget)
            return true;
    }
    return false;
}

// Undoes the locks of the previous run before it sets new ones, so an editor reused in another
// mode starts unlocked. m_lockedByBase holds guarded pointers, and controls deleted meanwhile are
// skipped as null.
void TFrm_Base_Editor::ApplyLocks()
{
    for (const auto &w : m_lockedByBase) {
        if (w)
            setLocked(w, false);
    }
    m_lockedByBase.clear();
    const QStringList names = m_lockList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto children = findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!lockable(w) || w->objectName().isEmpty())
            continue;
        bool lock = IsReadOnlyMode();
        for (const QString &n : names) {
            if (n.trimmed().compare(w->objectName(), Qt::CaseInsensitive) == 0)
                lock = true;
        }
        if (lock) {
            setLocked(w, true);
            m_lockedByBase << w;
        }
    }
    btn_ok->setVisible(!IsReadOnlyMode());
    btn_ok->setEnabled(!IsReadOnlyMode());
}

void TFrm_Base_Editor::RefreshData()
{
    ApplyLocks();
    // The focus comes after the locks, because a control they disabled can't take it.
    if (m_firstFocus && m_firstFocus->isEnabled())
        m_firstFocus->setFocus(Qt::OtherFocusReason);
    FillFlag = 0;
}

void TFrm_Base_Editor::BindCheck(QWidget *widget, CheckKind kind)
{
    m_bound.append({widget, kind});
}

void TFrm_Base_Editor::CheckAll()
{
    const auto edits = Panel()->findChildren<TZarvoEdit *>();
    for (TZarvoEdit *e : edits) {
        if (e->isEnabled() && !e->isReadOnly() && e->isVisibleTo(this))
            e->RunOwnChecks();
    }
    // Deleted, disabled and hidden controls are skipped, but a read-only one is still checked,
    // unlike in the loop above. isVisibleTo asks about visibility within the dialog, so it also
    // works before the dialog is shown.
    for (const auto &b : m_bound) {
        QWidget *w = b.first;
        if (!w || !w->isEnabled() || !w->isVisibleTo(this))
            continue;
        switch (b.second) {
        case CheckKind::Blank: CheckBlank(w); break;
        case CheckKind::Date: ::CheckDate(w); break;
        case CheckKind::DateCk:
            if (auto *d = qobject_cast<TDateEdit *>(w))
                CheckDateCk(d);
            else
                ::CheckDate(w);
            break;
        case CheckKind::Float: CheckFloat(w); break;
        case CheckKind::FloatCanZero: CheckFloatCanZero(w); break;
        }
    }
}

void TFrm_Base_Editor::CheckBlank(QWidget *edit)
{
    ::CheckBlank(edit);
}

void TFrm_Base_Editor::CheckId(TLinkEdit *edit)
{
    edit->RunOwnChecks();
}

void TFrm_Base_Editor::CheckDateCk(TDateEdit *edit)
{
    ::CheckDate(edit);
    if (!G_CHECKDATE() || !G_JTdate().isValid())
        return;
    const QDate d = edit->Date();
    // The period is one month from G_JTdate: 2024-03-01 gives 2024-03-31 as its last day, and both
    // ends are allowed.
    const QDate first = G_JTdate();
    const QDate last = first.addMonths(1).addDays(-1);
    if (d < first || d > last) {
        DISPINFO(QStringLiteral("開單日期不在進銷存期間內!(") + first.toString(Qt::ISODate)
                     + QStringLiteral(" 至 ") + last.toString(Qt::ISODate) + QLatin1Char(')'),
                 5);
        edit->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

void TFrm_Base_Editor::CheckFloat(QWidget *edit)
{
    bool ok = false;
    const double v = numberOf(edit, &ok);
    if (!ok || v == 0) {
        DISPINFO(widgetCaption(edit) + QStringLiteral("請輸入不為0的數字!"), 5);
        edit->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

void TFrm_Base_Editor::CheckFloatCanZero(QWidget *edit)
{
    bool ok = false;
    numberOf(edit, &ok);
    if (!ok) {
        DISPINFO(widgetCaption(edit) + QStringLiteral("請輸入數字!"), 5);
        edit->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

QString TFrm_Base_Editor::ExecSave(const QString &docNo, const QString &batch)
{
    // The answer is stored before the abort, so SaveAnswer() still tells what came back.
    m_saveAnswer = ExecSql(ModuleKey(), docNo, m_mode, batch, 0xFFFF, false, true, false, true);
    if (m_saveAnswer != QLatin1String("Y"))
        abortAction();
    return m_saveAnswer;
}

void TFrm_Base_Editor::OkHandling()
{
    if (IsReadOnlyMode())
        return;
    m_saveAnswer.clear();
    CheckAll();
    AllCheck();
    SaveData();
    // An empty answer means that SaveData sent nothing through ExecSave, and the save goes on.
    if (!m_saveAnswer.isEmpty() && m_saveAnswer != QLatin1String("Y"))
        abortAction();
    SaveHeadData();
    FinishSave();
    accept();
}

void TFrm_Base_Editor::FinishSave()
{
    if (m_listData && m_listData->isEditing())
        m_listData->post();
}

// Without a list dataset it does nothing, so field writes that follow need their own test of
// ListData().
void TFrm_Base_Detail::OpenListRow()
{
    zarvo::Dataset *ds = ListData();
    if (!ds)
        return;
    if (Mode() == ModeAdd || Mode() == ModeCopyAdd)
        ds->append();
    else
        ds->edit();
}

void TFrm_Base_Detail::PostListRow()
{
    if (ListData() && ListData()->isEditing())
        ListData()->post();
}

} // namespace zarvo::ui

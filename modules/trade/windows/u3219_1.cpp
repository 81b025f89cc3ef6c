/*
 * Lets the receiving side enter what arrived of one transfer, next to the shipped quantities.
 * Typing and the two fill buttons both end in DataSourceDataChange(), which puts shipped minus
 * received into Y_WC; saving reads the difference back from that text. OK sets m_received,
 * abandoning clears it and closing derives it from the quantities, and this must happen before
 * SaveData() runs. SaveData() sends flag, remark, difference and quantities in one batch, and
 * SaveHeadData() copies the outcome to the list's row.
 */
#include "u3219_1.h"

#include "transfersql.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

using namespace zarvo::ui;

namespace {

QString S(int i)
{
    return QStringLiteral("S") + QString::number(i);
}

// Accepts Y or y followed by exactly one digit: "Y3" and "y3" pass, while "YTOT", "Y_NOTE" and
// "Y10" do not.
bool isReceivedField(const QString &f)
{
    return f.size() == 2 && f.at(0).toUpper() == QLatin1Char('Y') && f.at(1).isDigit();
}

} // namespace

TF3219_1::TF3219_1(QWidget *owner) : TF3217_1(owner)
{
    setWindowTitle(QStringLiteral("調撥到貨點收"));
    Y_NOTE = new TExtEdit;
    Y_NOTE->setObjectName(QStringLiteral("Y_NOTE"));
    Y_NOTE->setMaxLength(100);
    AddHeadField(QStringLiteral("點收備注"), Y_NOTE, 4, 0, 3);
    // The remark is typed here: the transfer's read-only remark and its caption give way.
    Y_NOTE_LABEL->hide();
    // The caption is found through its buddy link to Y_NOTE_LABEL; hiding the field alone would
    // leave its text standing.
    for (QLabel *caption : PanelHead()->findChildren<QLabel *>()) {
        if (caption->buddy() == Y_NOTE_LABEL)
            caption->hide();
    }
    // Inserting before Act_Quit makes the buttons stand in the order of the calls below. The inner
    // lambda copies fn, so it stays valid after the constructor ends.
    auto add = [this](const char *name, const QString &text, const QString &hint,
                      void (TF3219_1::*fn)()) {
        QAction *a = AddAction(QLatin1String(name), text, {}, [this, fn] { (this->*fn)(); });
        a->setToolTip(hint);
        LineToolBar()->insertAction(Action(QStringLiteral("Act_Quit")), a);
    };
    add("Act_SetColumn", QStringLiteral("放棄"),
        QStringLiteral("由於發貨方單據填寫錯誤可放棄返回將單據填寫正確後再進行收貨"),
        &TF3219_1::Act_SetColumnExecute);
    add("Act_Other", QStringLiteral("全數收貨"),
        QStringLiteral("將收貨的數量填寫為發出的數量。如有部分少數，再進行更正數量。"),
        &TF3219_1::Act_OtherExecute);
    add("Act_Check", QStringLiteral("全數清零"), QStringLiteral("將收貨數量全部清零"),
        &TF3219_1::Act_CheckExecute);
    if (QAction *save = Action(QStringLiteral("Act_Save"))) {
        save->setText(QStringLiteral("確認"));
        save->setToolTip(QStringLiteral("填寫收貨數量後確認完成本次收貨"));
    }
    for (const char *name : {"Act_LineAdd", "Act_LineCopy", "Act_LineDelete"})
        HideAction(QLatin1String(name));
}

void TF3219_1::FormCreate()
{
    TF3217_1::FormCreate();
    SetCkEdit(CK_ID_IN);
    TDBGridEh *grid = DBGridEh();
    QStringList readOnly{QStringLiteral("K_ID"),     QStringLiteral("WL_NAME"),
                         QStringLiteral("DW_NAME"),  QStringLiteral("COL_NAME"),
                         QStringLiteral("STOT"),     QStringLiteral("SJ"),
                         QStringLiteral("SMONEY"),   QStringLiteral("NOTE"),
                         QStringLiteral("YTOT")};
    // S0..S9 are locked as well, because Difference() and "receive all" take them as the fixed
    // shipped figures.
    for (int i = 0; i < 10; ++i)
        readOnly << S(i);
    grid->SetReadOnlyColumns(readOnly);
    for (const char *f : {"SJ", "SMONEY", "NOTE"})
        grid->SetColumnVisible(QLatin1String(f), false);
}

qint64 TF3219_1::ReceivedTotal() const
{
    zarvo::Dataset *lines = AdoQry_Main();
    qint64 total = 0;
    for (int r = 0; r < lines->rowCount(); ++r) {
        for (int i = 0; i < 10; ++i)
            total += lines->value(r, YField(i)).toLongLong();
    }
    return total;
}

// Positive when goods are short, negative when too many came: 10 shipped and 8 received give 2, 10
// shipped and 12 received give -2. The sum runs over the whole transfer, so a shortage in one size
// can cancel a surplus in another.
qint64 TF3219_1::Difference() const
{
    zarvo::Dataset *lines = AdoQry_Main();
    qint64 shipped = 0;
    for (int r = 0; r < lines->rowCount(); ++r) {
        for (int i = 0; i < 10; ++i)
            shipped += lines->value(r, S(i)).toLongLong();
    }
    return shipped - ReceivedTotal();
}

void TF3219_1::DataSourceDataChange()
{
    Y_WC->setText(QString::number(Difference()));
}

void TF3219_1::RefreshData()
{
    SetFirstFocus(Y_NOTE);
    SetLockList(QStringLiteral("EDIT1,CK_ID,CK_ID_IN,CK_ID,STRPARAM1,NOTE,BDATE"));
    FillHeadFromRow();
    zarvo::Dataset *row = ListData();
    const bool hasRow = row && row->currentRow() >= 0;
    // Always the opened transfer's own remark.
    Y_NOTE->setText(hasRow && row->hasField(QStringLiteral("y_note"))
                        ? row->text(QStringLiteral("y_note"))
                        : QString());
    // Without a row or without the field, the transfer counts as not received.
    m_received = hasRow && row->hasField(QStringLiteral("y")) && row->asInteger(QStringLiteral("y")) != 0;
    // Calls the grandparent's version directly, so whatever TF3217_1 does in its own RefreshData()
    // is bypassed.
    TFrm_Base_Entry_BodyC::RefreshData();
    const bool edit = Mode() == ModeEdit;
    // Outside edit mode the actions that write are both disabled and hidden.
    for (const char *name : {"Act_Save", "Act_SetColumn", "Act_Other", "Act_Check"}) {
        if (QAction *a = Action(QLatin1String(name))) {
            a->setEnabled(edit);
            a->setVisible(edit);
        }
    }
    DataSourceDataChange();
}

// Refuses a negative quantity before the base class stores it: "-3" stops here, relying on
// abortAction() to leave the method. Text that is not a whole number, a blank included, fails the
// parse and goes on to the base. The row's calculated fields are then renewed before the
// difference.
void TF3219_1::SetFloatText(const QString &field, const QString &text)
{
    if (isReceivedField(field)) {
        bool ok = false;
        const qint64 v = text.trimmed().toLongLong(&ok);
        if (ok && v < 0) {
            DISPINFO(QStringLiteral("收貨數量不能為負數!"), 5);
            abortAction();
        }
    }
    TFrm_Base_Entry_BodyC::SetFloatText(field, text);
    AdoQry_MainCalcFields();
    DataSourceDataChange();
}

void TF3219_1::AllCheck()
{
    TFrm_Base_Entry_BodyC::AllCheck();
    zarvo::Dataset *lines = AdoQry_Main();
    // A row still being edited is posted first, so that the scan below reads its latest
    // quantities.
    if (lines->isEditing())
        lines->post();
    // Repeats the test of SetFloatText() over all rows, since quantities also get in without
    // typing, by loading or through SetAllReceived().
    for (int r = 0; r < lines->rowCount(); ++r) {
        for (int i = 0; i < 10; ++i) {
            if (lines->value(r, YField(i)).toLongLong() < 0) {
                DISPINFO(QStringLiteral("收貨數量不能為負數!"), 5);
                abortAction();
            }
        }
    }
}

// Fills Y0..Y9 of each row from S0..S9, or with 0. Field writes go to the current row, so the
// cursor has to walk through the rows and is put back afterwards; with no rows, keep fails the
// range test and the cursor is left alone.
void TF3219_1::SetAllReceived(bool shipped)
{
    zarvo::Dataset *lines = AdoQry_Main();
    const int keep = lines->currentRow();
    for (int r = 0; r < lines->rowCount(); ++r) {
        lines->setCurrentRow(r);
        for (int i = 0; i < 10; ++i)
            lines->setFieldValue(YField(i), shipped ? lines->asInteger(S(i)) : qint64(0));
        AdoQry_MainCalcFields();
        lines->post();
    }
    if (keep >= 0 && keep < lines->rowCount())
        lines->setCurrentRow(keep);
    SetModified(true);
    DataSourceDataChange();
}

void TF3219_1::Act_OtherExecute()
{
    SetAllReceived(true);
}

void TF3219_1::Act_CheckExecute()
{
    SetAllReceived(false);
}

QString TF3219_1::HeadQuery() const
{
    return zarvo::trade::checkInHeadQuery();
}

void TF3219_1::Act_SaveExecute()
{
    TF3217_1::Act_SaveExecute();
}

// An ordinary OK means received, even if every quantity is 0. While m_closing is set, the flag
// chosen by Act_QuitExecute() must survive, so nothing is changed here.
void TF3219_1::OkHandling()
{
    if (!m_closing) {
        m_received = true;
        if (AdoQry_Main()->isEditing())
            AdoQry_Main()->post();
        DataSourceDataChange();
    }
    TF3217_1::OkHandling();
}

// Saves the transfer as not received, and only when all quantities add up to 0. It calls the save
// steps itself instead of going through OkHandling(), which would set m_received to true.
void TF3219_1::Act_SetColumnExecute()
{
    if (ReceivedTotal() != 0) {
        DISPINFO(QStringLiteral("放棄前請先將收貨數量清0"), 5);
        return;
    }
    m_received = false;
    // Must come before saving, because both save methods take the difference from this text: 10
    // shipped and 0 received would otherwise show 10.
    Y_WC->setText(QStringLiteral("0"));
    SaveData();
    SaveHeadData();
    FinishSave();
    SetModified(false);
    if (QAction *save = Action(QStringLiteral("Act_Save")))
        save->setEnabled(false);
}

// Closing counts as received as soon as the total is not 0. The flag is set before the base runs,
// so a save made on the way out uses it.
void TF3219_1::Act_QuitExecute()
{
    m_received = ReceivedTotal() != 0;
    m_closing = true;
    // The destructor clears m_closing however the base call ends, by return or exception; left
    // set, it would stop a later OK from marking the transfer received.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_closing};
    TF3217_1::Act_QuitExecute();
}

void TF3219_1::SaveData()
{
    zarvo::Dataset *lines = AdoQry_Main();
    if (lines->isEditing())
        lines->post();
    QVector<zarvo::trade::CheckInLine> out;
    for (int r = 0; r < lines->rowCount(); ++r) {
        zarvo::trade::CheckInLine l;
        // The goods key is K_ID and COL_ID joined, each trimmed first so that padding does not get
        // into the middle: "A100 " and "03" give "A10003".
        l.wlId = lines->value(r, QStringLiteral("K_ID")).toString().trimmed()
                 + lines->value(r, QStringLiteral("COL_ID")).toString().trimmed();
        for (int i = 0; i < 10; ++i)
            l.received[i] = lines->value(r, YField(i)).toLongLong();
        out << l;
    }
    ExecSave(Edit1->text().trimmed(),
             zarvo::trade::checkInSaveBatch(Edit1->text().trimmed(), m_received, G_UserName(),
                                            Y_NOTE->text(), Y_WC->text().toLongLong(), out));
}

void TF3219_1::SaveHeadData()
{
    zarvo::Dataset *row = ListData();
    // Only a list row distinct from the head dataset is updated; without a current row there is
    // nothing to copy to.
    if (!row || row == HeadData() || row->currentRow() < 0)
        return;
    row->edit();
    auto set = [row](const char *field, const QVariant &value) {
        const QString f = QLatin1String(field);
        // Fields that the list does not have are skipped, so lists with different columns can open
        // this window.
        if (row->hasField(f))
            row->setFieldValue(f, value);
    };
    set("YNAME", QString(G_UserName()));
    set("Y_WC", Y_WC->text().toLongLong());
    set("Y_NOTE", Y_NOTE->text());
    set("y", m_received ? 1 : 0);
    set("t", m_received ? 1 : 0);
}

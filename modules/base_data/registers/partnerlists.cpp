/*
 * Lists customers and suppliers through one shared list and one shared search filter, which are
 * told the table to work on. InitForm creates editor and filter once and calls Open, which sets
 * the body parameters and grid columns, connects both windows and starts the locate action. The
 * filter turns the search text into Condition and Caption when it is confirmed. Deleting builds
 * its template from the current row just before the base class carries it out.
 */
#include "partnerlists.h"

#include "registerbase.h"
#include "registersql.h"

#include "platform/linkpack/partners/tf3113_1.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QTimer>

using namespace zarvo::ui;

namespace zarvo::registers
{

TPartnerFilter::TPartnerFilter(const QString &table, const QString &label, QWidget *parent)
    : TFrm_Sys_Filter(parent), m_table(table), m_label(label)
{
    auto *form = new QFormLayout(Panel());
    Edit1 = addEdit(form, Panel(), QStringLiteral("Edit1"), label, 20);
}

void TPartnerFilter::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    QStringList columns;
    // Each column gets the table as prefix, for example d1102.KH_GYS_ID, so that it stays
    // unambiguous in a query that joins other tables.
    for (const char *c : {"KH_GYS_ID", "KG_NAME", "FZR", "pym", "TEL"})
        columns << m_table + QLatin1Char('.') + QLatin1String(c);
    Condition = containsCondition(columns, Edit1->text());
    // Without a condition the caption is empty too, so no search text is shown when nothing
    // restricts the list.
    Caption = Condition.isEmpty()
                  ? QString()
                  : m_label + QStringLiteral("    包含   ") + Edit1->text().trimmed();
}

void TPartnerFilter::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
    case Qt::Key_F3:
        ClickOk();
        // Accepting the event keeps Qt from passing the key on to the parent widget.
        event->accept();
        return;
    case Qt::Key_Escape:
        reject();
        event->accept();
        return;
    default:
        TFrm_Sys_Filter::FormKeyDown(event);
    }
}

void TPartnerFilter::showEvent(QShowEvent *event)
{
    TFrm_Sys_Filter::showEvent(event);
    Edit1->setFocus(Qt::ActiveWindowFocusReason);
}

TPartnerList::TPartnerList(const QString &table, const QString &title, const QString &codeTitle,
                           QWidget *parent)
    : TFrm_Base_Outer(parent), m_table(table), m_codeTitle(codeTitle)
{
    setWindowTitle(title);
}

void TPartnerList::Open(const Trecord &record, TFrm_Base_Editor *editor, TPartnerFilter *filter)
{
    TFrm_Base_Outer::InitForm(record);
    SetBP(1, partnerListQuery(m_table));
    // A plain template to start with; Act_DeleteExecute replaces it with one that also covers the
    // two subjects.
    SetBP(3, QStringLiteral("delete from ") + m_table + QStringLiteral(" Where kh_gys_id=%S"));
    SetBP(4, QStringLiteral("kh_gys_id"));
    setGridColumns(DBGridEh(),
                   {QStringLiteral("KH_GYS_ID ") + m_codeTitle, QStringLiteral("KG_NAME 簡稱"),
                    QStringLiteral("FULL_NAME 全稱"), QStringLiteral("FZR 負責人"),
                    QStringLiteral("TEL 電話"), QStringLiteral("TEL1 手機"),
                    QStringLiteral("FAX 傳真"), QStringLiteral("GRADE 等級"),
                    QStringLiteral("-ADDR_ID 所屬區域號"), QStringLiteral("ADDR_NAME 所屬區域"),
                    QStringLiteral("-SEND_ID 送貨代號"), QStringLiteral("SEND_NAME 送貨方式"),
                    QStringLiteral("BDATE 開帳日期"), QStringLiteral("EDATE 最後更改"),
                    QStringLiteral("ADDR 詳細地址"), QStringLiteral("EMAIL 電郵"),
                    QStringLiteral("WEB 網址"), QStringLiteral("NOTE 備注")});
    editor->SetModuleKey(ModuleKey());
    editor->SetBodyParam(BodyParams());
    SetEditor(editor);
    filter->SetModuleKey(ModuleKey());
    filter->InitForm();
    SetFilter(filter);
    // Comes last because it needs the filter set above. Unlike TCodeNameList::Open, there is no
    // direct GetData() here.
    Act_LocateExecute();
}

void TPartnerList::Act_DeleteExecute()
{
    zarvo::Dataset *ds = AdoQry_Main();
    // The template is built anew for each delete because km_ida and km_idb belong to the current
    // row, and it must be in slot 3 before the base delete runs. partnerListQuery has to return
    // both columns although the grid lists neither.
    if (ds && ds->currentRow() >= 0)
        SetBP(3, partnerDeleteTemplate(m_table, ds->text(QStringLiteral("km_ida")),
                                       ds->text(QStringLiteral("km_idb"))));
    TFrm_Base_Outer::Act_DeleteExecute();
}

} // namespace zarvo::registers

// The table must be the same as in TF3113, since the filter's condition names its columns.
TF3113F::TF3113F(QWidget *parent)
    : TPartnerFilter(QStringLiteral("d1102"), QStringLiteral("客戶代號/名稱/聯繫人/電話/拼音碼"),
                     parent)
{
    setWindowTitle(QStringLiteral("客戶基本資料"));
}

TF3114F::TF3114F(QWidget *parent)
    : TPartnerFilter(QStringLiteral("d1103"), QStringLiteral("供應商代號/名稱/聯繫人/電話/拼音碼"),
                     parent)
{
    setWindowTitle(QStringLiteral("供應商基本資料"));
}

TF3113::TF3113(QWidget *parent)
    : TPartnerList(QStringLiteral("d1102"), QStringLiteral("客戶基本資料"),
                   QStringLiteral("客戶代號"), parent)
{
}

void TF3113::InitForm(const Trecord &record)
{
    if (!m_editor)
        m_editor = new TF3113_1(this);
    if (!m_filter)
        m_filter = new TF3113F(this);
    Open(record, m_editor, m_filter);
}

TF3114::TF3114(QWidget *parent)
    : TPartnerList(QStringLiteral("d1103"), QStringLiteral("供應商基本資料"),
                   QStringLiteral("供應商代號"), parent)
{
}

void TF3114::InitForm(const Trecord &record)
{
    // Editor and filter are made once and reused when InitForm runs again; Qt deletes them with
    // this list.
    if (!m_editor)
        m_editor = new TF3114_1(this);
    if (!m_filter)
        m_filter = new TF3114F(this);
    Open(record, m_editor, m_filter);
}

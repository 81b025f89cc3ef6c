/*
 * Builds one filter dialog from a table of captions, columns and lookup codes, so the four lists
 * at the end differ only in the data they hand to the base class. The constructor lays out the
 * edits and fills m_codes and m_labels in the order of m_spec.codes; later steps pair the three by
 * index, so that order must stay the same. Creation of the form then decides which code edits are
 * open and get a lookup. On OK the inputs go to stockFilterTexts, whose results become Condition
 * and Caption.
 */
#include "stockdocfilter.h"

#include "receiptsql.h"
#include "stockdocsql.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/kemo/globals.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

using namespace zarvo::ui;

TStockDocFilter::TStockDocFilter(const StockFilterSpec &kind, QWidget *owner)
    : TFrm_Sys_Filter(owner), m_spec(kind)
{
    setWindowTitle(QString::fromUtf8(kind.title));
    auto *grid = new QGridLayout(Panel());
    auto label = [this](const QString &text) { return new QLabel(text, Panel()); };
    NewPeriodEdits(BDATE, EDATE);
    titDATE = NewDaysLabel();
    NewNumberRange(Edit1, Edit2);
    AddRangeRow(grid, 0, QStringLiteral("開單日期"), BDATE, EDATE);
    grid->addWidget(titDATE, 0, 4);
    AddRangeRow(grid, 1, QString::fromUtf8(kind.numberLabel), Edit1, Edit2);
    // Rows 0 and 1 hold the dates and the number range, so the codes start at row 2, one row each
    // in table order.
    int row = 2;
    for (const StockFilterCodeSpec &c : kind.codes) {
        QLineEdit *edit = nullptr;
        // A nonzero lookupCode makes a link edit of at most 4 characters that carries the code as
        // its check parameter; 0 makes a plain edit of at most 12.
        if (c.lookupCode) {
            auto *e = new TLinkEdit(Panel());
            e->CheckParam1 = c.lookupCode;
            e->CheckBlank = false;
            e->SetCaption(QString::fromUtf8(c.label));
            e->setMaxLength(4);
            edit = e;
        } else {
            auto *e = new TExtEdit(Panel());
            e->setMaxLength(12);
            edit = e;
        }
        edit->setObjectName(QLatin1String(c.name));
        QLabel *l = label(QString::fromUtf8(c.label));
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
        m_codes << edit;
        m_labels << l;
    }
    WatchPeriod(BDATE, EDATE, [this] { EDATEChange(); });
}

// The comparison ignores case, so "CK_ID1" finds the edit named "ck_id1".
QLineEdit *TStockDocFilter::Code(const QString &name) const
{
    for (QLineEdit *e : m_codes) {
        if (e->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

void TStockDocFilter::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    SetDateEdits(BDATE, EDATE);
    m_lookups.clear();
    for (int i = 0; i < m_spec.codes.size(); ++i) {
        const StockFilterCodeSpec &c = m_spec.codes.at(i);
        // In TF3217F only the out warehouse has oneWarehouseLocks set: when G_CKCOUNT_R() is true
        // that edit is disabled and gets no lookup, while ck_id1 stays open.
        const bool open = !(c.oneWarehouseLocks && G_CKCOUNT_R());
        m_codes.at(i)->setEnabled(open);
        m_labels.at(i)->setEnabled(open);
        if (c.lookupCode && open) {
            auto *lookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
            lookup->init(nullptr, QLatin1String(c.name), QStringLiteral("CK_ID"), ModuleKey());
            m_lookups << lookup;
        }
    }
}

void TStockDocFilter::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    setdate04click();
}

void TStockDocFilter::EDATEChange()
{
    // With a blank date, or an empty text from daysLabel, titDATE keeps what it showed before, and
    // btn_okClick copies that text into the caption.
    if (BDATE->IsBlank() || EDATE->IsBlank())
        return;
    const QString days = zarvo::trade::daysLabel(BDATE->Date(), EDATE->Date());
    if (!days.isEmpty())
        titDATE->setText(days);
}

void TStockDocFilter::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the first lookup that is showing and ends there; only when none is showing
    // does the key reach the dialog itself.
    if (event->key() == Qt::Key_Escape) {
        for (auto *lookup : m_lookups) {
            if (lookup->isShowing()) {
                lookup->CloseLookup();
                event->accept();
                return;
            }
        }
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

void TStockDocFilter::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    CheckPeriod(BDATE, EDATE, QStringLiteral("<開始日期> 不能大于 <結束日期>!"));
    zarvo::trade::StockFilterInput in;
    in.table = QLatin1String(m_spec.table);
    in.from = BDATE->Date();
    in.to = EDATE->Date();
    in.daysLabel = titDATE->text();
    in.dateCaption = QString::fromUtf8(m_spec.dateCaption);
    in.numberCaption = QString::fromUtf8(m_spec.numberCaption);
    for (int i = 0; i < m_spec.codes.size(); ++i) {
        const StockFilterCodeSpec &c = m_spec.codes.at(i);
        QLineEdit *e = m_codes.at(i);
        // A disabled edit counts as empty, so text left in a locked warehouse never reaches the
        // condition; stockFilterTexts skips empty values.
        in.codes.append({QString::fromUtf8(c.caption), QLatin1String(c.column),
                         e->isEnabled() ? e->text() : QString()});
    }
    in.noFrom = Edit1->text();
    in.noTo = Edit2->text();
    const zarvo::trade::StockFilterTexts texts = zarvo::trade::stockFilterTexts(in);
    Condition = texts.condition;
    Caption = texts.caption;
}

TF3217F::TF3217F(QWidget *owner)
    : TStockDocFilter({"調撥單查詢", "D8303", "調撥單號", " ●調拔單號:", " ●開單日期:",
                       {{"CK_ID", "調出倉庫", 10072, " ●調出倉庫=", "d1007.ck_ID", true},
                        {"ck_id1", "調入倉庫", 1007, " ●調入倉庫=", "d1007_1.ck_ID", false}}},
                      owner)
{
}

TF3219F::TF3219F(QWidget *owner)
    : TStockDocFilter({"調撥到貨點收查詢", "D8303", "調撥單號", " ●調拔單號:", " ●開單日期:",
                       {{"CK_ID", "調出倉庫", 1007, " ●調出倉庫=", "d1007.ck_ID", false},
                        {"ck_id1", "調入倉庫", 10072, " ●調入倉庫=", "d1007_1.ck_ID", true}}},
                      owner)
{
}

TF3218F::TF3218F(QWidget *owner)
    : TStockDocFilter({"盤點單查詢", "d8301", "盤點單號", " ●損溢單號：", " ●開單日期：",
                       {{"CK_ID", "倉庫", 10072, " ●倉庫：", "d1007.ck_ID", true}}},
                      owner)
{
}

TF3235F::TF3235F(QWidget *owner)
    : TStockDocFilter({"盤點錄入查詢", "d8300", "錄入單號", " ●單號：", " ●開單日期：",
                       {{"CK_ID", "倉庫", 10072, " ●倉庫：", "d1007.ck_ID", true},
                        {"D8300NOID", "盤點單號", 0, " ●盤點單號：", "D8300.D8301NOID", false}}},
                      owner)
{
}

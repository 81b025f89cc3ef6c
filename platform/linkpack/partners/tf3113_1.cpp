/*
 * Builds one editor form that serves customers and suppliers, the PartnerKind choosing captions,
 * table and subjects. RefreshData fills the edits from the current row of the list's dataset or
 * clears them for a new partner. Exit handlers check the code and the region while the user moves
 * through the form. SaveData checks the region again, collects the edits into a Partner, executes
 * the batch from partnerSaveBatch and then copies the same values into the list row, so the list
 * shows the save without a new query.
 */
#include "tf3113_1.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"
#include "platform/linkpack/lookupdialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

using namespace zarvo::ui;

namespace zarvo::linkpack
{

namespace
{

// The caption is used twice: on the edit through SetCaption and as the text of the form row. The
// object name repeats the member name.
TExtEdit *edit(QFormLayout *form, QWidget *parent, const QString &name, const QString &label,
               int maxLength)
{
    auto *e = new TExtEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->SetCaption(label);
    form->addRow(label, e);
    return e;
}

// A code edit with a label beside it for the name. The code goes to CheckParam1, where 0 means
// that no lookup code covers the field and the form has to check it itself.
TLinkEdit *linkEdit(QFormLayout *form, QWidget *parent, const QString &name, const QString &label,
                    int maxLength, int code)
{
    auto *e = new TLinkEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->SetCaption(label);
    e->CheckParam1 = code;
    e->CheckBlank = true;
    // A form row takes one field widget, so the edit and its name label share a container; the
    // layout makes the edit a child of that container.
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *nameLabel = new QLabel(row);
    e->NameLabel = nameLabel;
    h->addWidget(e);
    h->addWidget(nameLabel, 1);
    form->addRow(label, row);
    return e;
}

// Returns the first match's name. A blank code, a failed query and a missing row all give the same
// empty string, so a caller can rely only on a non-empty result.
QString nameOf(const QString &table, const QString &codeColumn, const QString &nameColumn,
               const QString &code, const QString &key)
{
    zarvo::Dataset ds;
    if (code.trimmed().isEmpty() ||
        !opensql(ds, key,
                 QStringLiteral("SELECT ") + nameColumn + QStringLiteral(" FROM ") + table +
                     QStringLiteral(" WHERE ") + codeColumn + QLatin1Char('=') +
                     zarvo::quoted(code.trimmed())) ||
        ds.isEmpty())
        return {};
    return ds.value(0, 0).toString();
}

} // namespace

TPartnerEditor::TPartnerEditor(PartnerKind kind, QWidget *parent)
    : TFrm_Base_Detail(parent), m_kind(kind)
{
    const bool customer = kind == PartnerKind::Customer;
    setWindowTitle(customer ? QStringLiteral("客戶基本資料") : QStringLiteral("供應商基本資料"));
    auto *form = new QFormLayout(Panel());
    const QString caption = partnerCaption(kind);
    // The maximum lengths given here are the only length limits this form sets; the values go into
    // the batch without being cut.
    Edit1 = edit(form, Panel(), QStringLiteral("Edit1"), caption, 10);
    Edit1->SetUpperCase(true);
    KG_NAME = edit(form, Panel(), QStringLiteral("KG_NAME"), QStringLiteral("簡稱"), 40);
    KG_NAME->CheckBlank = true;
    FULL_NAME = edit(form, Panel(), QStringLiteral("FULL_NAME"), QStringLiteral("全稱"), 40);
    FZR = edit(form, Panel(), QStringLiteral("FZR"), QStringLiteral("負責人"), 20);
    TEL = edit(form, Panel(), QStringLiteral("TEL"), QStringLiteral("電話"), 50);
    TEL1 = edit(form, Panel(), QStringLiteral("TEL1"), QStringLiteral("手機"), 50);
    FAX = edit(form, Panel(), QStringLiteral("FAX"), QStringLiteral("傳真"), 30);
    GRADE = edit(form, Panel(), QStringLiteral("GRADE"), QStringLiteral("等級"), 2);
    // The partner lists show only partners whose region and delivery method exist.
    ADDR_ID = linkEdit(form, Panel(), QStringLiteral("ADDR_ID"), QStringLiteral("所屬區域"), 4, 0);
    SEND_ID =
        linkEdit(form, Panel(), QStringLiteral("SEND_ID"), QStringLiteral("送貨方式"), 2, 1011);
    auto *sendLookup = new TFrm_Sys_LINK_SEND(this);
    sendLookup->init(SEND_ID);
    BDATE = new TDateEdit(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開帳日期"));
    // The opening date may stay blank; SaveData then passes an empty string for it.
    BDATE->CheckBlank = false;
    form->addRow(QStringLiteral("開帳日期"), BDATE);
    ADDR = edit(form, Panel(), QStringLiteral("ADDR"), QStringLiteral("詳細地址"), 100);
    EMAIL = edit(form, Panel(), QStringLiteral("EMAIL"), QStringLiteral("電郵"), 100);
    WEB = edit(form, Panel(), QStringLiteral("WEB"), QStringLiteral("網址"), 100);
    NOTE = edit(form, Panel(), QStringLiteral("NOTE"), QStringLiteral("備注"), 100);

    // The caption is captured by value because the handler runs long after the constructor's local
    // is gone.
    Edit1->AddExitHandler([this, caption] {
        // An existing partner's code is fixed and a read-only form saves nothing, so only the add
        // modes check it.
        if (Mode() == ModeEdit || IsReadOnlyMode())
            return;
        CheckBlankInstr(Edit1, caption);
        CheckBlank(Edit1);
        CheckText(Edit1, caption);
        // The code column is also asked for as the name column, which turns nameOf into an
        // existence test: a non-empty answer means the code is taken in this kind's table. A
        // customer and a supplier may therefore have the same code.
        if (!nameOf(partnerTable(m_kind), QStringLiteral("KH_GYS_ID"), QStringLiteral("KH_GYS_ID"),
                    Edit1->text(), ModuleKey())
                 .isEmpty()) {
            DISPINFO(caption + QStringLiteral("已登記!"), 5);
            // Focus returns to the code before the abort, because nothing after abortAction is
            // meant to run.
            Edit1->setFocus(Qt::OtherFocusReason);
            abortAction();
        }
    });
    ADDR_ID->AddExitHandler([this] { RegionExit(); });
}

// Runs when the user leaves the region edit and again at the start of SaveData. Success also
// refreshes the region name in the label, which SaveData later copies to the list row.
void TPartnerEditor::RegionExit()
{
    // No lookup code covers the regions: the code is checked here.
    CheckBlank(ADDR_ID);
    zarvo::Dataset ds;
    if (!opensql(ds, ModuleKey(),
                 QStringLiteral("SELECT ADDR_NAME FROM D1002 WHERE ADDR_ID=") +
                     zarvo::quoted(ADDR_ID->text().trimmed())) ||
        ds.isEmpty()) {
        DISPINFO(QStringLiteral("所屬區域不存在!"), 5);
        ADDR_ID->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    const QString name = ds.value(0, 0).toString();
    if (ADDR_ID->NameLabel)
        ADDR_ID->NameLabel->setText(name);
}

// Fills the form for the current mode. Edit, CopyAdd and viewing start from the list's current
// row; Add starts empty with today as the opening date.
void TPartnerEditor::RefreshData()
{
    FillFlag = 1;
    const bool add = Mode() == ModeAdd || Mode() == ModeCopyAdd;
    SetFirstFocus(add ? Edit1 : KG_NAME);
    // The code edit is locked in edit mode because the row is updated by the list's code and
    // KH_GYS_ID is not written.
    SetLockList(Mode() == ModeEdit ? QStringLiteral("EDIT1") : QString());
    const QList<QPair<TZarvoEdit *, QString>> fields{{Edit1, QStringLiteral("KH_GYS_ID")},
                                                     {KG_NAME, QStringLiteral("KG_NAME")},
                                                     {FULL_NAME, QStringLiteral("FULL_NAME")},
                                                     {FZR, QStringLiteral("FZR")},
                                                     {TEL, QStringLiteral("TEL")},
                                                     {TEL1, QStringLiteral("TEL1")},
                                                     {FAX, QStringLiteral("FAX")},
                                                     {GRADE, QStringLiteral("GRADE")},
                                                     {ADDR_ID, QStringLiteral("ADDR_ID")},
                                                     {SEND_ID, QStringLiteral("SEND_ID")},
                                                     {ADDR, QStringLiteral("ADDR")},
                                                     {EMAIL, QStringLiteral("EMAIL")},
                                                     {WEB, QStringLiteral("WEB")},
                                                     {NOTE, QStringLiteral("NOTE")}};
    zarvo::Dataset *ds = ListData();
    // Without a dataset or a current row the form is cleared in every mode, not only in Add.
    const bool fromRow = Mode() != ModeAdd && ds && ds->currentRow() >= 0;
    // CopyAdd brings over the source row's code too; the exit check refuses it as registered until
    // the user changes it.
    for (const auto &f : fields)
        f.first->setText(fromRow ? ds->text(f.second) : QString());
    ADDR_ID->NameLabel->setText(fromRow ? ds->text(QStringLiteral("ADDR_NAME")) : QString());
    SEND_ID->NameLabel->setText(fromRow ? ds->text(QStringLiteral("SEND_NAME")) : QString());
    // Only the first ten characters are parsed, so a value such as 2024-03-05 00:00:00 is read as
    // 2024-03-05.
    if (fromRow)
        BDATE->SetDate(QDate::fromString(ds->text(QStringLiteral("BDATE")).left(10),
                                         QStringLiteral("yyyy-MM-dd")));
    else
        BDATE->SetDate(zarvo::today());
    TFrm_Base_Detail::RefreshData();
}

void TPartnerEditor::SaveData()
{
    // The region is checked before anything is collected: an unknown code aborts here, with
    // neither the database nor the list touched.
    RegionExit();
    Partner p;
    p.code = Edit1->text().trimmed();
    p.shortName = KG_NAME->text();
    p.fullName = FULL_NAME->text();
    p.contact = FZR->text();
    p.tel = TEL->text();
    p.mobile = TEL1->text();
    p.fax = FAX->text();
    p.grade = GRADE->text();
    p.region = ADDR_ID->text().trimmed();
    p.delivery = SEND_ID->text().trimmed();
    p.openDate = BDATE->IsBlank() ? QString() : BDATE->text();
    p.addr = ADDR->text();
    p.email = EMAIL->text();
    p.web = WEB->text();
    p.note = NOTE->text();
    zarvo::Dataset *ds = ListData();
    const bool edit = Mode() == ModeEdit;
    // The key of the row being edited comes from the list, not from the edit; it is empty when
    // there is no list.
    const QString listCode = ds ? ds->text(QStringLiteral("KH_GYS_ID")) : QString();
    // An existing partner keeps the subject ids stored in its row, and the batch renames exactly
    // those. A new partner gets them from the same functions the batch uses, so the list row below
    // carries the ids that were inserted: customer C01 has 1131C01 and 2131C01.
    if (edit && ds) {
        p.kmIdA = ds->text(QStringLiteral("KM_IDA"));
        p.kmIdB = ds->text(QStringLiteral("KM_IDB"));
    } else {
        p.kmIdA = subjectA(m_kind, p.code);
        p.kmIdB = subjectB(m_kind, p.code);
    }
    // Taken once, so EDATE is the same in the database and in the list row.
    const QString changed = zarvo::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The database is written before the list row is opened, so the list follows the save and does
    // not run ahead of it.
    ExecSave(p.code, partnerSaveBatch(m_kind, Mode(), p, listCode, changed));
    if (!ds)
        return;
    OpenListRow();
    // These values mirror what the batch stores, hence the trimmed short name. ADDR_NAME and
    // SEND_NAME are not part of the batch; they only keep the list's name columns in step with the
    // codes.
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("KH_GYS_ID"), p.code},
        {QStringLiteral("KG_NAME"), p.shortName.trimmed()},
        {QStringLiteral("FULL_NAME"), p.fullName},
        {QStringLiteral("GRADE"), p.grade},
        {QStringLiteral("ADDR_ID"), p.region},
        {QStringLiteral("ADDR_NAME"), ADDR_ID->NameLabel->text()},
        {QStringLiteral("SEND_ID"), p.delivery},
        {QStringLiteral("SEND_NAME"), SEND_ID->LookupName()},
        {QStringLiteral("KM_IDA"), p.kmIdA},
        {QStringLiteral("KM_IDB"), p.kmIdB},
        {QStringLiteral("BDATE"), p.openDate},
        {QStringLiteral("EDATE"), changed},
        {QStringLiteral("FZR"), p.contact},
        {QStringLiteral("TEL"), p.tel},
        {QStringLiteral("TEL1"), p.mobile},
        {QStringLiteral("FAX"), p.fax},
        {QStringLiteral("ADDR"), p.addr},
        {QStringLiteral("EMAIL"), p.email},
        {QStringLiteral("WEB"), p.web},
        {QStringLiteral("NOTE"), p.note}};
    for (const auto &v : values) {
        // Lists may carry fewer columns than the form has fields; those missing are skipped.
        if (ds->hasField(v.first))
            ds->setFieldValue(v.first, v.second);
    }
    PostListRow();
}

} // namespace zarvo::linkpack

// Passing the kind is all that sets this editor apart from the supplier one below.
TF3113_1::TF3113_1(QWidget *parent)
    : zarvo::linkpack::TPartnerEditor(zarvo::linkpack::PartnerKind::Customer, parent)
{
}

TF3114_1::TF3114_1(QWidget *parent)
    : zarvo::linkpack::TPartnerEditor(zarvo::linkpack::PartnerKind::Supplier, parent)
{
}

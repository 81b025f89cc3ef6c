/*
 * Collects the search criteria for purchase receipts and turns them into a condition and a
 * caption. The constructor builds and wires the fields, FormCreate attaches the lookups, and
 * btn_okClick checks the dates and publishes Condition and Caption. The day-count label follows
 * the two dates and is passed on with the criteria.
 */
#include "u3201f.h"

#include "receiptsql.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/kemo/globals.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

using namespace zarvo::ui;

TF3201F::TF3201F(QWidget *owner) : TFrm_Sys_Filter(owner)
{
    setWindowTitle(QStringLiteral("採購進貨查詢"));
    auto *grid = new QGridLayout(Panel());
    auto label = [this](const QString &text) { return new QLabel(text, Panel()); };
    BDATE = new TDateEdit(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開始日期"));
    EDATE = new TDateEdit(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    EDATE->SetCaption(QStringLiteral("結束日期"));
    titDATE = new QLabel(QStringLiteral("(30天)"), Panel());
    titDATE->setObjectName(QStringLiteral("titDATE"));
    Edit1 = new TExtEdit(Panel());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(12);
    Edit2 = new TExtEdit(Panel());
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(12);
    ExtEdit1 = new TExtEdit(Panel());
    ExtEdit1->setObjectName(QStringLiteral("ExtEdit1"));
    ExtEdit1->setMaxLength(30);
    KH_ID = new TLinkEdit(Panel());
    KH_ID->setObjectName(QStringLiteral("KH_ID"));
    KH_ID->CheckParam1 = 11030;
    KH_ID->CheckBlank = false;
    KH_ID->SetCaption(QStringLiteral("供應商"));
    CK_ID = new TLinkEdit(Panel());
    CK_ID->setObjectName(QStringLiteral("CK_ID"));
    CK_ID->CheckParam1 = 10072;
    CK_ID->CheckBlank = false;
    CK_ID->SetCaption(QStringLiteral("倉庫"));
    lbl_CK = label(QStringLiteral("倉庫"));

    grid->addWidget(label(QStringLiteral("開單日期")), 0, 0);
    grid->addWidget(BDATE, 0, 1);
    grid->addWidget(label(QStringLiteral("至")), 0, 2);
    grid->addWidget(EDATE, 0, 3);
    grid->addWidget(titDATE, 0, 4);
    grid->addWidget(label(QStringLiteral("進貨單號")), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(label(QStringLiteral("至")), 1, 2);
    grid->addWidget(Edit2, 1, 3);
    grid->addWidget(label(QStringLiteral("供應商")), 2, 0);
    grid->addWidget(KH_ID, 2, 1);
    grid->addWidget(label(QStringLiteral("送貨單號")), 2, 2);
    grid->addWidget(ExtEdit1, 2, 3);
    grid->addWidget(lbl_CK, 3, 0);
    grid->addWidget(CK_ID, 3, 1);

    // The check waits until the field is left, while the day count follows each text change, also
    // one made by code.
    BDATE->AddExitHandler([this] { CheckDate(BDATE); });
    EDATE->AddExitHandler([this] { CheckDate(EDATE); });
    connect(BDATE, &QLineEdit::textChanged, this, [this] { EDATEChange(); });
    connect(EDATE, &QLineEdit::textChanged, this, [this] { EDATEChange(); });
}

void TF3201F::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    SetDateEdits(BDATE, EDATE);
    khLookup = new zarvo::linkpack::TFrm_Sys_LINK_KH(this);
    khLookup->init(KH_ID, QString(), false);
    // With G_CKCOUNT_R() set, the warehouse field is disabled and no lookup is created for it,
    // which is why FormKeyDown tests ckLookup before using it.
    const bool several = !G_CKCOUNT_R();
    lbl_CK->setEnabled(several);
    CK_ID->setEnabled(several);
    if (several) {
        ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
        ckLookup->init(nullptr, QStringLiteral("CK_ID"), QStringLiteral("CK_ID"), ModuleKey());
    }
}

void TF3201F::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    setdate04click();
}

void TF3201F::EDATEChange()
{
    // While either date is blank the label keeps its last text; an empty result from daysLabel
    // leaves it alone too.
    if (BDATE->IsBlank() || EDATE->IsBlank())
        return;
    const QString days = zarvo::trade::daysLabel(BDATE->Date(), EDATE->Date());
    if (!days.isEmpty())
        titDATE->setText(days);
}

void TF3201F::FormKeyDown(QKeyEvent *event)
{
    // Escape closes one open lookup per key press, supplier first. The early returns keep the same
    // key press from also reaching the base form.
    if (event->key() == Qt::Key_Escape) {
        if (khLookup && khLookup->isShowing()) {
            khLookup->CloseLookup();
            event->accept();
            return;
        }
        if (ckLookup && ckLookup->isShowing()) {
            ckLookup->CloseLookup();
            event->accept();
            return;
        }
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

void TF3201F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    // Repeats the checks of the exit handlers, since a field that was never left has not been
    // through them.
    CheckDate(BDATE);
    CheckDate(EDATE);
    // Equal dates pass and select a single day. A start of 2024-03-06 with an end of 2024-03-05
    // stops here, before Condition and Caption are touched.
    if (BDATE->Date() > EDATE->Date()) {
        DISPINFO(QStringLiteral("<開始日期> 不能大于 <結束日期>!"), 5);
        BDATE->setFocus(Qt::OtherFocusReason);
        abortSilently();
    }
    zarvo::trade::ReceiptFilterInput in;
    in.from = BDATE->Date();
    in.to = EDATE->Date();
    in.daysLabel = titDATE->text();
    in.supplier = KH_ID->text();
    in.sendNo = ExtEdit1->text();
    // A disabled field can still hold text, so the warehouse counts only while the field is
    // enabled.
    in.warehouse = CK_ID->isEnabled() ? CK_ID->text() : QString();
    in.noFrom = Edit1->text();
    in.noTo = Edit2->text();
    const zarvo::trade::FilterTexts texts = zarvo::trade::receiptFilterTexts(in);
    Condition = texts.condition;
    Caption = texts.caption;
}

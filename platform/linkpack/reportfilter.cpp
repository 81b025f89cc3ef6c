/*
 * Lays out the criteria common to the report filters and leaves the report itself to the derived
 * window. The constructor builds the edits and boxes, FormCreate attaches the lookups to them, and
 * the Add methods put further check boxes, radio buttons and grouping buttons into the prepared
 * boxes. A click on a grouping button records its tag, runs btn_group and accepts the dialog
 * unless that work aborts. CheckDates and Refuse are the helpers that stop such work with a
 * message.
 */
#include "reportfilter.h"

#include "common/dispinfo.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zarvo::linkpack {

using namespace zarvo::ui;

TReportFilter::TReportFilter(QWidget *owner, int partnerCode, const QString &partnerCaption,
                             const QString &salespersonCaption)
    : TFrm_Sys_Filter(owner), m_partnerCode(partnerCode)
{
    auto *layout = new QVBoxLayout(Panel());
    auto *grid = new QGridLayout;
    BDATE = new TDateEdit(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開始日期"));
    EDATE = new TDateEdit(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    EDATE->SetCaption(QStringLiteral("結束日期"));
    titDATE = new QLabel(QStringLiteral("(30天)"), Panel());
    titDATE->setObjectName(QStringLiteral("titDATE"));
    // Builds the code edits alike. CheckBlank is off because an empty criterion is allowed in a
    // filter.
    auto code = [this](const char *name, int length, int lookup, const QString &caption) {
        auto *e = new TLinkEdit(Panel());
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(length);
        e->CheckParam1 = lookup;
        e->CheckBlank = false;
        e->SetCaption(caption);
        return e;
    };
    KH_ID = code("KH_ID", 10, partnerCode, partnerCaption);
    // Lookup code 0 here and on YW_ID leaves the choice to the attached dialog's default: 1800 for
    // styles and 1101 for staff.
    wl_id = code("wl_id", 20, 0, QStringLiteral("款號"));
    YW_ID = code("YW_ID", 4, 0, salespersonCaption);
    CK_ID = code("CK_ID", 4, 10072, QStringLiteral("倉庫"));
    lbl_CK = new QLabel(QStringLiteral("倉    庫"), Panel());
    grid->addWidget(new QLabel(QStringLiteral("開單日期"), Panel()), 0, 0);
    grid->addWidget(BDATE, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), Panel()), 0, 2);
    grid->addWidget(EDATE, 0, 3);
    grid->addWidget(titDATE, 0, 4);
    grid->addWidget(new QLabel(partnerCaption, Panel()), 1, 0);
    grid->addWidget(KH_ID, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("款    號"), Panel()), 1, 2);
    grid->addWidget(wl_id, 1, 3);
    grid->addWidget(new QLabel(salespersonCaption, Panel()), 2, 0);
    grid->addWidget(YW_ID, 2, 1);
    grid->addWidget(lbl_CK, 2, 2);
    grid->addWidget(CK_ID, 2, 3);
    layout->addLayout(grid);

    auto *boxes = new QHBoxLayout;
    m_boxRow = boxes;
    m_sources = new QGroupBox(QStringLiteral("數據來源"), Panel());
    m_sources->setLayout(new QVBoxLayout);
    boxes->addWidget(m_sources);
    auto *settlement = new QGroupBox(QStringLiteral("結算方式"), Panel());
    settlement->setLayout(new QVBoxLayout);
    BSCHK2_1 = new QCheckBox(QStringLiteral("現金"), settlement);
    BSCHK2_1->setObjectName(QStringLiteral("BSCHK2_1"));
    BSCHK2_2 = new QCheckBox(QStringLiteral("月結/待結/抵衝"), settlement);
    BSCHK2_2->setObjectName(QStringLiteral("BSCHK2_2"));
    // Both settlement kinds start checked, so neither is excluded until the user clears one.
    for (QCheckBox *b : {BSCHK2_1, BSCHK2_2}) {
        b->setChecked(true);
        settlement->layout()->addWidget(b);
    }
    boxes->addWidget(settlement);
    m_options = new QGroupBox(Panel());
    m_options->setLayout(new QVBoxLayout);
    // The options box stays hidden until a window that puts something in it shows it.
    m_options->hide();
    boxes->addWidget(m_options);
    layout->addLayout(boxes);
    m_groupButtons = new QHBoxLayout;
    layout->addLayout(m_groupButtons);

    SetDateEdits(BDATE, EDATE);
    // Either date changes the day count, so both edits lead to the same method.
    for (TDateEdit *d : {BDATE, EDATE})
        connect(d, &QLineEdit::textChanged, this, [this] { BDATEChange(); });
}

void TReportFilter::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    khLookup = new TFrm_Sys_LINK_KH(this);
    // The false marks the dialog as opened from a filter, not from a document entry.
    khLookup->init(KH_ID, QString(), false);
    ywLookup = new TFrm_Sys_LINK_YW(this);
    ywLookup->init(YW_ID);
    kLookup = new TVQ_LINK_K(this);
    kLookup->init(wl_id);
    // A user of one warehouse has nothing to choose: label and edit are disabled and ckLookup
    // stays null, so code using it must allow for that.
    if (G_CKCOUNT_R()) {
        lbl_CK->setEnabled(false);
        CK_ID->setEnabled(false);
    } else {
        ckLookup = new TFrm_Sys_LINK_CK(this);
        ckLookup->SetModuleKey(ModuleKey());
        ckLookup->init(CK_ID);
    }
}

QCheckBox *TReportFilter::AddSource(const char *name, const QString &text)
{
    auto *b = new QCheckBox(text, m_sources);
    b->setObjectName(QLatin1String(name));
    b->setChecked(true);
    m_sources->layout()->addWidget(b);
    return b;
}

// The box must already have a layout, as the source and option boxes do. Radio buttons with the
// same parent exclude each other, so separate choices need separate boxes.
QRadioButton *TReportFilter::AddRadio(QWidget *box, const char *name, const QString &text)
{
    auto *b = new QRadioButton(text, box);
    b->setObjectName(QLatin1String(name));
    box->layout()->addWidget(b);
    return b;
}

// The tag identifies the button throughout: tag 3 gives the object name BTN3, the key for
// GroupButton and the argument of btn_group. Tags should be unique, since a repeated one replaces
// the earlier entry in the map.
QPushButton *TReportFilter::AddGroupButton(int tag, const QString &text)
{
    auto *b = new QPushButton(text, Panel());
    b->setObjectName(QStringLiteral("BTN%1").arg(tag));
    // In a dialog an auto-default button can be pressed by Enter from another field; this keeps
    // Enter in an edit from starting a report.
    b->setAutoDefault(false);
    m_groupButtons->addWidget(b);
    m_buttons.insert(tag, b);
    connect(b, &QPushButton::clicked, this, [this, tag] {
        // An abort inside btn_group leaves the guarded block before accept, so the dialog stays
        // open for a correction. PressedTag is set first and btn_group can already read it.
        guarded([this, tag] {
            PressedTag = tag;
            btn_group(tag);
            accept();
        });
    });
    return b;
}

// A tag that was never added gives a null pointer.
QPushButton *TReportFilter::GroupButton(int tag) const
{
    return m_buttons.value(tag);
}

void TReportFilter::BDATEChange()
{
    const zarvo::report::ReportPeriod p = Period();
    // While a date is incomplete the last day count stays on display.
    if (p.from.isValid() && p.to.isValid())
        titDATE->setText(p.daysText());
}

zarvo::report::ReportPeriod TReportFilter::Period() const
{
    return {BDATE->Date(), EDATE->Date()};
}

// Each date is checked by itself before the period is judged, so refusal works on two checked
// dates. An empty refusal means that the period is accepted.
void TReportFilter::CheckDates()
{
    CheckDate(BDATE);
    CheckDate(EDATE);
    const QString refusal = Period().refusal();
    if (!refusal.isEmpty()) {
        DISPINFO(refusal, 5);
        BDATE->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

void TReportFilter::Refuse(const QString &refusal)
{
    if (refusal.isEmpty())
        return;
    DISPINFO(refusal, 5);
    abortAction();
}

void TReportFilter::FormKeyDown(QKeyEvent *event)
{
    // A showing lookup takes Escape first; only a key it did not use reaches the base, so one
    // Escape does not close both lookup and filter.
    if (CloseShowingLookup(event, {khLookup, kLookup, ckLookup, ywLookup}))
        return;
    TFrm_Sys_Filter::FormKeyDown(event);
}

} // namespace zarvo::linkpack

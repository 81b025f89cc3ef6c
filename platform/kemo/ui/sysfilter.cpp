/*
 * Holds the period presets and the common part of the filter dialogs. A preset turns a number into
 * a date range and writes it into the two edits handed over by SetDateEdits, which also enables
 * the menu button. On OK a derived window calls the base btn_okClick to empty the texts, may check
 * the period, and then appends its conditions. Closing the dialog passes through done, which saves
 * the stored choices if EnableStore was called.
 */
#include "sysfilter.h"

#include "edits.h"

#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace zarvo::ui {

TDatePresets::TDatePresets(QObject *parent) : QObject(parent) {}

void TDatePresets::SetEdits(TDateEdit *from, TDateEdit *to)
{
    m_from = from;
    m_to = to;
}

QPair<QDate, QDate> TDatePresets::Range(int n, const QDate &today)
{
    switch (n) {
    case 1:
        return {today, today};
    case 2:
        return {today.addDays(-1), today.addDays(-1)};
    case 3:
        // Qt counts Monday as 1, so on a Wednesday (3) this goes back two days to Monday.
        return {today.addDays(1 - today.dayOfWeek()), today};
    case 5:
        return {QDate(today.year(), today.month(), 1), today};
    case 6: {
        // Going back from the first of the month crosses the year correctly: any day in January
        // gives 1 December of the year before.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    case 7: {
        // Integer division finds the quarter's first month: for August (8) it is 7 / 3 * 3 + 1 =
        // 7, so the range starts on 1 July.
        const int qm = (today.month() - 1) / 3 * 3 + 1;
        return {QDate(today.year(), qm, 1), today};
    }
    case 8:
        return {QDate(today.year(), 1, 1), today};
    case 4:
    default:
        // Ends today and starts the day after the same day last month: 15 March gives 16 February.
        // addMonths clamps to the month's length, so 31 March gives 1 March. Numbers outside 1 to
        // 8 also end up here.
        return {today.addMonths(-1).addDays(1), today};
    }
}

QString TDatePresets::Name(int n)
{
    static const char *const names[] = {"今天", "昨天", "本週", "最近一個月",
                                        "本月", "上月", "本季", "本年"};
    return n >= 1 && n <= 8 ? QString::fromUtf8(names[n - 1]) : QString();
}

void TDatePresets::Apply(int n)
{
    const auto r = Range(n, zarvo::today());
    // The edits are held by QPointer, so one that was deleted or not given is skipped.
    if (m_from)
        m_from->SetDate(r.first);
    if (m_to)
        m_to->SetDate(r.second);
}

QToolButton *TDatePresets::MakeButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btn_Period"));
    button->setText(QStringLiteral("時段選擇"));
    button->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership; the button as parent is what frees the menu.
    auto *menu = new QMenu(button);
    for (int i = 1; i <= 8; ++i)
        menu->addAction(Name(i), this, [this, i] { Apply(i); });
    button->setMenu(menu);
    return button;
}

TFrm_Sys_Filter::TFrm_Sys_Filter(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setWindowTitle(QStringLiteral("查詢條件"));
    m_presets = new TDatePresets(this);
    m_periodButton = m_presets->MakeButton(this);
    m_periodButton->setEnabled(false);
    ButtonRow()->insertWidget(0, m_periodButton);
}

void TFrm_Sys_Filter::InitForm()
{
    EnsureFormCreated();
}

// The leading :: reaches the framework's free function, which appends to the member Condition; the
// bare name would find this method itself.
void TFrm_Sys_Filter::Condition_t(const QString &op, const QString &column, const QString &value)
{
    ::Condition_t(Condition, op, column, value);
}

void TFrm_Sys_Filter::SetDateEdits(TDateEdit *from, TDateEdit *to)
{
    m_presets->SetEdits(from, to);
    m_periodButton->setEnabled(from || to);
}

void TFrm_Sys_Filter::CheckDate(QWidget *edit)
{
    ::CheckDate(edit);
}

void TFrm_Sys_Filter::NewPeriodEdits(TDateEdit *&from, TDateEdit *&to)
{
    from = new TDateEdit(Panel());
    from->setObjectName(QStringLiteral("BDATE"));
    from->SetCaption(QStringLiteral("開始日期"));
    to = new TDateEdit(Panel());
    to->setObjectName(QStringLiteral("EDATE"));
    to->SetCaption(QStringLiteral("結束日期"));
}

QLabel *TFrm_Sys_Filter::NewDaysLabel()
{
    auto *days = new QLabel(QStringLiteral("(30天)"), Panel());
    days->setObjectName(QStringLiteral("titDATE"));
    return days;
}

void TFrm_Sys_Filter::NewNumberRange(TExtEdit *&from, TExtEdit *&to)
{
    from = new TExtEdit(Panel());
    from->setObjectName(QStringLiteral("Edit1"));
    from->setMaxLength(12);
    to = new TExtEdit(Panel());
    to->setObjectName(QStringLiteral("Edit2"));
    to->setMaxLength(12);
}

void TFrm_Sys_Filter::AddRangeRow(QGridLayout *grid, int row, const QString &caption,
                                  QWidget *from, QWidget *to)
{
    grid->addWidget(new QLabel(caption, Panel()), row, 0);
    grid->addWidget(from, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), Panel()), row, 2);
    grid->addWidget(to, row, 3);
}

// `changed` must hold a function, as calling an empty one throws. textChanged also fires when code
// sets the text, so a preset may run it after the start is new and while the end is still old.
void TFrm_Sys_Filter::WatchPeriod(TDateEdit *from, TDateEdit *to, std::function<void()> changed)
{
    from->AddExitHandler([this, from] { CheckDate(from); });
    to->AddExitHandler([this, to] { CheckDate(to); });
    connect(from, &QLineEdit::textChanged, this, [changed] { changed(); });
    connect(to, &QLineEdit::textChanged, this, [changed] { changed(); });
}

void TFrm_Sys_Filter::CheckPeriod(TDateEdit *from, TDateEdit *to, const QString &message)
{
    CheckDate(from);
    CheckDate(to);
    // Compared after both single checks. Equal dates pass, which allows a period of one day.
    if (from->Date() > to->Date()) {
        DISPINFO(message, 5);
        from->setFocus(Qt::OtherFocusReason);
        abortSilently();
    }
}

void TFrm_Sys_Filter::EnableStore(bool load)
{
    // A repeated call keeps the existing store and may load again.
    if (!m_store)
        m_store = std::make_unique<TPropStorage>(this);
    m_store->Active = true;
    if (load)
        m_store->Load();
}

// Accept and reject both end here, so the choices are saved on cancel too.
void TFrm_Sys_Filter::done(int result)
{
    if (m_store)
        m_store->Save();
    TFrm_Base_Dialog::done(result);
}

// Condition_t appends, so without this a second OK would add to the conditions of the first.
void TFrm_Sys_Filter::btn_okClick()
{
    Condition.clear();
    Caption.clear();
}

} // namespace zarvo::ui

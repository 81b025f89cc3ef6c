/*
 * Builds the member form and carries one member between a list row, the controls and the database.
 * RefreshData fills the controls from the list's current row and then overrides some of them for a
 * new member, so its later blocks depend on the earlier ones. SaveData settles the card number,
 * gathers the controls into a Member, sends it as an insert or an update, and then either sets
 * CardResult or copies the same values into the row. The exit checks end in abortAction, which is
 * how a refused number or birthday keeps a save from going on.
 */
#include "tf3701_1.h"

#include "membersql.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

using namespace zarvo::ui;
using zarvo::retail::Member;

namespace
{
const QString CardCaption = QStringLiteral("會員卡號");
const QString AutoNumberText = QStringLiteral("自動編號");
// Drawn numbers that members already hold are skipped, up to this many in a row.
constexpr int MaxDraws = 1000;

TExtEdit *newEdit(QWidget *parent, const QString &name, int maxLength, const QString &caption)
{
    auto *edit = new TExtEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->SetCaption(caption);
    return edit;
}

TExtEdit *numberEdit(QWidget *parent, const QString &name, const QString &caption)
{
    TExtEdit *edit = newEdit(parent, name, 18, caption);
    auto *validator = new QDoubleValidator(edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
    return edit;
}

// Fifteen significant digits keep larger amounts readable: 1234567.5 stays as it is, where the
// default six digits would give 1.23457e+06. They also drop binary noise, so 0.1 + 0.2 shows as
// 0.3.
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

// Drops a time part, so "2026-03-01 10:00:00" gives 1 March 2026. Empty or differently written
// text gives an invalid QDate, the same value RefreshData passes to blank a date.
QDate dateOf(const QString &text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

// A blank date becomes an empty string, whatever the edit itself displays while blank.
QString dateText(const TDateEdit *edit)
{
    return edit->IsBlank() ? QString() : edit->text();
}
} // namespace

TF3701_1::TF3701_1(QWidget *parent) : TFrm_Base_Detail(parent)
{
    setWindowTitle(QStringLiteral("會員信息管理"));
    m_a.addField(QStringLiteral("a"));
    auto *grid = new QGridLayout(Panel());
    int row = 0;
    // Each pair takes two grid columns, so column 1 lands in grid columns 2 and 3. The row
    // advances only after column 1; calls must therefore come in the order 0, 1, or two pairs
    // share a cell.
    auto put = [&](const QString &label, QWidget *w, int column) {
        grid->addWidget(new QLabel(label, Panel()), row, column * 2);
        grid->addWidget(w, row, column * 2 + 1);
        if (column == 1)
            ++row;
    };
    Edit1 = newEdit(Panel(), QStringLiteral("Edit1"), 30, CardCaption);
    Edit1->SetUpperCase(true);
    Edit2 = newEdit(Panel(), QStringLiteral("Edit2"), 20, QStringLiteral("稱呼"));
    Edit2->CheckBlank = true;
    put(CardCaption, Edit1, 0);
    put(QStringLiteral("稱呼"), Edit2, 1);
    Edit3 = newEdit(Panel(), QStringLiteral("Edit3"), 18, QStringLiteral("年齡"));
    Edit4 = newEdit(Panel(), QStringLiteral("Edit4"), 30, QStringLiteral("電話"));
    put(QStringLiteral("年齡"), Edit3, 0);
    put(QStringLiteral("電話"), Edit4, 1);
    EDIT5 = newEdit(Panel(), QStringLiteral("EDIT5"), 30, QStringLiteral("職業"));
    Edit6 = newEdit(Panel(), QStringLiteral("Edit6"), 30, QStringLiteral("電郵"));
    put(QStringLiteral("職業"), EDIT5, 0);
    put(QStringLiteral("電郵"), Edit6, 1);
    EDIT7 = newEdit(Panel(), QStringLiteral("EDIT7"), 30, QStringLiteral("地址"));
    Edit8 = newEdit(Panel(), QStringLiteral("Edit8"), 5, QStringLiteral("生日"));
    Edit8->setToolTip(QStringLiteral("格式:月.日"));
    Edit8->setPlaceholderText(QStringLiteral("格式:月.日"));
    put(QStringLiteral("地址"), EDIT7, 0);
    put(QStringLiteral("生日"), Edit8, 1);
    BDATE = new TDateEdit(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開卡日期"));
    EDATE = new TDateEdit(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    EDATE->SetCaption(QStringLiteral("有效日期"));
    put(QStringLiteral("開卡日期"), BDATE, 0);
    put(QStringLiteral("有效日期"), EDATE, 1);
    ComboBox1 = new QComboBox(Panel());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The index is the stored level, 0 to 4, so the order of these texts must not change.
    ComboBox1->addItems({QStringLiteral("一級"), QStringLiteral("二級"), QStringLiteral("三級"),
                         QStringLiteral("四級"), QStringLiteral("五級")});
    ZK = new QDoubleSpinBox(Panel());
    ZK->setObjectName(QStringLiteral("ZK"));
    ZK->setLocale(QLocale::c());
    ZK->setDecimals(2);
    // The range also clamps what RefreshData sets: a stored 0 shows as 0.01 and 1.5 as 1, and
    // SaveData then hands over the clamped value.
    ZK->setRange(0.01, 1.0);
    ZK->setSingleStep(0.05);
    ZK->setToolTip(QStringLiteral("0.01~1.00"));
    ZK->setProperty("caption", QStringLiteral("折扣"));
    put(QStringLiteral("等級"), ComboBox1, 0);
    put(QStringLiteral("折扣"), ZK, 1);
    VIPF = numberEdit(Panel(), QStringLiteral("VIPF"), QStringLiteral("初始積分"));
    F = new QLabel(Panel());
    F->setObjectName(QStringLiteral("F"));
    put(QStringLiteral("初始積分"), VIPF, 0);
    put(QStringLiteral("累計積分"), F, 1);
    VIPM_B = numberEdit(Panel(), QStringLiteral("VIPM_B"), QStringLiteral("初始餘額"));
    VIPm = new QLabel(Panel());
    VIPm->setObjectName(QStringLiteral("VIPm"));
    put(QStringLiteral("初始餘額"), VIPM_B, 0);
    put(QStringLiteral("餘額"), VIPm, 1);
    note = newEdit(Panel(), QStringLiteral("note"), 30, QStringLiteral("備注"));
    ComboBox2 = new QComboBox(Panel());
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The index is the status code itself, as SaveData passes currentIndex on as the status.
    ComboBox2->addItems({zarvo::retail::statusText(0), zarvo::retail::statusText(1),
                         zarvo::retail::statusText(2)});
    put(QStringLiteral("備注"), note, 0);
    put(QStringLiteral("狀態"), ComboBox2, 1);

    BindCheck(Edit2, CheckKind::Blank);
    BindCheck(BDATE, CheckKind::Date);
    BindCheck(EDATE, CheckKind::Date);
    BindCheck(ZK, CheckKind::Float);
    BindCheck(VIPF, CheckKind::FloatCanZero);
    // The initial balance is written as a plain number too.
    BindCheck(VIPM_B, CheckKind::FloatCanZero);

    // Leaving the field checks the number only while FillFlag is 0. SaveData calls Edit1Exit
    // directly and does not depend on this condition.
    Edit1->AddExitHandler([this] {
        if (FillFlag == 0)
            Edit1Exit();
    });
    Edit8->AddExitHandler([this] { Edit8Exit(); });
}

void TF3701_1::RefreshData()
{
    const bool add = Mode() == ModeAdd;
    const bool fresh = add || Mode() == ModeCopyAdd;
    zarvo::Dataset *ds = ListData();
    // Without a current row, or in a list that has no VIPID field, even an edit or a view shows
    // empty data and zeros.
    const bool hasRow = ds && ds->currentRow() >= 0 && ds->hasField(QStringLiteral("VIPID"));

    // Points and balances: the row's in "Edit" and "ReadOnly", none for a new member.
    if (!fresh && hasRow) {
        // Control and column names cross here: the edit VIPF holds the initial points from column
        // VIPF_B, while the label F shows the running total from column VIPF. SaveData keeps the
        // same pairing.
        VIPF->setText(numberText(ds->asFloat(QStringLiteral("VIPF_B"))));
        F->setText(numberText(ds->asFloat(QStringLiteral("VIPF"))));
        VIPm->setText(numberText(ds->asFloat(QStringLiteral("VIPM"))));
        VIPM_B->setText(numberText(ds->asFloat(QStringLiteral("VIPM_B"))));
    } else {
        for (QLabel *l : {F, VIPm})
            l->setText(QStringLiteral("0"));
        VIPF->setText(QStringLiteral("0"));
        VIPM_B->setText(QStringLiteral("0"));
    }

    // The member's own data: copied in every mode but "Add".
    if (!add && hasRow) {
        Edit2->setText(ds->text(QStringLiteral("VIPNAME")));
        Edit3->setText(ds->text(QStringLiteral("VIPNUM")));
        Edit4->setText(ds->text(QStringLiteral("VIPTEL")));
        // The occupation is kept in column VIPFAX, just as the age above comes from VIPNUM;
        // SaveData writes both back the same way.
        EDIT5->setText(ds->text(QStringLiteral("VIPFAX")));
        Edit6->setText(ds->text(QStringLiteral("VIPEMAIL")));
        EDIT7->setText(ds->text(QStringLiteral("VIPADD")));
        Edit8->setText(ds->text(QStringLiteral("BIRDATE")));
        // Values out of range are pulled to the nearest choice, so a stored 9 selects index 4 and
        // a negative one index 0.
        ComboBox1->setCurrentIndex(qBound(0, int(ds->asInteger(QStringLiteral("VIPGRARD"))), 4));
        ComboBox2->setCurrentIndex(qBound(0, int(ds->asInteger(QStringLiteral("T"))), 2));
        BDATE->SetDate(dateOf(ds->text(QStringLiteral("BDATE"))));
        EDATE->SetDate(dateOf(ds->text(QStringLiteral("EDATE"))));
        ZK->setValue(ds->asFloat(QStringLiteral("VIPZK")));
        note->setText(ds->text(QStringLiteral("VIPNOTE")));
    } else {
        for (TZarvoEdit *e : {Edit2, Edit3, Edit4, EDIT5, Edit6, EDIT7, Edit8, note})
            e->clear();
        BDATE->SetDate(QDate());
        EDATE->SetDate(QDate());
        ComboBox1->setCurrentIndex(0);
        ComboBox2->setCurrentIndex(0);
        ZK->setValue(1);
    }

    // A new member starts anew after the copy: dates, points, balance and discount.
    if (fresh) {
        const QDate now = zarvo::now().date();
        BDATE->SetDate(now);
        // The card runs for 730 days, not two calendar years: opened on 2026-03-01 it ends on
        // 2028-02-29, because of the leap day.
        EDATE->SetDate(now.addDays(730));
        VIPF->setText(QStringLiteral("0"));
        ZK->setValue(1);
        F->setText(QStringLiteral("0"));
        VIPM_B->setText(QStringLiteral("0"));
    }

    // The card number.
    const bool automatic = GPARAM29() > 0;
    QString lock;
    if (automatic && fresh) {
        // This text only fills the field until OK is pressed. SaveData clears it and has Edit1Exit
        // draw the real number, so a cancelled form uses none up.
        Edit1->setText(AutoNumberText);
        lock = QStringLiteral("EDIT1");
        SetFirstFocus(Edit2);
    } else if (add) {
        Edit1->clear();
        SetFirstFocus(Edit1);
    } else if (Mode() == ModeCopyAdd) {
        SetFirstFocus(Edit1);
    } else {
        Edit1->setText(hasRow ? ds->text(QStringLiteral("VIPID")) : QString());
        SetFirstFocus(Edit2);
        if (Mode() == ModeEdit)
            lock = QStringLiteral("EDIT1");
    }
    SetLockList(lock);

    Edit1->setEnabled(!automatic);
    TFrm_Base_Detail::RefreshData();
    // Set after the base's RefreshData, so these two states stand whatever it does to the
    // controls. Initial points and balance can be typed for a new member only.
    VIPF->setEnabled(fresh);
    VIPM_B->setEnabled(fresh);
}

// A typed number gets a single pass: it is free, or it is refused. With automatic numbers the loop
// draws again while the number is taken. It relies on abortAction leaving the method, since
// failure has no other way out.
void TF3701_1::Edit1Exit()
{
    // An edited or viewed member keeps the number shown.
    if (Mode() == ModeEdit || IsReadOnlyMode())
        return;
    const bool automatic = GPARAM29() > 0;
    for (int draw = 0;; ++draw) {
        if (automatic) {
            const QString drawn = GetNOID(ModuleKey(), QString(), GPARAM29());
            if (drawn.isEmpty())
                abortAction();
            Edit1->setText(drawn);
        }
        // Drawn numbers pass the same checks as typed ones, and before the text goes into a query.
        CheckBlankInstr(Edit1, CardCaption);
        ::CheckBlank(Edit1, CardCaption);
        CheckText(Edit1, CardCaption);
        zarvo::Dataset found;
        // A failed query must not count as an empty result, or a number already in use could be
        // accepted.
        if (!opensql(found, ModuleKey(), zarvo::retail::memberExistsQuery(Edit1->text())))
            abortAction();
        if (found.isEmpty())
            return;
        // With draw at 998 the sum is 999 and another number is drawn; at 999 it is 1000 and the
        // loop gives up, so at most 1000 numbers are tried.
        if (automatic && draw + 1 < MaxDraws)
            continue;
        DISPINFO(QStringLiteral("會員卡號已存在!"), 5);
        // With automatic numbers the field is disabled and cannot take the focus.
        if (Edit1->isEnabled() && !Edit1->isReadOnly())
            Edit1->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

// Puts the normalised text back into the field before judging it, so the user sees the form that
// was checked and SaveData reads that same form.
void TF3701_1::Edit8Exit()
{
    const QString text = zarvo::retail::normaliseBirthday(Edit8->text());
    if (text != Edit8->text())
        Edit8->setText(text);
    if (!zarvo::retail::birthdayAccepted(text)) {
        DISPINFO(QStringLiteral("日期格式不正確，請按【月.日】格式輸入(二月二日 輸入 2.2)，"
                                "可以為空白(不填寫)"),
                 5);
        Edit8->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

void TF3701_1::AllCheck()
{
    TFrm_Base_Detail::AllCheck();
    // OK pressed without leaving the birthday still meets its check.
    Edit8Exit();
}

// The argument is ignored. The key and the flag are set before InitForm opens the form. Nothing
// sets m_standAlone back to false, so an editor once used this way keeps reporting through
// CardResult instead of a list row.
void TF3701_1::SetStatus(zarvo::Dataset *)
{
    SetModuleKey(QStringLiteral("701"));
    m_standAlone = true;
    CardResult.clear();
    InitForm(ModeAdd, &m_a);
}

void TF3701_1::SaveData()
{
    const bool editing = Mode() == ModeEdit;
    if (!editing) {
        if (GPARAM29() > 0)
            Edit1->clear();
        Edit1Exit();
    }
    Member m;
    m.id = Edit1->text().trimmed();
    m.name = Edit2->text();
    m.age = Edit3->text();
    m.tel = Edit4->text();
    m.occupation = EDIT5->text();
    m.email = Edit6->text();
    m.address = EDIT7->text();
    m.bdate = dateText(BDATE);
    m.edate = dateText(EDATE);
    m.birthday = Edit8->text().trimmed();
    m.level = ComboBox1->currentIndex();
    m.discount = QString::number(ZK->value(), 'g', 6);
    m.points = VIPF->text();
    m.balance = VIPM_B->text();
    m.note = note->text();
    m.status = ComboBox2->currentIndex();
    // CardResult and the list row are touched only after this call has returned.
    ExecSave(m.id, editing ? zarvo::retail::memberUpdate(m) : zarvo::retail::memberInsert(m));

    if (m_standAlone) {
        CardResult = QLatin1Char('*') + m.id;
        return;
    }
    zarvo::Dataset *ds = ListData();
    if (!ds || !ds->hasField(QStringLiteral("VIPID")))
        return;
    OpenListRow();
    ds->setFieldValue(QStringLiteral("VIPID"), m.id);
    ds->setFieldValue(QStringLiteral("VIPNAME"), m.name);
    ds->setFieldValue(QStringLiteral("VIPNUM"), m.age);
    ds->setFieldValue(QStringLiteral("VIPTEL"), m.tel);
    ds->setFieldValue(QStringLiteral("VIPFAX"), m.occupation);
    ds->setFieldValue(QStringLiteral("VIPEMAIL"), m.email);
    ds->setFieldValue(QStringLiteral("VIPADD"), m.address);
    ds->setFieldValue(QStringLiteral("BIRDATE"), m.birthday);
    ds->setFieldValue(QStringLiteral("VIPNOTE"), m.note);
    ds->setFieldValue(QStringLiteral("VIPGRARD"), QString::number(m.level));
    // G counts levels from 1 while VIPGRARD counts from 0: the first choice gives VIPGRARD 0 and G
    // 1.
    ds->setFieldValue(QStringLiteral("G"), m.level + 1);
    ds->setFieldValue(QStringLiteral("T"), m.status);
    ds->setFieldValue(QStringLiteral("T_N"), zarvo::retail::statusText(m.status));
    ds->setFieldValue(QStringLiteral("BDATE"), m.bdate);
    ds->setFieldValue(QStringLiteral("EDATE"), m.edate);
    ds->setFieldValue(QStringLiteral("VIPZK"), ZK->value());
    // Empty text reads as 0 here.
    const double points = VIPF->text().toDouble();
    const double balance = VIPM_B->text().toDouble();
    ds->setFieldValue(QStringLiteral("VIPF_B"), points);
    ds->setFieldValue(QStringLiteral("VIPM_B"), balance);
    // A new member's totals start at the initial values, so an initial balance of 50 gives VIPM_B
    // 50 and VIPM 50. An edit puts back the totals the labels show.
    ds->setFieldValue(QStringLiteral("VIPF"), editing ? F->text().toDouble() : points);
    ds->setFieldValue(QStringLiteral("VIPM"), editing ? VIPm->text().toDouble() : balance);
    PostListRow();
}

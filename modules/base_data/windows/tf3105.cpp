/*
 * Maintains the size groups of table D1006, each with ten sizes (M0 to M9) and ten matching marks
 * (BS0 to BS9). TF3105 lists the groups and loads them as soon as InitForm has set up the SQL, the
 * grid and the editor. The editor TF3105_1 takes its fields from the current list row or from a
 * ready-made template, has the sizes checked, and saves them in one batch before copying them into
 * the row. Saving and deleting both end with the statement from bd::qtyLenSql().
 */
#include "tf3105.h"

#include "masterdata.h"

#include "common/dispinfo.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zarvo::ui;
namespace bd = zarvo::basedata;

namespace
{

const char *const kListSql = "select * From D1006";

// One entry of the template menu. The caption is data as well as menu text: mclick passes it with
// the tag to bd::templateSizes, which gets nothing else to work from, so a changed caption can
// change the sizes filled in.
struct TemplateItem {
    const char *caption;
    int tag;
};

const TemplateItem kTemplates[] = {
    {"> XS    S    M    L    XL", 0},
    {"> S  M  L", 0},
    {"> S  M  L  XL", 0},
    {"> S  M  L  XL  XXL", 0},
    {"> M L XL XXL", 0},
    {"> M L XL XXL XXXL", 0},
    {"> 2 4 5 8 10 12 14 16", 0},
    {"> 4 5 6 7 8 9", 0},
    {"> 24 25 26 27 28 29 30 31 ", 0},
    {"> 29 30 31 32 33 34 35 36 ", 0},
    {"> 37 38 39 40 41 42 43 44 45", 0},
    {"> 80 81 82 83 84 85 86 87 88", 0},
    {"> 70 75 80 85 90 95", 0},
    {"> 70 76 82 90 92", 0},
    {"> 220 225 230 235 240 245", 0},
    {"> 均碼", 3},
    {"> 不分", 3},
    {"> 小號  中號  大號", 4},
    {"> 小號  中號  大號 加大號", 5},
    {"> 小碼  中碼  大碼", 4},
    {"> 小碼  中碼  大碼 加大碼", 5},
};

// Turns a slot index counted from 0 into its two-digit title: 0 gives "01", 9 gives "10".
QString slotTitle(int k)
{
    return QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

// ---- TF3105_1 ----------------------------------------------------------------------------------

TF3105_1::TF3105_1(QWidget *parent) : TFrm_Base_Detail(parent)
{
    setWindowTitle(QStringLiteral("尺碼組資料"));
    auto *outer = new QVBoxLayout(Panel());
    auto *head = new QGridLayout;
    outer->addLayout(head);

    Edit1 = bd::newEdit(Panel(), QStringLiteral("Edit1"), 2, QStringLiteral("編號"), true);
    Edit2 = bd::newEdit(Panel(), QStringLiteral("Edit2"), 20, QStringLiteral("尺碼組"), false, true);
    btn1 = new QToolButton(Panel());
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setText(QStringLiteral("常用尺碼"));
    btn1->setPopupMode(QToolButton::InstantPopup);
    TemplateMenu = new QMenu(btn1);
    for (const TemplateItem &item : kTemplates) {
        // The captions are plain char strings with Chinese text, so the source has to be compiled
        // as UTF-8 for this to read them correctly.
        const QString caption = QString::fromUtf8(item.caption);
        const int tag = item.tag;
        QAction *a = TemplateMenu->addAction(caption);
        // caption and tag are captured by value because the loop's variables are gone by the time
        // an entry is chosen.
        connect(a, &QAction::triggered, this,
                [this, caption, tag] { guarded([&] { mclick(caption, tag); }); });
    }
    btn1->setMenu(TemplateMenu);
    head->addWidget(new QLabel(QStringLiteral("編號"), Panel()), 0, 0);
    head->addWidget(Edit1, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("尺碼組"), Panel()), 0, 2);
    head->addWidget(Edit2, 0, 3);
    head->addWidget(btn1, 0, 4);

    auto *usedSlots = new QGridLayout;
    outer->addLayout(usedSlots);
    usedSlots->addWidget(new QLabel(QStringLiteral("尺碼"), Panel()), 1, 0);
    usedSlots->addWidget(new QLabel(QStringLiteral("標識碼"), Panel()), 2, 0);
    // Adds exactly ten fields to M and to BS. The other loops index both lists from 0 to 9 without
    // checking their length, so the counts must change together. Grid column 0 holds the row
    // labels, hence k + 1.
    for (int k = 0; k < 10; ++k) {
        usedSlots->addWidget(new QLabel(slotTitle(k), Panel()), 0, k + 1, Qt::AlignHCenter);
        auto *m = new TExtEdit(Panel());
        m->setObjectName(QStringLiteral("M%1").arg(k));
        m->setMaxLength(10);
        m->SetCaption(QStringLiteral("尺碼") + slotTitle(k));
        auto *b = new TExtEdit(Panel());
        b->setObjectName(QStringLiteral("BS%1").arg(k));
        b->setMaxLength(10);
        b->SetCaption(QStringLiteral("標識碼") + slotTitle(k));
        usedSlots->addWidget(m, 1, k + 1);
        usedSlots->addWidget(b, 2, k + 1);
        M << m;
        BS << b;
    }
    auto note = [&](const QString &text) {
        auto *l = new QLabel(text, Panel());
        l->setWordWrap(true);
        outer->addWidget(l);
    };
    note(QStringLiteral("識別碼的意義：尺碼組是組成商品條碼的一部分，當尺碼中出現中文時，"
                        "需將中文轉英字符的表達形式，如："));
    note(QStringLiteral("款號：1001  尺碼：小碼               組成條碼：1001小碼"));
    note(QStringLiteral("款號：1001  尺碼：小碼   識別碼:X    組成條碼：1001X"));
    note(QStringLiteral(
        "繫統提示：尺碼組有更改後，部分更改可能會對繫統顯示造成影響，建議重新登錄繫統。"));

    // Has the entered code checked against D1006.m_id. No mark depends on the code here, so this
    // needs no exit handler of its own as the colour editor does.
    bd::installCodeCheck(this, Edit1, QStringLiteral("編號"), QStringLiteral("d1006"),
                         QStringLiteral("m_id"));
}

// Fills the form from a template, replacing all ten sizes and marks, including what the user has
// typed. templateSizes must return at least ten entries in each list, since at(k) does not allow
// an index past the end.
void TF3105_1::mclick(const QString &caption, int tag)
{
    QStringList sizes, marks;
    bd::templateSizes(caption, tag, &sizes, &marks);
    for (int k = 0; k < 10; ++k) {
        M[k]->setText(sizes.at(k));
        BS[k]->setText(marks.at(k));
    }
}

void TF3105_1::RefreshData()
{
    FillFlag = 1;
    const bool adding = Mode() == ModeAdd || Mode() == ModeCopyAdd;
    SetFirstFocus(adding ? static_cast<QWidget *>(Edit1) : Edit2);
    SetLockList(Mode() == ModeEdit ? QStringLiteral("EDIT1") : QString());
    // ModeCopyAdd is not caught here, so a copy starts from the current row with its code, name,
    // sizes and marks.
    if (Mode() == ModeAdd || !ListData()) {
        Edit1->clear();
        Edit2->clear();
        for (int k = 0; k < 10; ++k) {
            M[k]->clear();
            BS[k]->clear();
        }
    } else {
        zarvo::Dataset *ds = ListData();
        Edit1->setText(ds->text(QStringLiteral("m_id")));
        Edit2->setText(ds->text(QStringLiteral("m_name")));
        for (int k = 0; k < 10; ++k) {
            M[k]->setText(ds->text(QStringLiteral("M%1").arg(k)));
            BS[k]->setText(ds->text(QStringLiteral("Bs%1").arg(k)));
        }
    }
    TFrm_Base_Detail::RefreshData();
    // A template would overwrite the fields, so its button is hidden when the group is only being
    // viewed.
    btn1->setVisible(Mode() != ModeReadOnly);
}

// Checks the sizes first, so a refused group sends no SQL and leaves the list row alone. After
// that the batch is sent, and the row is filled from the same fields instead of being queried
// again.
void TF3105_1::SaveData()
{
    QStringList sizes;
    for (auto *m : M)
        sizes << m->text();
    const bd::SizeCheck check = bd::checkSizes(sizes);
    if (!check.ok()) {
        // A negative focusSlot means the complaint belongs to no single slot; the focus then stays
        // where it is.
        if (check.focusSlot >= 0)
            M[check.focusSlot]->setFocus(Qt::OtherFocusReason);
        DISPINFO(check.message, 5);
        abortAction();
    }
    const QString code = Edit1->text().trimmed();
    const QString name = Edit2->text();
    bd::Columns cols;
    const bool edit = Mode() == ModeEdit;
    // On an edit the code is only the key of the update. An insert therefore carries 23 columns
    // (code, name, PYM, ten sizes, ten marks) and an edit 22.
    if (!edit)
        cols << qMakePair(QStringLiteral("M_id"), bd::lit(code));
    cols << qMakePair(QStringLiteral("M_name"), bd::lit(name))
         << qMakePair(QStringLiteral("PYM"), bd::lit(bd::pinyin(name)));
    for (int k = 0; k < 10; ++k)
        cols << qMakePair(QStringLiteral("M%1").arg(k), bd::lit(M[k]->text().trimmed()));
    for (int k = 0; k < 10; ++k)
        cols << qMakePair(QStringLiteral("BS%1").arg(k), bd::lit(BS[k]->text().trimmed()));
    QString batch = edit
                        ? bd::updateSql(QStringLiteral("D1006"), cols, QStringLiteral("M_id"), code)
                        : bd::insertSql(QStringLiteral("D1006"), cols);
    // Has to follow the insert or update in the batch, so that it runs against the changed table;
    // the delete in TF3105::InitForm is followed by it too.
    batch += bd::qtyLenSql();
    ExecSave(code, batch);

    OpenListRow();
    zarvo::Dataset *ds = ListData();
    if (!ds)
        return;
    ds->setFieldValue(QStringLiteral("M_ID"), code);
    ds->setFieldValue(QStringLiteral("M_NAME"), name);
    // PYM is filled only if the list's dataset has that field.
    if (ds->hasField(QStringLiteral("PYM")))
        ds->setFieldValue(QStringLiteral("PYM"), bd::pinyin(name));
    for (int k = 0; k < 10; ++k) {
        ds->setFieldValue(QStringLiteral("M%1").arg(k), M[k]->text());
        ds->setFieldValue(QStringLiteral("BS%1").arg(k), BS[k]->text());
    }
    PostListRow();
}

// ---- TF3105 ------------------------------------------------------------------------------------

TF3105::TF3105(QWidget *parent) : TFrm_Base_Outer(parent)
{
    setWindowTitle(QStringLiteral("尺碼組資料"));
}

void TF3105::FormCreate()
{
    // The base class goes first, so that the action removed next already exists and PageSize keeps
    // the value given here.
    TFrm_Base_Outer::FormCreate();
    // No filter: the list loads at once and in full.
    RemoveAction(QStringLiteral("Act_Locate"));
    PageSize = 0;
}

void TF3105::InitForm(const Trecord &record)
{
    TFrm_Base_Outer::InitForm(record);
    SetBP(1, QString::fromLatin1(kListSql));
    // The semicolon ends the delete, and qtyLenSql follows as a second statement once the row is
    // gone.
    SetBP(3, QStringLiteral("delete from D1006 Where m_id=%S;\n") + bd::qtyLenSql());
    SetBP(4, QStringLiteral("m_id"));

    TDBGridEh *grid = DBGridEh();
    QStringList columns{QStringLiteral("M_ID"), QStringLiteral("M_NAME")};
    grid->SetColumnTitle(QStringLiteral("M_ID"), QStringLiteral("編號"));
    grid->SetColumnTitle(QStringLiteral("M_NAME"), QStringLiteral("尺碼組"));
    // All ten sizes are added before the ten marks, so with code and name the grid shows 22
    // columns: M_ID, M_NAME, M0 to M9, BS0 to BS9. The names must match the D1006 fields, while
    // the titles count from 01.
    for (int k = 0; k < 10; ++k) {
        columns << QStringLiteral("M%1").arg(k);
        grid->SetColumnTitle(QStringLiteral("M%1").arg(k), QStringLiteral("尺碼|") + slotTitle(k));
    }
    for (int k = 0; k < 10; ++k) {
        columns << QStringLiteral("BS%1").arg(k);
        grid->SetColumnTitle(QStringLiteral("BS%1").arg(k),
                             QStringLiteral("標識碼|") + slotTitle(k));
    }
    grid->SetColumns(columns);

    // The list is the editor's Qt parent and deletes it when it is destroyed itself.
    m_editor = new TF3105_1(this);
    m_editor->SetModuleKey(ModuleKey());
    m_editor->SetBodyParam(BodyParams());
    m_editor->SetModuleKey(ModuleKey());
    SetEditor(m_editor);
    // With no filter to start the search, the list is loaded directly; this has to come after
    // SetBP(1), which supplies the query.
    GetData();
}

/*
 * Builds and runs the dialog that makes hang-tag labels one style at a time. A style number typed
 * or looked up marks the edit as changed; leaving the edit then reads the style and its colours,
 * fills the read-only fields and the grid rows, and retitles the slots from the style's ten sizes.
 * Generating runs that load first and then hands the rows to the base class. The changed flag is
 * cleared only by a load that went through, so a failed one is tried again.
 */
#include "u3299f.h"

#include "hangtag.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/datasetmodel.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zarvo::ui;
using zarvo::trade::sizeField;

namespace {

// Each field name serves as the edit's object name, its key in StyleFields and the column
// EDIT1Exit reads, so a name added here must also come back from the style query.
const struct {
    const char *field;
    const char *title;
} kStyleFields[] = {
    {"WL_NAME", "名    稱"}, {"DW_NAME", "單    位"}, {"CLASS_NAME", "類    別"},
    {"M_NAME", "尺碼組"},    {"PP_NAME", "品    牌"}, {"GHS", "供應商"},
    {"CL", "成    份"},      {"PFJ", "吊牌價"},     {"NOTE", "備    注"},
};

QStringList gridColumns()
{
    QStringList columns{QStringLiteral("COL_ID"), QStringLiteral("COL_NAME")};
    for (int k = 0; k < 10; ++k)
        columns << sizeField(k);
    columns << QStringLiteral("STOT");
    for (int k = 0; k < 10; ++k)
        columns << zarvo::trade::barcodeField(k);
    return columns;
}

} // namespace

TF3299F::TF3299F(QWidget *owner) : THangTagGenerator(owner)
{
    setObjectName(QStringLiteral("TF3299F"));
    setWindowTitle(QStringLiteral("吊牌標簽制作"));
    auto *layout = new QVBoxLayout(Panel());
    auto *head = new QGridLayout;
    EDIT1 = new TLinkEdit(Panel());
    EDIT1->setObjectName(QStringLiteral("EDIT1"));
    EDIT1->setMaxLength(16);
    EDIT1->SetCaption(QStringLiteral("款號"));
    head->addWidget(new QLabel(QStringLiteral("款    號"), Panel()), 0, 0);
    head->addWidget(EDIT1, 0, 1);
    // The style number holds cell 0, so the count starts at 1 with three pairs to a row: n = 1
    // goes to row 0, columns 2 and 3, and n = 3 to row 1, columns 0 and 1.
    int n = 1;
    for (const auto &f : kStyleFields) {
        auto *edit = new QLineEdit(Panel());
        edit->setObjectName(QLatin1String(f.field));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        StyleFields.insert(QLatin1String(f.field), edit);
        head->addWidget(new QLabel(QString::fromUtf8(f.title), Panel()), n / 3, (n % 3) * 2);
        head->addWidget(edit, n / 3, (n % 3) * 2 + 1);
        ++n;
    }
    layout->addLayout(head);
    MakeRowGrid(layout, gridColumns());
    RowGrid()->SetColumnTitle(QStringLiteral("COL_ID"), QStringLiteral("色碼"));
    RowGrid()->SetColumnTitle(QStringLiteral("COL_NAME"), QStringLiteral("顏色"));
    RowGrid()->SetColumnTitle(QStringLiteral("STOT"), QStringLiteral("尺碼|合計"));
    AddNotes(layout);

    Button2 = new QPushButton(QStringLiteral("生成條碼並繼續下一款 (Ins)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Btn_Db = new QPushButton(QStringLiteral("從進貨單           (Home)"), this);
    Btn_Db->setObjectName(QStringLiteral("Btn_Db"));
    Button3 = btn_Cancel;
    Button3->setText(QStringLiteral("結束生成關閉本窗口   (Esc)"));
    // Each button goes in before the last two items while the count grows: from 4 items Button2
    // lands at 2 and Btn_Db at 3, so they keep this order.
    for (QPushButton *b : {Button2, Btn_Db}) {
        b->setAutoDefault(false);
        ButtonRow()->insertWidget(ButtonRow()->count() - 2, b);
    }
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });
    connect(Btn_Db, &QPushButton::clicked, this, [this] { guarded([this] { Btn_DbClick(); }); });
    // Typed or filled by the lookup.
    connect(EDIT1, &QLineEdit::textChanged, this, [this] { m_changed = true; });
    EDIT1->AddExitHandler([this] { EDIT1Exit(); });
    WatchKeys(EDIT1);
    resize(980, 520);
}

void TF3299F::FormCreate()
{
    THangTagGenerator::FormCreate();
    // Null until this point, which is why FormKeyDown tests it.
    kLookup = new zarvo::linkpack::TVQ_LINK_K(this);
    kLookup->init(EDIT1, QString());
    // The style is checked by the load on leaving, with its own message.
    EDIT1->CheckParam1 = 0;
    ApplySlotTitles({});
}

void TF3299F::InitForm()
{
    THangTagGenerator::InitForm();
    // Without loaded rows this gives ten empty labels, which makes every slot read-only.
    ApplySlotTitles(RowSizes(0));
}

void TF3299F::EDIT1Exit()
{
    if (!m_changed)
        return;
    const QString kId = EDIT1->text().trimmed();
    // An emptied edit keeps the earlier rows and leaves the changed flag set.
    if (kId.isEmpty())
        return;
    zarvo::Dataset style;
    if (!opensql(style, QString(), zarvo::trade::styleSql(kId), 0, 0, QString(), QString(), false,
                 QStringLiteral("1")))
        abortAction();
    if (style.isEmpty()) {
        DISPINFO(QStringLiteral("不存在的款號!請重新輸入!"), 5);
        EDIT1->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    for (auto it = StyleFields.cbegin(); it != StyleFields.cend(); ++it) {
        QString text = style.text(it.key()).trimmed();
        // The price is formatted from the field's value instead of its text. The class gets its
        // code in front: CLASS_ID "01" with CLASS_NAME "Shirt" shows "01 Shirt".
        if (it.key() == QLatin1String("PFJ"))
            text = zarvo::DatasetModel::formatNumber(style.fieldValue(it.key()), G_PriceFormat());
        else if (it.key() == QLatin1String("CLASS_NAME") && !style.text(QStringLiteral("CLASS_ID")).isEmpty())
            text = style.text(QStringLiteral("CLASS_ID")).trimmed() + QLatin1Char(' ') + text;
        it.value()->setText(text);
    }
    QStringList sizes;
    for (int k = 0; k < 10; ++k)
        sizes << style.text(QStringLiteral("M%1").arg(k)).trimmed();
    zarvo::Dataset read;
    if (!opensql(read, QString(), zarvo::trade::styleColoursSql(kId), 0, 0, QString(), QString(),
                 false, QStringLiteral("1")))
        abortAction();
    zarvo::trade::loadGeneratorRows(*Rows(), read.toResultSet());
    ApplySlotTitles(sizes);
    m_changed = false;
    if (!Rows()->isEmpty()) {
        // ApplySlotTitles has just made the slots without a size read-only, so it must run before
        // this search: with M0 empty and M1 "38" the cursor lands in slot 1.
        for (int k = 0; k < 10; ++k) {
            if (RowGrid()->IsColumnEditable(sizeField(k)) && RowGrid()->IsColumnVisible(sizeField(k))) {
                RowGrid()->SetCurrentCell(0, sizeField(k));
                break;
            }
        }
        RowGrid()->setFocus(Qt::OtherFocusReason);
    }
}

void TF3299F::Button2Click()
{
    if (EDIT1->text().trimmed().isEmpty()) {
        DISPINFO(QStringLiteral("請輸入款號!"), 5);
        EDIT1->setFocus(Qt::OtherFocusReason);
        return;
    }
    EDIT1Exit();   // a style typed but not yet left
    // Not reached when the load aborts, so an unknown number cannot produce labels from the
    // previous style's rows.
    GenerateFromRows();
    EDIT1->setFocus(Qt::OtherFocusReason);
    EDIT1->selectAll();
}

void TF3299F::FormKeyDown(QKeyEvent *event)
{
    // Serves Home and Insert from widgets the base's event filter does not watch; pressed plain in
    // EDIT1 or the grid, they reach that filter first.
    switch (event->key()) {
    case Qt::Key_Home:
        Switch();
        event->accept();
        return;
    case Qt::Key_Insert:
        Button2Click();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (kLookup && kLookup->isShowing()) {
            kLookup->CloseLookup();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    THangTagGenerator::FormKeyDown(event);
}

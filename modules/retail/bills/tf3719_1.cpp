/*
 * Shows one bill as a block of head labels and a grid of lines by size. The constructor creates
 * the labels from a table, FormCreate sets up the grid, and RefreshData copies the head row into
 * the labels. OpenNoid is the way in: it makes sure the form exists, loads the head, hands the
 * queries to the base, switches to read-only mode and then lets the base open the bill. The grid's
 * field names must match the columns that billLineQuery returns.
 */
#include "tf3719_1.h"

#include "billsql.h"

#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QLabel>

using namespace zarvo::ui;

namespace
{
// The name is the label's key and not always a database field: ZD, CK and USER each show a code
// and a name taken from two fields.
struct HeadItem {
    const char *name;
    const char *caption;
    int row, column;
};
const HeadItem kHead[] = {
    {"NOID", "銷售單號", 0, 0},   {"BDATE", "日期", 0, 1},       {"ZD", "終端", 0, 2},
    {"CK", "倉庫", 1, 0},         {"USER", "收銀員", 1, 1},      {"CLASSNAME", "班次", 1, 2},
    {"YW_NAME", "業務員", 2, 0},  {"VIPID", "會員卡", 2, 1},     {"VIPF", "本單積分", 2, 2},
    {"S1", "應收", 3, 0},         {"S2", "抹零", 3, 1},          {"S3", "現金券", 3, 2},
    {"S4", "會員儲值卡", 4, 0},   {"S5", "銀聯", 4, 1},          {"S6", "客付", 4, 2},
    {"S7", "找零", 5, 0},
};
} // namespace

TF3719_1::TF3719_1(QWidget *owner) : TFrm_Base_Entry_BodyC(owner)
{
    setWindowTitle(QStringLiteral("POS銷售單"));
    resize(1000, 600);
    for (const HeadItem &h : kHead) {
        auto *label = new QLabel;
        // The object name makes the label reachable through findChild, while the hash serves
        // RefreshData and HeadLabel.
        label->setObjectName(QStringLiteral("lbl_") + QLatin1String(h.name));
        label->setMinimumWidth(90);
        // A plain label offers no selection; this lets the user copy a bill or card number.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_labels.insert(QLatin1String(h.name), label);
        AddHeadField(QString::fromUtf8(h.caption), label, h.row, h.column);
    }
}

void TF3719_1::FormCreate()
{
    TFrm_Base_Entry_BodyC::FormCreate();
    TDBGridEh *grid = DBGridEh();
    QStringList fields{QStringLiteral("K_ID"), QStringLiteral("WL_NAME"), QStringLiteral("DW_NAME"),
                       QStringLiteral("COL_NAME")};
    for (int i = 0; i < 10; ++i)
        fields << QStringLiteral("S%1").arg(i);
    fields << QStringLiteral("STOT") << QStringLiteral("ODJ") << QStringLiteral("OMONEY")
           << QStringLiteral("ZK") << QStringLiteral("VIPZK") << QStringLiteral("SJ")
           << QStringLiteral("SMONEY") << QStringLiteral("VIPF") << QStringLiteral("NOTE");
    grid->SetColumns(fields);
    // The text before a bar is the group heading and the text after it the column's own. Columns
    // of one group stand next to each other in the field list, which should hold when columns are
    // moved. S0 to S9 get no title here.
    const QList<QPair<const char *, const char *>> titles = {
        {"K_ID", "款號"},        {"WL_NAME", "名稱"},     {"DW_NAME", "單位"},
        {"COL_NAME", "顏色"},    {"STOT", "尺碼|合計"},   {"ODJ", "吊牌|單價"},
        {"OMONEY", "吊牌|金額"}, {"ZK", "折後|折扣"},     {"VIPZK", "折後|VIP折"},
        {"SJ", "折後|折價"},     {"SMONEY", "折後|金額"}, {"VIPF", "積分"},
        {"NOTE", "備注"}};
    for (const auto &t : titles)
        grid->SetColumnTitle(QLatin1String(t.first), QString::fromUtf8(t.second));
    // Pieces and final amounts can be added up over the lines; a total of unit prices or discount
    // rates would mean nothing.
    QStringList sums;
    for (int i = 0; i < 10; ++i)
        sums << QStringLiteral("S%1").arg(i);
    sums << QStringLiteral("STOT") << QStringLiteral("SMONEY");
    grid->SetFooterSums(sums);
    for (const char *f : {"ODJ", "OMONEY", "SJ", "SMONEY"})
        grid->SetColumnFormat(QLatin1String(f), QStringLiteral("0.00"));
}

void TF3719_1::RefreshData()
{
    auto text = [this](const char *field) { return HeadText(QLatin1String(field)).trimmed(); };
    auto pair = [&](const char *code, const char *name) {
        return text(code) + QLatin1Char(' ') + text(name);
    };
    // The index operator of QHash inserts a null pointer for an unknown key, so each name used in
    // this method must have an entry in kHead, or setText is called on null.
    m_labels[QStringLiteral("NOID")]->setText(text("NOID"));
    // Ten characters keep the date and cut a time: "2024-03-05 14:20:00" shows as "2024-03-05".
    m_labels[QStringLiteral("BDATE")]->setText(text("BDATE").left(10));
    m_labels[QStringLiteral("ZD")]->setText(pair("ZD_ID", "ZD_NAME"));
    m_labels[QStringLiteral("CK")]->setText(pair("CK_ID", "CK_NAME"));
    m_labels[QStringLiteral("USER")]->setText(pair("USER_ID", "USER_NAME"));
    m_labels[QStringLiteral("CLASSNAME")]->setText(text("CLASSNAME"));
    m_labels[QStringLiteral("YW_NAME")]->setText(text("YW_NAME"));
    m_labels[QStringLiteral("VIPID")]->setText(text("VIPID"));
    m_labels[QStringLiteral("VIPF")]->setText(text("VIPF"));
    // For the amounts the label key equals the field name, so one loop covers S1 to S7.
    for (int i = 1; i <= 7; ++i) {
        const QString f = QStringLiteral("S%1").arg(i);
        m_labels[f]->setText(HeadText(f).trimmed());
    }
    TFrm_Base_Entry_BodyC::RefreshData();
}

void TF3719_1::SaveData()
{
    // This backs up the hidden Act_Save: a save that arrives by another route ends here without
    // reaching the base's SaveData.
    abortAction(); // a bill is never changed here
}

void TF3719_1::OpenNoid(const QString &noid)
{
    // Callers open the bill before they show the window, so the form may not exist yet.
    EnsureFormCreated();
    // The rights marker stays a comment: a report shows its bill whatever the user's rights.
    const QString head = zarvo::retail::billHeadQuery();
    opensql(*HeadData(), ModuleKey(),
            head + QStringLiteral(" WHERE D712.NOID=") + zarvo::quoted(noid));
    // This is a copy that takes effect only with SetBodyParam. Slots not assigned below keep their
    // values.
    TBodyParams bp = BodyParams();
    bp[0] = head;
    bp[1] = zarvo::retail::billLineQuery();
    bp[2].clear();
    bp[3] = QStringLiteral("noid");
    bp[4] = QStringLiteral("wl_id");
    bp[9] = QStringLiteral("sl,SL_RETURN,DW_L,DW_J,DW_ZH");
    bp[10] = QStringLiteral("dj");
    bp[11] = QStringLiteral("money");
    SetBodyParam(bp);
    InitForm(ModeReadOnly, HeadData(), true, true, true, 0);
    for (const char *name : {"Act_Save", "Act_LineAdd", "Act_LineCopy", "Act_LineDelete"})
        HideAction(QLatin1String(name));
    // The qualified name calls the base; an unqualified call would enter this override again
    // without end.
    TFrm_Base_Entry_BodyC::OpenNoid(noid);
}

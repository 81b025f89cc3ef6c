/*
 * Lists the opening stock per goods colour and warehouse, and lets a row be deleted only when it
 * holds no quantities. InitForm() hands the select statement and column names to the base class,
 * lays out the grid, then attaches the filter and starts the search. The filter's btn_okClick()
 * turns its fields into conditions on the tables joined in openingStockSql(), so the aliases and
 * table names there and here must agree. Deleting goes through DeleteBatch(), which tests and
 * deletes in one batch.
 */
#include "u3241.h"

#include "common/dispinfo.h"
#include "common/sqlliteral.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using zarvo::quoted;

namespace {

QString slot(const char *prefix, int i) { return QLatin1String(prefix) + QString::number(i); }

} // namespace

// Builds the select from pieces that each bring their own trailing comma or join keyword, so their
// order matters. B0..B9 are the opening quantities, STOT is their sum and M0..M9 are the size
// names that RetitleSizes() reads. ID joins WL_ID and CK_ID into one key for a row.
QString openingStockSql(const QString &userId)
{
    QString sizes, titles, total;
    for (int i = 0; i < 10; ++i) {
        sizes += QStringLiteral("D1802.B%1, ").arg(i);
        titles += QStringLiteral("D1006.M%1, ").arg(i);
        total += (i ? QStringLiteral(" + ") : QString()) + QStringLiteral("D1802.B%1").arg(i);
    }
    // Slips in between "INNER JOIN " and "D1800 ON", which is why it starts with a table name and
    // ends with another "inner join". With a user id, only warehouses that have a sys_USER_CK row
    // for that user remain; with an empty one the text closes up to "INNER JOIN D1800 ON" and no
    // warehouse is left out.
    const QString rights = userId.isEmpty()
        ? QString()
        : QStringLiteral(" sys_USER_CK u on u.ck_id=d1007.ck_id and (user_id=") + quoted(userId)
              + QStringLiteral(") inner join ");
    return QStringLiteral("SELECT D1802.WL_ID || D1802.CK_ID AS ID, D1007.CK_ID, D1007.CK_NAME, D1800.K_ID, "
                          "D1801.WL_ID, D1800.WL_NAME, D1009.PP_NAME AS pp, D1800.DW_NAME, D1004.CLASS_ID, "
                          "D1004.CLASS_NAME, D1005.COL_NAME, ")
           + sizes + QStringLiteral("(") + total + QStringLiteral(") AS STOT, D1802.BEGIN_DJ, D1802.BEGIN_MONEY, ")
           + titles
           + QStringLiteral("D1802.BDATE FROM D1801 INNER JOIN D1802 ON D1801.WL_ID = D1802.WL_ID "
                            "INNER JOIN D1007 ON D1802.CK_ID = D1007.CK_ID INNER JOIN ")
           + rights
           + QStringLiteral("D1800 ON D1801.K_ID = D1800.K_ID INNER JOIN D1004 ON D1800.CLASS_ID = D1004.CLASS_ID "
                            "INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID INNER JOIN D1005 ON D1801.COL_ID = "
                            "D1005.COL_ID INNER JOIN D1009 ON D1800.PP_ID = D1009.PP_ID");
}

// Two statements that must stay in this order: the first raises an error if the row still holds
// anything, and the delete relies on that error ending the batch. A row with K2 = 3 and all else 0
// is refused, and so is one with a negative quantity, since the test is <> 0. If no row matches
// the key, both statements do nothing.
QString openingStockDeleteBatch(const QString &wlId, const QString &ckId)
{
    QString held;
    for (int i = 0; i < 10; ++i)
        held += (i ? QStringLiteral(" OR ") : QString()) + QStringLiteral("K%1 <> 0 OR B%1 <> 0").arg(i);
    const QString key = QStringLiteral("WL_ID=") + quoted(wlId) + QStringLiteral(" AND CK_ID=") + quoted(ckId);
    // The brackets around the OR chain are needed because AND binds tighter: without them, a
    // quantity in any other goods or warehouse would block this delete.
    return QStringLiteral("SELECT raiserror('該商品在此倉庫還有庫存或期初數量,不能刪除!') WHERE EXISTS "
                          "(SELECT 1 FROM D1802 WHERE ")
           + key + QStringLiteral(" AND (") + held + QStringLiteral("));\nDELETE FROM D1802 WHERE ") + key
           + QStringLiteral(";\n");
}

// ---- TF3241F --------------------------------------------------------------------------------

TF3241F::TF3241F(QWidget *parent) : TFrm_Sys_Filter(parent)
{
    setObjectName(QStringLiteral("F3241F"));
    setWindowTitle(QStringLiteral("商品庫存期初"));
    auto *form = new QFormLayout(Panel());
    // Takes the member pointer by reference, so the call both creates the field and fills the
    // member. Rows appear on the form in the order of the calls.
    const auto edit = [&](QLineEdit *&e, const char *name, int len, const char *label) {
        e = new QLineEdit(Panel());
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(len);
        form->addRow(QString::fromUtf8(label), e);
    };
    edit(Edit1, "Edit1", 13, "款號/貨號");
    // textEdited is emitted for the user's typing but not for setText(), so the correction does
    // not call this handler again.
    connect(Edit1, &QLineEdit::textEdited, Edit1, [this](const QString &t) {
        if (t != t.toUpper())
            Edit1->setText(t.toUpper());
    });
    edit(Edit2, "Edit2", 80, "商品名稱");
    edit(PP_ID, "PP_ID", 4, "品牌");
    edit(CLASS_ID, "CLASS_ID", 4, "商品類型");
    CK_ID = new QLineEdit(Panel());
    CK_ID->setObjectName(QStringLiteral("CK_ID"));
    CK_ID->setMaxLength(4);
    CK_Label = new QLabel(QStringLiteral("倉庫"), Panel());
    form->addRow(CK_Label, CK_ID);
    auto *valid = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("有效"), Panel());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("失效"), Panel());
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    valid->addWidget(CheckBox1);
    valid->addWidget(CheckBox2);
    form->addRow(valid);
    // One readable warehouse: nothing to choose.
    CK_ID->setEnabled(!G_CKCOUNT_R());
    CK_Label->setEnabled(!G_CKCOUNT_R());
}

// Rebuilds the conditions from nothing on each press, so those of the previous search do not pile
// up. The caption repeats the filled-in fields in words and is assigned at the end.
void TF3241F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    Condition.clear();
    Condition_t(QStringLiteral("LIKE"), QStringLiteral("D1800.K_ID"), Edit1->text().trimmed());
    Condition_t(QStringLiteral("LIKE"), QStringLiteral("D1800.WL_NAME"), Edit2->text().trimmed());
    Condition_t(QStringLiteral("="), QStringLiteral("D1800.PP_id"), PP_ID->text().trimmed());
    Condition_t(QStringLiteral("="), QStringLiteral("D1800.CLASS_ID"), CLASS_ID->text().trimmed());
    // With neither box ticked no goods could match, so the search is refused with a message.
    if (!CheckBox1->isChecked() && !CheckBox2->isChecked()) {
        DISPINFO(QStringLiteral("有效和無效必須選定一個"), 5);
        zarvo::ui::abortAction();
    }
    // Adds a condition only when exactly one box is ticked: valid alone gives WL_YS = 1, invalid
    // alone gives 0. With both ticked, goods of either state are wanted and the field is left
    // untested.
    if (CheckBox1->isChecked() != CheckBox2->isChecked())
        Condition_t(QStringLiteral("="), QStringLiteral("D1800.WL_YS"),
                    CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    QString caption;
    if (CK_ID->isEnabled() && !CK_ID->text().trimmed().isEmpty()) {
        caption += QStringLiteral(" ●倉庫=") + CK_ID->text().trimmed();
        Condition_t(QStringLiteral("="), QStringLiteral("d1007.ck_ID"), CK_ID->text().trimmed());
    }
    if (!Edit1->text().trimmed().isEmpty())
        caption += QStringLiteral(" ●款號/貨號 包含 ") + Edit1->text().trimmed();
    if (!Edit2->text().trimmed().isEmpty())
        caption += QStringLiteral(" ●商品名稱 包含 ") + Edit2->text().trimmed();
    if (!PP_ID->text().trimmed().isEmpty())
        caption += QStringLiteral(" ●品牌 = ") + PP_ID->text().trimmed();
    if (!CLASS_ID->text().trimmed().isEmpty())
        caption += QStringLiteral(" ●商品類型=") + CLASS_ID->text().trimmed();
    Caption = caption;
}

// ---- TF3241 ---------------------------------------------------------------------------------

TF3241::TF3241(QWidget *parent) : TFrm_Base_Outer(parent)
{
    setObjectName(QStringLiteral("F3241"));
    setWindowTitle(QStringLiteral("商品庫存期初"));
}

void TF3241::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Base_Outer::InitForm(copy);
    // The user id is passed only when G_CHKCK() is on; otherwise the empty text leaves the rights
    // join out.
    SetBP(1, openingStockSql(G_CHKCK() ? QString(G_UserId()) : QString()));
    // Compares the same concatenation that the select names ID, the column given in the next call;
    // changing the key means changing all three.
    SetBP(3, QStringLiteral("delete from D1802 WHERE (WL_ID || CK_ID =%S)"));
    SetBP(4, QStringLiteral("ID"));
    SetBP(9, QStringLiteral("D1007.CK_ID,D1800.K_ID"));
    SetBP(12, QStringLiteral("BEGIN_MONEY"));
    SetBP(14, QStringLiteral("B0,B1,B2,B3,B4,B5,B6,B7,B8,B9,STOT"));
    // Read-only: the opening figures come from the initialisation.
    for (const char *a : {"Act_Add", "Act_CopyAdd", "Act_Modify", "Act_View", "Act_Other"}) {
        if (QAction *act = Action(QLatin1String(a)))
            act->setVisible(false), act->setEnabled(false);
    }
    zarvo::ui::TDBGridEh *grid = DBGridEh();
    QStringList fields{QStringLiteral("CK_ID"), QStringLiteral("CK_NAME"), QStringLiteral("K_ID"),
                       QStringLiteral("WL_NAME"), QStringLiteral("pp"), QStringLiteral("DW_NAME"),
                       QStringLiteral("CLASS_ID"), QStringLiteral("CLASS_NAME"), QStringLiteral("COL_NAME")};
    QStringList sizes;
    for (int i = 0; i < 10; ++i)
        sizes << slot("B", i);
    fields << sizes << QStringLiteral("STOT") << QStringLiteral("BEGIN_DJ") << QStringLiteral("BEGIN_MONEY");
    grid->SetColumns(fields);
    // Matched by position with the first nine entries of fields; a column added to one list has to
    // be added at the same place in the other.
    const QStringList titles{"倉庫號", "倉庫", "款號", "商品名稱", "品牌", "單位", "類型代號", "類型", "顏色 "};
    for (int i = 0; i < titles.size(); ++i)
        grid->SetColumnTitle(fields.at(i), titles.at(i));
    grid->SetColumnTitle(QStringLiteral("STOT"), QStringLiteral("尺碼|合計"));
    grid->SetColumnTitle(QStringLiteral("BEGIN_DJ"), QStringLiteral("成本價"));
    grid->SetColumnTitle(QStringLiteral("BEGIN_MONEY"), QStringLiteral("本金"));
    grid->SetColumnFormat(QStringLiteral("BEGIN_MONEY"), QStringLiteral("0.00"));
    grid->SetColumnVisible(QStringLiteral("CK_ID"), false);
    grid->SetColumnVisible(QStringLiteral("CLASS_ID"), false);
    for (const char *f : {"CK_NAME", "K_ID", "WL_NAME"})
        grid->SetHideDuplicates(QLatin1String(f), true);
    for (const QString &f : sizes)
        grid->SetColumnWidth(f, 40);
    // Hides the sizes beyond the last one in use: with G_CM() at 7, B8 and B9 disappear, and at 9
    // nothing does. STOT still adds up all ten.
    for (int i = G_CM() + 1; i <= 9; ++i)
        grid->SetColumnVisible(slot("B", i), false);
    // Without the ot1 right, the cost price and the amount are not displayed.
    if (!Rights().ot1) {
        grid->SetColumnVisible(QStringLiteral("BEGIN_DJ"), false);
        grid->SetColumnVisible(QStringLiteral("BEGIN_MONEY"), false);
    }
    grid->SetTitleSort(false);
    grid->SetFooterSums(sizes + QStringList{QStringLiteral("STOT"), QStringLiteral("BEGIN_MONEY")});
    RetitleSizes();
    // Created once and reused when InitForm() runs again, so a second dialog is not made; as its
    // parent, this window deletes it.
    if (!m_filter)
        m_filter = new TF3241F(this);
    SetFilter(m_filter);
    m_filter->InitForm();
    // Comes last, when the statement, the columns and the filter are all in place.
    Act_LocateExecute();
}

// Names the size columns after M0..M9 of the current row. A size called "38" gives "尺碼|38"; a
// blank name, a missing field or no current row gives "尺碼|-".
void TF3241::RetitleSizes()
{
    zarvo::Dataset *ds = AdoQry_Main();
    const bool row = ds && ds->currentRow() >= 0;
    for (int i = 0; i < 10; ++i) {
        QString label = row && ds->hasField(slot("M", i)) ? ds->text(slot("M", i)).trimmed() : QString();
        DBGridEh()->SetColumnTitle(slot("B", i), QStringLiteral("尺碼|") + (label.isEmpty() ? QStringLiteral("-") : label));
    }
}

// Ignores its argument and reads both key parts from the current row, because the batch compares
// WL_ID and CK_ID separately and the joined ID does not tell where one ends. It therefore needs
// the row to be deleted to be the current one.
QString TF3241::DeleteBatch(const QString &) const
{
    zarvo::Dataset *ds = AdoQry_Main();
    return openingStockDeleteBatch(ds->text(QStringLiteral("WL_ID")), ds->text(QStringLiteral("CK_ID")));
}

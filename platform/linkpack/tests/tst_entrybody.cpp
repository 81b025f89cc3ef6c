// The document list and document body bases against a real account set: a purchase-receipt
// window built on them picks goods by code and by barcode, keeps quantities in the size slots
// of the size group (slots above G_CM hidden), saves head and lines in one batch, edits and
// views it, refuses a bad line, and is approved and deleted from its list. Screenshots of the
// body and of a filter dialog go to ZARVO_TEST_OUTPUT.
#include "platform/kemo/ui/testsupport/uitestfixture.h"

#include "platform/linkpack/entrybodyc.h"
#include "platform/linkpack/lookupdialogs.h"

#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/ui/sysfilter.h"

#include "common/silentabort.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace zarvo::ui;
using namespace zarvo::linkpack;
using zarvo::testutil::UiTestEnv;

namespace {

// Builds the record that a list's InitForm takes for a module number such as 201. The tests read
// it through this one helper, and approvalAndDeletion changes rights.scope on its copy before use.
Trecord record(const QString &module)
{
    return zarvo::testutil::uiRecord(module, false);
}

// Registers f to run while the dialog is showing. It has to be called before the action that opens
// the dialog, because that action does not return until the dialog is closed. For the same reason
// f itself must end by saving or quitting the dialog.
void whenModal(QWidget *dialog, std::function<void()> f)
{
    zarvo::testutil::whenShowing(dialog, std::move(f));
}

// The line query of one document, with %s standing for its number. DJ and money are renamed to sj
// and smoney, the field names that SetFloatText and SaveData work with, so the aliases must stay
// in step with them. The inner joins drop a line that has no D1801, D1800, D1006 or D1005 row,
// which is why SaveData adds the D1801 row in the same batch as the line.
const char *const kLineQuery =
    "SELECT D1800.K_ID, D1005.COL_ID, D1005.COL_NAME, D1800.WL_NAME, D1800.DW_NAME, "
    "D8101A.S0, D8101A.S1, D8101A.S2, D8101A.S3, D8101A.S4, D8101A.S5, D8101A.S6, D8101A.S7, "
    "D8101A.S8, D8101A.S9, D1006.M0, D1006.M1, D1006.M2, D1006.M3, D1006.M4, D1006.M5, "
    "D1006.M6, D1006.M7, D1006.M8, D1006.M9, D8101A.DJ AS sj, D8101A.money AS smoney, "
    "D8101A.NOTE FROM D1801 INNER JOIN D8101A ON D1801.WL_ID = D8101A.WL_ID "
    "INNER JOIN D1800 ON D1801.K_ID = D1800.K_ID INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID "
    "INNER JOIN D1005 ON D1801.COL_ID = D1005.COL_ID WHERE (D8101A.NOID =%s)";

// A purchase receipt entry written the way the document windows use the body base.
class Receipt : public TFrm_Base_Entry_BodyC {
public:
    TExtEdit *Edit1 = nullptr;
    TDateEdit *BDATE = nullptr;
    TLinkEdit *KH_GYS_ID = nullptr;
    TLinkEdit *CK_ID = nullptr;
    TExtEdit *NOTE = nullptr;
    // The two labels hold the names that belong to the supplier and warehouse codes. They are more
    // than decoration: SaveHeadData copies their text into the list row as KG_NAME and CK_NAME.
    QLabel *lbl_KH = nullptr;
    QLabel *lbl_CK = nullptr;
    TFrm_Sys_LINK_KH *khLookup = nullptr;
    TFrm_Sys_LINK_CK *ckLookup = nullptr;
    // Barcodes typed for this document, one row for a goods code and size slot. The body base
    // fills it through SetTmDataSet, and SaveData turns its rows into updates of D1809.
    zarvo::Dataset *tm = nullptr;

    // Builds the head controls and lays them out. The object names matter beyond styling: the lock
    // list set in RefreshData refers to a control by name, as EDIT1 in upper case.
    explicit Receipt(QWidget *owner) : TFrm_Base_Entry_BodyC(owner)
    {
        setWindowTitle(QStringLiteral("進貨單"));
        Edit1 = new TExtEdit;
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit1->setMaxLength(12);
        BDATE = new TDateEdit;
        BDATE->setObjectName(QStringLiteral("BDATE"));
        KH_GYS_ID = new TLinkEdit;
        KH_GYS_ID->setObjectName(QStringLiteral("KH_GYS_ID"));
        // The check code decides which table a typed code is tested against. 1103 is the supplier
        // check and 10071 the warehouse check, the same codes that lookupsAndCodeChecks exercises
        // with S01 and 02.
        KH_GYS_ID->CheckParam1 = 1103;
        KH_GYS_ID->SetCaption(QStringLiteral("供應商"));
        CK_ID = new TLinkEdit;
        CK_ID->setObjectName(QStringLiteral("CK_ID"));
        CK_ID->CheckParam1 = 10071;
        CK_ID->SetCaption(QStringLiteral("倉庫"));
        NOTE = new TExtEdit;
        NOTE->setObjectName(QStringLiteral("NOTE"));
        lbl_KH = new QLabel;
        lbl_CK = new QLabel;
        // Linking the label lets a choice in the lookup write the name beside the code, as
        // lookupsAndCodeChecks verifies for the codes that have a name to compare.
        KH_GYS_ID->NameLabel = lbl_KH;
        CK_ID->NameLabel = lbl_CK;
        AddHeadField(QStringLiteral("進貨單號"), Edit1, 0, 0);
        AddHeadField(QStringLiteral("開單日期"), BDATE, 0, 1);
        AddHeadField(QStringLiteral("供應商"), KH_GYS_ID, 1, 0);
        HeadLayout()->addWidget(lbl_KH, 1, 2);
        AddHeadField(QStringLiteral("倉庫"), CK_ID, 1, 2);
        HeadLayout()->addWidget(lbl_CK, 1, 6);
        AddHeadField(QStringLiteral("備注"), NOTE, 2, 0, 3);
    }

    // Empties the barcode set and declares its three columns again. RefreshData calls it for each
    // document, so barcodes typed for the previous one cannot reach the next save. TM is 30 wide,
    // matching the refusal of a 31 character barcode, and M_INDEX is one character because the
    // slots run from 0 to 9.
    void resetTm()
    {
        tm->clear();
        tm->addField(QStringLiteral("wl_id"), zarvo::FieldType::Text, 20);
        tm->addField(QStringLiteral("TM"), zarvo::FieldType::Text, 30);
        tm->addField(QStringLiteral("M_INDEX"), zarvo::FieldType::Text, 1);
    }

    // Prepares the barcode set and gives it to the base before the base's own FormCreate runs. The
    // column titles, head edits and lookups are set up after that call.
    void FormCreate() override
    {
        tm = new zarvo::Dataset(this);
        resetTm();
        SetTmDataSet(tm);
        // Turns on the question for a barcode when a quantity is typed. This switch is not enough
        // by itself: the tests also expect no question while GKH4_2() is off, nor for a style such
        // as A100.
        SetAskTypedBarcodes(true);
        TFrm_Base_Entry_BodyC::FormCreate();
        SetCkEdit(CK_ID);
        SetKhEdit(KH_GYS_ID);
        DBGridEh()->SetColumnTitle(QStringLiteral("SJ"), QStringLiteral("進貨價"));
        DBGridEh()->SetColumnTitle(QStringLiteral("SMONEY"), QStringLiteral("金額"));
        SetDocSwitch(true);
        khLookup = new TFrm_Sys_LINK_KH(this);
        khLookup->init(KH_GYS_ID, QString(), true);
        ckLookup = new TFrm_Sys_LINK_CK(this);
        ckLookup->init(AdoQry_Main(), QStringLiteral("CK_ID"), QStringLiteral("CK_ID"),
                       ModuleKey());
    }

    // Fills the head from the list row or with defaults, depending on the mode, and then lets the
    // base refresh. The two mode tests differ on purpose to note: a mode other than add, edit and
    // read-only would get a new number and the current warehouse, but keep the date, supplier and
    // note of the list row.
    void RefreshData() override
    {
        FillFlag = 1;
        resetTm();
        // Loads the stored barcodes of the document's goods whose style has TMI = 1. This is done
        // for edit mode alone, since a read-only view saves nothing and a new document has no
        // goods yet.
        if (GKH4_2() && Mode() == ModeEdit)
            opensql(*tm, ModuleKey(),
                    QStringLiteral("SELECT D1809.WL_ID, D1809.M_INDEX, D1809.TM FROM D8101A "
                                   "INNER JOIN D1809 ON D8101A.WL_ID = D1809.WL_ID INNER JOIN "
                                   "D1800 ON D1809.K_ID = D1800.K_ID WHERE D1800.TMI = 1 AND "
                                   "D8101A.NOID = ")
                        + zarvo::quoted(ListData()->text(QStringLiteral("NOID")).trimmed()));
        if (Mode() == ModeEdit || Mode() == ModeReadOnly) {
            // Focus starts on the date because the document number may not change in edit mode:
            // SaveData finds the head and the lines to replace by that number. Locking is by
            // control name, and editRewritesLinesAndViewIsReadOnly expects Edit1 to be read-only.
            SetFirstFocus(BDATE);
            Edit1->setText(ListData()->text(QStringLiteral("NOID")));
            CK_ID->setText(ListData()->text(QStringLiteral("CK_ID")));
            lbl_CK->setText(ListData()->text(QStringLiteral("CK_NAME")));
            SetLockList(Mode() == ModeEdit ? QStringLiteral("EDIT1") : QString());
        } else {
            SetFirstFocus(KH_GYS_ID);
            // A new document gets its number when the window is filled, not when it is saved, so a
            // test can read it from Edit1 as soon as the dialog is open.
            Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
            CK_ID->setText(G_ckid());
            lbl_CK->setText(G_CkName());
            SetLockList(QString());
        }
        if (Mode() != ModeAdd) {
            // Keeps the first ten characters, the date part of a value such as "2026-12-10
            // 00:00:00", so the time does not end up in the date edit or in the saved text.
            BDATE->setText(ListData()->text(QStringLiteral("BDATE")).left(10));
            KH_GYS_ID->setText(ListData()->text(QStringLiteral("KH_GYS_ID")));
            lbl_KH->setText(ListData()->text(QStringLiteral("KG_NAME")));
            NOTE->setText(ListData()->text(QStringLiteral("NOTE")));
        } else {
            BDATE->SetDate(zarvo::today());
            KH_GYS_ID->clear();
            lbl_KH->clear();
            NOTE->clear();
        }
        TFrm_Base_Entry_BodyC::RefreshData();
    }

    // Lets the base store the typed number first and then renews the line's money if a quantity or
    // the price has changed. With 3 in S1, 2 in S3 and a price of 12.5, STOT is 5 and SMONEY
    // becomes 62.5.
    void SetFloatText(const QString &field, const QString &text) override
    {
        TFrm_Base_Entry_BodyC::SetFloatText(field, text);
        const QString f = field.toUpper();
        // S0 to S9 are recognised as two characters with a digit in second place. SJ also has two
        // characters but no digit, so it is named explicitly, as is STOT. A change of SMONEY
        // itself matches none of these and keeps the typed amount.
        if (f == QLatin1String("STOT") || f == QLatin1String("SJ")
            || (f.size() == 2 && f.at(0) == QLatin1Char('S') && f.at(1).isDigit())) {
            // The calculated fields are brought up to date before the product is taken, because
            // the product reads STOT. In the opposite order the money would be worked out from the
            // total before this edit.
            AdoQry_MainCalcFields();
            zarvo::Dataset *l = AdoQry_Main();
            // Writes straight to the dataset instead of going through SetFloatText, so this method
            // is not entered again.
            l->setFieldValue(QStringLiteral("SMONEY"),
                             multiplyDecimal(l->asDecimal(QStringLiteral("SJ")),
                                             l->asInteger(QStringLiteral("STOT")))
                                 .toString());
        }
    }

    // Adds the receipt's own rule to the checks of the base: a line needs a total above zero and
    // no negative slot. The first bad line ends the check, so the user sees one message however
    // many lines are wrong.
    void AllCheck() override
    {
        TFrm_Base_Entry_BodyC::AllCheck();
        zarvo::Dataset *l = AdoQry_Main();
        for (int r = 0; r < l->rowCount(); ++r) {
            // The total alone is not enough. A line with 3 in S0 and -1 in S1 has a positive total
            // of 2 and is still refused by the slot loop. An empty value converts to 0, so
            // untouched slots pass while a line without quantities fails.
            bool ok = l->value(r, QStringLiteral("STOT")).toLongLong() > 0;
            for (int i = 0; i < 10; ++i)
                ok = ok && l->value(r, QStringLiteral("S") + QString::number(i)).toLongLong() >= 0;
            if (!ok) {
                // The second argument appears as the prefix "5:" in the messages that the test
                // environment collects, and badLinesAreRefused compares the text with that prefix.
                DISPINFO(QStringLiteral("數量請用正數(不能為負數)表示,且每一行的合計數量不能為0"
                                        "(如本單無該款該色,請將本行刪除)!\r\n"
                                        "請修正以上問題后再次嘗試保存!"),
                         5);
                // Leaves the save after the message has been shown. The window stays open, so the
                // user can correct the line and try again.
                abortSilently();
            }
        }
    }

    // Builds one SQL text for the head, the lines, the goods and stock rows and the barcodes, and
    // hands it to ExecSave in a single call. The order inside the text matters: the later
    // statements select from the D8101A lines inserted before them, and the barcode updates need
    // the D1809 rows to exist.
    void SaveData() override
    {
        // The document total is the footer sum of SMONEY, taken here before the grid's controls
        // are disabled, and it goes into TOLMONEY in both branches below.
        const QString total = FooterSum(QStringLiteral("SMONEY")).toString();
        DBGridEh()->DisableControls();
        // Enables the grid again when the method is left, whether normally or by an exception
        // thrown from the base or from ExecSave. Without it a failed save would leave the open
        // window with a disabled grid.
        struct Enable {
            TDBGridEh *g;
            ~Enable() { g->EnableControls(); }
        } enable{DBGridEh()};
        TFrm_Base_Entry_BodyC::SaveData();
        // The number and the warehouse code are trimmed and quoted once, then reused in the head,
        // the lines and the follow-up statements, so the same value is written and searched for
        // throughout the batch.
        const QString noid = zarvo::quoted(Edit1->text().trimmed());
        const QString ck = zarvo::quoted(CK_ID->text().trimmed());
        QString sql;
        // An edit updates the head and deletes its stored lines, because the loop below writes the
        // full set again. A line removed in the grid thus disappears without a statement of its
        // own, and EDATE records the time of the change.
        if (Mode() == ModeEdit) {
            sql = QStringLiteral("UPDATE D8101 SET EDATE=getdate(), KH_GYS_ID=")
                  + zarvo::quoted(KH_GYS_ID->text()) + QStringLiteral(", CK_ID=") + ck
                  + QStringLiteral(", BDATE=") + zarvo::quoted(BDATE->text())
                  + QStringLiteral(", USER_ID=") + zarvo::quoted(G_UserId())
                  + QStringLiteral(", NOTE=") + zarvo::quoted(NOTE->text())
                  + QStringLiteral(", TOLMONEY=") + zarvo::quoted(total)
                  + QStringLiteral(" WHERE NOID=") + noid
                  + QStringLiteral(";DELETE FROM d8101A WHERE NOID=") + noid + QLatin1Char(';');
        } else {
            // A mode other than edit inserts a new head. The values must follow the column order:
            // the three empty strings fill SEND_ID, send_no and YW_ID, the '1' fills JY_ID, and T
            // takes its starting state from G_SKSTR().
            sql = QStringLiteral("INSERT INTO D8101 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, "
                                 "send_no, YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY) VALUES (")
                  + zarvo::quoted(G_SKSTR()) + QLatin1Char(',') + noid + QLatin1Char(',')
                  + zarvo::quoted(KH_GYS_ID->text()) + QLatin1Char(',') + ck + QLatin1Char(',')
                  + zarvo::quoted(BDATE->text()) + QStringLiteral(",'','','','1',")
                  + zarvo::quoted(G_UserId()) + QLatin1Char(',') + zarvo::quoted(NOTE->text())
                  + QLatin1Char(',') + zarvo::quoted(total) + QStringLiteral(");");
        }
        zarvo::Dataset *l = AdoQry_Main();
        for (int r = 0; r < l->rowCount(); ++r) {
            const QString k = l->value(r, QStringLiteral("K_ID")).toString();
            const QString c = l->value(r, QStringLiteral("COL_ID")).toString();
            // WL_ID is the style code followed directly by the colour code, so A100 and 01 give
            // A10001. The warehouse comes from the head, so changing it in an edit moves the lines
            // as well.
            sql += QStringLiteral("INSERT INTO D8101A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, "
                                  "S2, S3, S4, S5, S6, S7, S8, S9, DJ, MONEY, NOTE) VALUES (")
                   + noid + QLatin1Char(',') + zarvo::quoted(k + c) + QLatin1Char(',')
                   + zarvo::quoted(k) + QLatin1Char(',') + zarvo::quoted(c) + QLatin1Char(',') + ck;
            // The ten quantities must come out in the order S0 to S9, as the column list names
            // them. Hidden slots are written too, so the number of values does not depend on the
            // size group.
            for (int i = 0; i < 10; ++i)
                sql += QLatin1Char(',')
                       + zarvo::quoted(l->value(r, QStringLiteral("S") + QString::number(i)).toString());
            sql += QLatin1Char(',') + zarvo::quoted(l->value(r, QStringLiteral("SJ")).toString())
                   + QLatin1Char(',') + zarvo::quoted(l->value(r, QStringLiteral("SMONEY")).toString())
                   + QLatin1Char(',') + zarvo::quoted(l->value(r, QStringLiteral("NOTE")).toString())
                   + QStringLiteral(");");
        }
        // Adds what the new lines rely on: a D1801 row for goods not yet known, and a D1802 row
        // for goods not yet kept in this warehouse, with CHECK_KC taken from the style. NOT EXISTS
        // skips rows already stored. DISTINCT is needed as well, since two lines with the same
        // goods would both pass that test within one statement.
        sql += QStringLiteral("INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT DISTINCT A.WL_ID, "
                              "A.K_ID, A.COL_ID FROM D8101A A WHERE A.NOID = ")
               + noid + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM D1801 WHERE D1801.WL_ID "
                                       "= A.WL_ID);INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC) "
                                       "SELECT DISTINCT A.WL_ID, H.CK_ID, S.CHECK_KC FROM D8101A "
                                       "A INNER JOIN D8101 H ON H.NOID = A.NOID INNER JOIN D1800 "
                                       "S ON S.K_ID = A.K_ID WHERE A.NOID = ")
               + noid + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = "
                                       "A.WL_ID AND D1802.CK_ID = H.CK_ID);");
        // Adds a barcode row for goods and slots of this document that V1809 yields and D1809
        // lacks. A slot whose barcode question was cancelled still gets its row here, as the T101
        // slot 3 check shows.
        sql += QStringLiteral("INSERT INTO d1809 (WL_ID, M_INDEX, K_ID, TM) SELECT V.WL_ID, "
                              "V.mindex, V.K_ID, V.tm FROM V1809 V WHERE V.NOID = ")
               + noid + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM D1809 WHERE D1809.WL_ID "
                                       "= V.WL_ID AND D1809.M_INDEX = V.mindex);");
        // Replaces the barcode in those rows with the typed one, for example T1-XS for T101 in
        // slot 0. An UPDATE touches existing rows only, so this must follow the insert above. With
        // GKH4_2() off the loop does not run.
        for (int r = 0; GKH4_2() && r < tm->rowCount(); ++r) {
            sql += QStringLiteral("UPDATE D1809 SET TM=")
                   + zarvo::quoted(tm->value(r, QStringLiteral("TM")).toString())
                   + QStringLiteral(" WHERE WL_ID=")
                   + zarvo::quoted(tm->value(r, QStringLiteral("wl_id")).toString())
                   + QStringLiteral(" AND M_INDEX=")
                   + zarvo::quoted(tm->value(r, QStringLiteral("M_INDEX")).toString())
                   + QLatin1Char(';');
        }
        ExecSave(Edit1->text().trimmed(), sql);
    }

    // Copies the saved head into the list's dataset so that its row shows the document. The names
    // come from the labels, because the head edits hold just the codes.
    void SaveHeadData() override
    {
        TFrm_Base_Entry_BodyC::SaveHeadData();
        zarvo::Dataset *ds = ListData();
        ds->setFieldValue(QStringLiteral("NOID"), Edit1->text().trimmed());
        ds->setFieldValue(QStringLiteral("BDATE"), BDATE->text());
        ds->setFieldValue(QStringLiteral("KH_GYS_ID"), KH_GYS_ID->text());
        ds->setFieldValue(QStringLiteral("KG_NAME"), lbl_KH->text());
        ds->setFieldValue(QStringLiteral("CK_ID"), CK_ID->text());
        ds->setFieldValue(QStringLiteral("CK_NAME"), lbl_CK->text());
        ds->setFieldValue(QStringLiteral("NOTE"), NOTE->text());
        // State 0 marks the row as not yet approved. ReceiptList colours such a row while approval
        // is in use.
        ds->setFieldValue(QStringLiteral("T"), 0);
    }
};

// Asks for a date range and an optional supplier and turns them into two strings: Condition, which
// narrows the list's SQL, and Caption, which tells the user what is being shown. Both are assigned
// afresh on OK, so an earlier search leaves nothing behind.
class ReceiptFilter : public TFrm_Sys_Filter {
public:
    TDateEdit *BDATE = nullptr;
    TDateEdit *EDATE = nullptr;
    TLinkEdit *KH_ID = nullptr;
    QLabel *titDATE = nullptr;
    explicit ReceiptFilter(QWidget *owner) : TFrm_Sys_Filter(owner)
    {
        setWindowTitle(QStringLiteral("進貨單查詢"));
        auto *g = new QGridLayout(Panel());
        BDATE = new TDateEdit(Panel());
        EDATE = new TDateEdit(Panel());
        KH_ID = new TLinkEdit(Panel());
        KH_ID->CheckParam1 = 11030;
        // The supplier is optional here. An edit refuses a blank code by default, so without this
        // line a search by date alone would be refused.
        KH_ID->CheckBlank = false;
        titDATE = new QLabel(QStringLiteral("(30天)"), Panel());
        g->addWidget(new QLabel(QStringLiteral("開單日期"), Panel()), 0, 0);
        g->addWidget(BDATE, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("至"), Panel()), 0, 2);
        g->addWidget(EDATE, 0, 3);
        g->addWidget(titDATE, 0, 4);
        g->addWidget(new QLabel(QStringLiteral("供應商"), Panel()), 1, 0);
        g->addWidget(KH_ID, 1, 1);
        SetDateEdits(BDATE, EDATE);
    }
    void InitForm() override
    {
        TFrm_Sys_Filter::InitForm();
        // Presets the range to the last month. filterRefusesReversedRange expects it to end today
        // and to start one month back plus a day, so on 10 December it starts on 11 November.
        setdate04click();
    }

protected:
    // Checks first and builds the strings afterwards, so a refused range does not produce a
    // condition. The base handler has already run when the range is tested, yet the abort still
    // keeps the dialog open, as the filter test confirms.
    void btn_okClick() override
    {
        TFrm_Sys_Filter::btn_okClick();
        CheckDate(BDATE);
        CheckDate(EDATE);
        // Equal dates are accepted and search a single day, since the condition below includes
        // both ends.
        if (BDATE->Date() > EDATE->Date()) {
            DISPINFO(QStringLiteral("<開始日期> 不能大于 <結束日期>!"), 5);
            BDATE->setFocus();
            abortSilently();
        }
        Caption = QStringLiteral(" ●開單日期:") + BDATE->Date().toString(QStringLiteral("MM-dd"))
                  + QStringLiteral(" 至 ") + EDATE->Date().toString(QStringLiteral("MM-dd"))
                  + QLatin1Char(' ') + titDATE->text();
        Condition = QStringLiteral("(D8101.BDATE>=") + zarvo::quoted(BDATE->text())
                    + QStringLiteral(") AND (D8101.BDATE<=") + zarvo::quoted(EDATE->text())
                    + QStringLiteral(") ");
        if (!KH_ID->text().trimmed().isEmpty()) {
            Caption += QStringLiteral("●供應商：") + KH_ID->text().trimmed();
            // Adds the supplier to the condition with its value quoted: S'01 becomes 'S''01'. The
            // column belongs to d1103, which the list's query joins.
            Condition_t(QStringLiteral("="), QStringLiteral("d1103.KH_gys_ID"), KH_ID->text());
        }
    }
};

// Ties the receipt window and its filter to a document list. The queries and field lists are given
// as numbered parameters, and the list's add, modify, check, delete and locate actions then work
// on them.
class ReceiptList : public TFrm_Base_Entry_Head {
public:
    Receipt *entry = nullptr;
    ReceiptFilter *filter = nullptr;
    // The numbered parameters are set before BodyParams() passes them to the entry window, so that
    // the window gets the filled set. The module key also comes from the list, after the base has
    // taken it from r.
    void InitForm(const Trecord &r) override
    {
        TFrm_Base_Entry_Head::InitForm(r);
        // Has no WHERE clause, so a condition can be appended, as the read-only view test does
        // with a document number. The inner joins hide a document whose supplier, user or
        // warehouse is missing, and they make sys_user available to the data scope.
        SetBP(1, QStringLiteral("SELECT d8101.noid, d1103.kh_gys_id, d1103.kg_name, d1007.ck_id, "
                                "d1007.ck_name, d8101.bdate, d8101.edate, sys_user.user_id, "
                                "sys_user.user_name, d8101.note, d8101.t, d8101.sk, d8101.sdate "
                                "FROM d8101 INNER JOIN d1103 ON d8101.kh_gys_id = d1103.kh_gys_id "
                                "INNER JOIN sys_user ON d8101.user_id = sys_user.user_id "
                                "INNER JOIN d1007 ON d8101.ck_id = d1007.ck_id"));
        SetBP(2, QString::fromUtf8(kLineQuery));
        // Names the head table alone, while approvalAndDeletion expects the lines to be gone as
        // well. Their removal therefore depends on something other than this statement.
        SetBP(3, QStringLiteral("delete from d8101 Where NOID=%S"));
        SetBP(4, QStringLiteral("NOID"));
        SetBP(5, QStringLiteral("wl_id"));
        SetBP(9, QStringLiteral("d8101.noid"));
        // Field lists grouped by kind: quantities with their total, prices, and amounts. Prices
        // and amounts are listed under both the table's name and the alias from kLineQuery.
        SetBP(10, QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT"));
        SetBP(11, QStringLiteral("dj,sj"));
        SetBP(12, QStringLiteral("money,smoney"));
        entry = new Receipt(this);
        entry->SetModuleKey(ModuleKey());
        entry->SetBodyParam(BodyParams());
        SetEditor(entry);
        filter = new ReceiptFilter(this);
        filter->InitForm();
        SetFilter(filter);
    }

protected:
    // Gives a light cyan background to rows in state 0, the documents still waiting for approval.
    // Other rows, and all rows while G_SK() is off, keep the colour they came with.
    void DBGridEhGetCellParams(int row, const QString &, QColor &bg) override
    {
        if (G_SK() && AdoQry_Main()->value(row, QStringLiteral("t")).toInt() == 0)
            bg = QColor(0x80, 0xFF, 0xFF);
    }
};

// Answers the typed-barcode questions of the body base in turn: a null answer cancels. Counts
// the questions seen.
class BarcodeAnswers : public QObject {
public:
    explicit BarcodeAnswers(QStringList answers) : m_answers(std::move(answers))
    {
        // The question opens inside the call that types the quantity, and that call waits for an
        // answer. A timer still fires while the dialog runs its own event loop, so polling can
        // answer it from there.
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    int asked = 0;
    QStringList labels;

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<QInputDialog *>(w);
            // Takes visible dialogs with the expected name only. The answered property makes sure
            // that a dialog found again on a later poll neither uses up a second answer nor is
            // counted twice.
            if (!d || !d->isVisible() || d->objectName() != QLatin1String("TypedBarcodeDialog")
                || d->property("answered").toBool())
                continue;
            d->setProperty("answered", true);
            ++asked;
            labels << d->labelText();
            // Once the list has run out, the null string cancels too, so an unexpected question
            // cannot hang the test. An empty string that is not null would be accepted as a typed
            // value.
            const QString a = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
            if (a.isNull()) {
                d->reject();
            } else {
                d->setTextValue(a);
                d->accept();
            }
        }
    }
    QStringList m_answers;
    QTimer m_timer;
};

// Types into a cell as the user does (the grid's text hook).
void typeCell(TDBGridEh *grid, int row, const QString &field, const QString &text)
{
    QAbstractItemModel *m = grid->model();
    // Refused input must still return true here: badLinesAreRefused types ZZZ99 through this
    // helper and expects a message, not a failed setData. On failure QVERIFY leaves this helper
    // only, so the caller goes on with its next step.
    QVERIFY(m->setData(m->index(row, grid->ColumnOf(field)), text, Qt::EditRole));
}

} // namespace

// Drives the list and the window as a user would and then checks the result in the database. The
// tests share one environment and run in the order of declaration, so documents and settings left
// by one are seen by the next.
class TestEntryBody : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Resets the collected messages and the standing answer before each test. Several tests end
    // with the answer set to 'n', which would otherwise refuse the confirmations of the next one.
    void init() { m_env.shown.clear(); m_env.answer = QLatin1Char('y'); }
    void receiptSavesLinesInSizeSlots();
    void editRewritesLinesAndViewIsReadOnly();
    void badLinesAreRefused();
    void quantityBeyondRangeIsRefused();
    void approvalAndDeletion();
    void lookupsAndCodeChecks_data();
    void lookupsAndCodeChecks();
    void filterRefusesReversedRange();
    void typedBarcodesAreAskedAndSaved();
    void typingOpensLookupInSearchMode();
    void screenshots();

private:
    QVariant scalar(const QString &sql) { return m_env.scalar(sql); }
    // Adds a receipt through the list's add action: two goods by code, one by barcode.
    QString addReceipt(ReceiptList &list);
    UiTestEnv m_env;
};

void TestEntryBody::initTestCase()
{
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
    // Switches approval on. The row colour and the state changes in approvalAndDeletion depend on
    // it.
    G_SK() = true;
    // The prices are the basis of the expected amounts: 12.5 for A100 and 20 for B200. The barcode
    // 6900000000022 is tied to B20002 in slot 2, so scanning it must find both the goods and the
    // size.
    QCOMPARE(m_env.run(QStringLiteral(
                 "UPDATE D1800 SET CGJ=12.5, PFJ=39 WHERE K_ID='A100';"
                 "UPDATE D1800 SET CGJ=20, PFJ=59 WHERE K_ID='B200';"
                 "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('B20002', 'B200', '02');"
                 "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) VALUES "
                 "('B20002', 2, 'B200', '6900000000022');")),
             QStringLiteral("Y"));
}

void TestEntryBody::cleanupTestCase()
{
    m_env.stop();
}

// Returns the new document's number, or an empty string when the save was refused or the action
// aborted. The steps in the lambda run inside Act_AddExecute, which is why noid is captured by
// reference.
QString TestEntryBody::addReceipt(ReceiptList &list)
{
    QString noid;
    whenModal(list.entry, [&] {
        Receipt *e = list.entry;
        noid = e->Edit1->text();
        e->KH_GYS_ID->setText(QStringLiteral("S01"));
        e->NOTE->setText(QStringLiteral("首批"));
        TDBGridEh *g = e->DBGridEh();
        e->AddLine();
        // Lower case is deliberate. The code has to be recognised as A100 with colour 01, and the
        // saved line is looked up as A10001.
        typeCell(g, 0, QStringLiteral("K_ID"), QStringLiteral("a10001"));   // style + colour
        typeCell(g, 0, QStringLiteral("S1"), QStringLiteral("3"));
        typeCell(g, 0, QStringLiteral("S3"), QStringLiteral("2"));
        e->AddLine();
        typeCell(g, 1, QStringLiteral("K_ID"), QStringLiteral("6900000000022"));   // barcode
        e->AddLine();
        // Scanning the same barcode on a new line must raise the existing line to two pieces, not
        // leave a third line. The receipt test then finds two lines in the database.
        typeCell(g, 2, QStringLiteral("K_ID"), QStringLiteral("6900000000022"));   // again
        e->ClickOk();
        // A window that is still visible means the save was refused. It has to be closed without
        // saving, or Act_AddExecute would not return and the test would hang.
        if (e->isVisible()) {
            qWarning() << "save refused:" << m_env.takeShown();
            m_env.answer = QLatin1Char('n');
            e->ClickCancel();
            m_env.answer = QLatin1Char('y');
            noid.clear();
        }
    });
    if (!zarvo::ui::guarded([&] { list.Act_AddExecute(); }))
        return {};
    return noid;
}

void TestEntryBody::receiptSavesLinesInSizeSlots()
{
    ReceiptList list;
    list.InitForm(record(QStringLiteral("201")));
    list.GetData();
    const QString noid = addReceipt(list);
    QVERIFY(!noid.isEmpty());
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QCOMPARE(list.entry->result(), int(QDialog::Accepted));
    const QString q = zarvo::quoted(noid);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM D8101A WHERE NOID=") + q).toInt(), 2);
    // S0 was not typed and must be stored as 0, hence the expected "3,2,0". A null slot would make
    // the joined text null.
    QCOMPARE(scalar(QStringLiteral("SELECT S1 || ',' || S3 || ',' || S0 FROM D8101A WHERE NOID=")
                    + q + QStringLiteral(" AND WL_ID='A10001'"))
                 .toString(),
             QStringLiteral("3,2,0"));
    // The barcode is size slot 2; scanned twice it is one line of two pieces.
    QCOMPARE(scalar(QStringLiteral("SELECT S2 FROM D8101A WHERE NOID=") + q
                    + QStringLiteral(" AND WL_ID='B20002'"))
                 .toInt(),
             2);
    // Five pieces at 12.5 make 62.5. Two pieces of B20002 at 20 add 40, which gives the document
    // total of 102.5 checked next.
    QCOMPARE(scalar(QStringLiteral("SELECT MONEY FROM D8101A WHERE NOID=") + q
                    + QStringLiteral(" AND WL_ID='A10001'"))
                 .toDouble(),
             62.5);
    QCOMPARE(scalar(QStringLiteral("SELECT TOLMONEY FROM D8101 WHERE NOID=") + q).toDouble(), 102.5);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM D1801 WHERE WL_ID='A10001'")).toInt(), 1);
    // One D1802 row for each of the two goods. The count covers the whole warehouse, so it relies
    // on this test running before the others that save receipts there.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM D1802 WHERE CK_ID='01'")).toInt(), 2);
    // The list shows the new document.
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("NOID")), noid);
    QCOMPARE(list.AdoQry_Main()->text(QStringLiteral("KG_NAME")), QStringLiteral("樣品供應商"));

    // Size titles from the size group, slots above G_CM hidden.
    Receipt *e = list.entry;
    TDBGridEh *g = e->DBGridEh();
    QCOMPARE(g->model()->headerData(g->ColumnOf(QStringLiteral("S1")), Qt::Horizontal).toString(),
             QStringLiteral("M"));
    // S4 is the last slot in use for this size group, so columns S5 to S9 must be hidden. The
    // footer of 7 is the 5 pieces of A10001 plus the 2 scanned ones.
    QVERIFY(g->IsColumnVisible(QStringLiteral("S4")));
    QVERIFY(!g->IsColumnVisible(QStringLiteral("S5")));
    QVERIFY(!g->IsColumnVisible(QStringLiteral("S9")));
    QCOMPARE(g->FooterDisplay(QStringLiteral("STOT")), QStringLiteral("7"));
}

void TestEntryBody::editRewritesLinesAndViewIsReadOnly()
{
    ReceiptList list;
    list.InitForm(record(QStringLiteral("201")));
    list.GetData();
    const QString noid = addReceipt(list);
    const QString q = zarvo::quoted(noid);
    whenModal(list.entry, [&] {
        Receipt *e = list.entry;
        QVERIFY(e->Edit1->isReadOnly());
        QCOMPARE(e->AdoQry_Main()->rowCount(), 2);
        // kLineQuery does not select STOT, so a value of 5 shows that the total is worked out from
        // the loaded slots, 3 + 2.
        QCOMPARE(e->AdoQry_Main()->value(0, QStringLiteral("STOT")).toInt(), 5);
        // DeleteLine works on the current line, so the cursor is moved first. The remaining line,
        // A10001, stays in row 0, and one more piece brings it to 1 + 3 + 2 = 6.
        e->AdoQry_Main()->locate(QStringLiteral("WL_ID"), QStringLiteral("B20002"));
        e->DeleteLine();
        typeCell(e->DBGridEh(), 0, QStringLiteral("S0"), QStringLiteral("1"));
        e->CK_ID->setText(QStringLiteral("02"));
        e->ClickOk();
    });
    QVERIFY(zarvo::ui::guarded([&] { list.Act_ModifyExecute(); }));
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM D8101A WHERE NOID=") + q).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT S0 + S1 + S3 FROM D8101A WHERE NOID=") + q).toInt(), 6);
    // The line's own warehouse must follow the head, because SaveData writes the head's code into
    // the lines.
    QCOMPARE(scalar(QStringLiteral("SELECT CK_ID FROM D8101A WHERE NOID=") + q).toString(),
             QStringLiteral("02"));
    QVERIFY(!scalar(QStringLiteral("SELECT EDATE FROM D8101 WHERE NOID=") + q).toString().isEmpty());

    // The read-only view of a report drill-down.
    Receipt view(nullptr);
    view.SetUserParam(QStringLiteral("201"));
    view.SetBodyParam(list.BodyParams());
    // The view has no list behind it. Its head row is loaded into HeadData() first, since InitForm
    // receives that dataset in place of a list's data and the head edits are filled from it.
    opensql(*view.HeadData(), view.ModuleKey(), list.BP(1) + QStringLiteral(" where d8101.noid=") + q);
    view.InitForm(ModeReadOnly, view.HeadData(), true, true, true, 0);
    view.OpenNoid(noid);
    QCOMPARE(view.AdoQry_Main()->rowCount(), 1);
    QVERIFY(!view.DBGridEh()->IsEditable());
    QVERIFY(view.KH_GYS_ID->isReadOnly());
    QVERIFY(!view.btn_ok->isEnabled());
    QVERIFY(!view.Action(QStringLiteral("Act_Save"))->isEnabled());
}

void TestEntryBody::badLinesAreRefused()
{
    ReceiptList list;
    list.InitForm(record(QStringLiteral("201")));
    list.GetData();
    const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM D8101")).toInt();
    QStringList shown;
    whenModal(list.entry, [&] {
        Receipt *e = list.entry;
        e->KH_GYS_ID->setText(QStringLiteral("S01"));
        e->AddLine();
        // One line is used for three refusals in turn: an unknown code, text in a quantity slot,
        // and a save with a total of 0. Messages are collected after each step, so three entries
        // mean one message per mistake.
        typeCell(e->DBGridEh(), 0, QStringLiteral("K_ID"), QStringLiteral("ZZZ99"));   // unknown
        shown = m_env.takeShown();
        typeCell(e->DBGridEh(), 0, QStringLiteral("K_ID"), QStringLiteral("B20001"));
        typeCell(e->DBGridEh(), 0, QStringLiteral("S0"), QStringLiteral("x"));   // not a number
        shown += m_env.takeShown();
        e->ClickOk();   // the line's total is 0
        shown += m_env.takeShown();
        // The window's state is remembered and verified after quitting. A failing QVERIFY returns
        // from the lambda at once, and with the window still open Act_AddExecute would keep
        // waiting.
        const bool open = e->isVisible();
        m_env.answer = QLatin1Char('n');   // quit without saving
        e->Act_QuitExecute();
        QVERIFY(open);
    });
    // Quitting without saving is a normal way to end the action, so guarded must return true here.
    // The unchanged document count shows that nothing was stored.
    QVERIFY(zarvo::ui::guarded([&] { list.Act_AddExecute(); }));
    QVERIFY2(shown.size() == 3, qPrintable(shown.join('\n')));
    QCOMPARE(shown.at(0), QStringLiteral("5:商品「ZZZ99」不存在!"));
    QVERIFY2(shown.at(1).startsWith(QStringLiteral("5:「x」")), qPrintable(shown.at(1)));
    QVERIFY(shown.at(2).startsWith(QStringLiteral("5:數量請用正數")));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM D8101")).toInt(), before);
}

// A quantity too large for the slot is refused with the message, the cell keeps its value.
void TestEntryBody::quantityBeyondRangeIsRefused()
{
    ReceiptList list;
    list.InitForm(record(QStringLiteral("201")));
    list.GetData();
    QStringList shown;
    qint64 s0 = 0;
    qint64 stot = 0;
    whenModal(list.entry, [&] {
        Receipt *e = list.entry;
        e->AddLine();
        typeCell(e->DBGridEh(), 0, QStringLiteral("K_ID"), QStringLiteral("B20001"));
        typeCell(e->DBGridEh(), 0, QStringLiteral("S0"), QStringLiteral("3"));
        m_env.takeShown();
        // Twenty nines exceed the largest 64-bit integer, which has 19 digits, so the text cannot
        // be converted. Slot and total must both stay at 3 instead of wrapping or falling to 0.
        typeCell(e->DBGridEh(), 0, QStringLiteral("S0"), QStringLiteral("99999999999999999999"));
        shown = m_env.takeShown();
        s0 = e->AdoQry_Main()->asInteger(QStringLiteral("S0"));
        stot = e->AdoQry_Main()->asInteger(QStringLiteral("STOT"));
        m_env.answer = QLatin1Char('n');
        e->Act_QuitExecute();
    });
    QVERIFY(zarvo::ui::guarded([&] { list.Act_AddExecute(); }));
    QVERIFY2(shown.size() == 1, qPrintable(shown.join('\n')));
    QVERIFY2(shown.at(0).startsWith(QStringLiteral("5:「99999999999999999999」")),
             qPrintable(shown.at(0)));
    QCOMPARE(s0, qint64(3));
    QCOMPARE(stot, qint64(3));
}

void TestEntryBody::approvalAndDeletion()
{
    ReceiptList list;
    list.InitForm(record(QStringLiteral("201")));
    list.GetData();
    const QString noid = addReceipt(list);
    const QString q = zarvo::quoted(noid);
    QColor bg;
    // The list stands on the document just added, so the current row is the one in state 0 and
    // must get the colour for unapproved documents.
    list.DBGridEh()->GetCellParams(list.AdoQry_Main()->currentRow(), QStringLiteral("NOID"), bg);
    QCOMPARE(bg, QColor(0x80, 0xFF, 0xFF));
    QVERIFY(zarvo::ui::guarded([&] { list.Act_CheckExecute(); }));
    QCOMPARE(scalar(QStringLiteral("SELECT T FROM D8101 WHERE NOID=") + q).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT SK FROM D8101 WHERE NOID=") + q).toString(),
             QStringLiteral("管理員"));
    QCOMPARE(list.AdoQry_Main()->asInteger(QStringLiteral("T")), 1);
    m_env.takeShown();
    // A second approval must be refused with an abort and exactly one message. The messages were
    // emptied just before, so the count belongs to this call.
    QVERIFY(!zarvo::ui::guarded([&] { list.Act_CheckExecute(); }));   // already approved
    QCOMPARE(m_env.takeShown().size(), 1);

    m_env.answer = QLatin1Char('y');
    QVERIFY(zarvo::ui::guarded([&] { list.Act_DeleteExecute(); }));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM D8101 WHERE NOID=") + q).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM D8101A WHERE NOID=") + q).toInt(), 0);

    // The data scope joins the list's condition.
    Trecord own = record(QStringLiteral("201"));
    // The scope restricts by a user that does not exist, so GetData must succeed and return no
    // rows. It can name sys_user because the list's query joins that table.
    own.rights.scope = QStringLiteral(" (sys_user.user_id='nobody')");
    ReceiptList scoped;
    scoped.InitForm(own);
    QVERIFY(scoped.GetData());
    QCOMPARE(scoped.AdoQry_Main()->rowCount(), 0);
    QVERIFY(scoped.CurrentSql().contains(QStringLiteral("sys_user.user_id='nobody'")));
}

void TestEntryBody::lookupsAndCodeChecks_data()
{
    // An empty good code marks a lookup without a known row to pick: the test then covers its
    // query and the refusal of unknown and blank codes. An empty name skips just the comparison of
    // the label.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("name");
    QTest::newRow("warehouses") << 10071 << "02" << "門市";
    QTest::newRow("suppliers") << 1103 << "S01" << "樣品供應商";
    QTest::newRow("customers") << 11020 << "C01" << "樣品客戶";
    QTest::newRow("brands") << 10009 << "001" << "樣品牌";
    QTest::newRow("styles") << 1800 << "A100" << "樣品上衣";
    QTest::newRow("settlement") << 10101 << "" << "";
    QTest::newRow("delivery") << 1011 << "" << "";
    QTest::newRow("staff") << 1101 << "" << "";
    QTest::newRow("categories") << 1004 << "" << "";
    QTest::newRow("terminals") << 701 << "" << "";
    QTest::newRow("users") << 9001 << "admin" << "";
}

void TestEntryBody::lookupsAndCodeChecks()
{
    QFETCH(int, code);
    QFETCH(QString, good);
    QFETCH(QString, name);
    QWidget owner;
    TLinkEdit edit(&owner);
    QLabel label(&owner);
    edit.CheckParam1 = code;
    edit.NameLabel = &label;
    edit.SetCaption(QStringLiteral("代號"));
    TFrm_Sys_LINK lookup(&owner, code);
    lookup.init(&edit);
    lookup.ShowLookup(QString());
    QVERIFY(m_env.shown.isEmpty());   // the catalogue's SQL fits the schema
    if (!good.isEmpty()) {
        const int row = lookup.Rows()->findRow(0, good);
        QVERIFY(row >= 0);
        QVERIFY(lookup.Choose(row));
        QCOMPARE(edit.text(), good);
        // Choosing a row writes the code and sets Tag to 1 before the lookup closes. The checks
        // run afterwards must accept the chosen code.
        QCOMPARE(edit.Tag, 1);
        QVERIFY(!lookup.isShowing());
        if (!name.isEmpty())
            QCOMPARE(label.text(), name);
        QVERIFY(zarvo::ui::guarded([&] { edit.RunOwnChecks(); }));
    }
    edit.setText(QStringLiteral("NO-SUCH"));
    QVERIFY(!zarvo::ui::guarded([&] { edit.RunOwnChecks(); }));
    QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:代號「NO-SUCH」不存在!")});
    edit.clear();
    QVERIFY(!zarvo::ui::guarded([&] { edit.RunOwnChecks(); }));   // blank refused by default
    edit.CheckBlank = false;
    m_env.takeShown();
    QVERIFY(zarvo::ui::guarded([&] { edit.RunOwnChecks(); }));
}

void TestEntryBody::typedBarcodesAreAskedAndSaved()
{
    // A style with TMI = 1, whose barcodes are typed by hand. With colour 01 it becomes T101, the
    // goods used below.
    QCOMPARE(m_env.run(QStringLiteral(
                 "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, CHECK_KC, TMI, "
                 "USER_ID, CGJ) VALUES ('T1', 'T1', '手寫碼款', '件', '01', 1, 1, 'admin', 5);")),
             QStringLiteral("Y"));
    GKH4_2() = true;
    ReceiptList list;
    list.InitForm(record(QStringLiteral("201")));
    list.GetData();
    QString noid;
    int tmRows = -1;
    QStringList shown;
    // Slot 0: typed; slot 2: too long, then in use by B20002, then good; slot 3: cancelled.
    BarcodeAnswers answers({QStringLiteral("T1-XS"), QString(31, QLatin1Char('9')),
                            QStringLiteral("6900000000022"), QStringLiteral("T1-M"), QString()});
    whenModal(list.entry, [&] {
        Receipt *e = list.entry;
        noid = e->Edit1->text();
        e->KH_GYS_ID->setText(QStringLiteral("S01"));
        TDBGridEh *g = e->DBGridEh();
        e->AddLine();
        typeCell(g, 0, QStringLiteral("K_ID"), QStringLiteral("T101"));
        typeCell(g, 0, QStringLiteral("S0"), QStringLiteral("1"));
        typeCell(g, 0, QStringLiteral("S0"), QStringLiteral("2"));   // already known: no question
        // This quantity alone brings up three questions. The 31 character code and the one already
        // used by B20002 are refused, each with a message, and T1-M is accepted.
        typeCell(g, 0, QStringLiteral("S2"), QStringLiteral("1"));
        typeCell(g, 0, QStringLiteral("S3"), QStringLiteral("1"));
        // A style with a generated barcode rule asks nothing.
        e->AddLine();
        typeCell(g, 1, QStringLiteral("K_ID"), QStringLiteral("A10001"));
        typeCell(g, 1, QStringLiteral("S1"), QStringLiteral("1"));
        // Messages and barcode rows are read before the save, so the later check for an empty
        // message list covers the save alone.
        shown = m_env.takeShown();
        tmRows = e->tm->rowCount();
        e->ClickOk();
    });
    QVERIFY(zarvo::ui::guarded([&] { list.Act_AddExecute(); }));
    // One question for slot 0, three for slot 2 and one cancelled for slot 3 make five. Raising S0
    // from 1 to 2 adds none, nor does A10001.
    QCOMPARE(answers.asked, 5);
    QVERIFY2(answers.labels.value(0).contains(QStringLiteral("T101")),
             qPrintable(answers.labels.value(0)));
    QCOMPARE(shown, (QStringList{QStringLiteral("5:條碼不能超過30個字符!"),
                                 QStringLiteral("5:條碼「6900000000022」已被商品「B20002」使用!")}));
    // The accepted codes of slots 0 and 2 are the two rows. A cancelled question records nothing.
    QCOMPARE(tmRows, 2);
    QVERIFY2(m_env.shown.isEmpty(), qPrintable(m_env.takeShown().join('\n')));
    const QString q = zarvo::quoted(noid);
    QCOMPARE(scalar(QStringLiteral("SELECT S0 || ',' || S2 || ',' || S3 FROM D8101A WHERE NOID=")
                    + q + QStringLiteral(" AND WL_ID='T101'"))
                 .toString(),
             QStringLiteral("2,1,1"));   // the cancelled barcode keeps its quantity
    QCOMPARE(scalar("SELECT TM FROM D1809 WHERE WL_ID='T101' AND M_INDEX=0").toString(),
             QStringLiteral("T1-XS"));
    QCOMPARE(scalar("SELECT TM FROM D1809 WHERE WL_ID='T101' AND M_INDEX=2").toString(),
             QStringLiteral("T1-M"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM D1809 WHERE WL_ID='T101' AND M_INDEX=3").toInt(), 1);

    // A second receipt takes the stored barcode without asking; deleting the line drops it.
    BarcodeAnswers none({});
    whenModal(list.entry, [&] {
        Receipt *e = list.entry;
        e->KH_GYS_ID->setText(QStringLiteral("S01"));
        TDBGridEh *g = e->DBGridEh();
        e->AddLine();
        typeCell(g, 0, QStringLiteral("K_ID"), QStringLiteral("T101"));
        typeCell(g, 0, QStringLiteral("S2"), QStringLiteral("4"));
        tmRows = e->tm->rowCount();
        QCOMPARE(e->tm->value(0, QStringLiteral("TM")).toString(), QStringLiteral("T1-M"));
        e->DeleteLine();
        QCOMPARE(e->tm->rowCount(), 0);
        // Without the company's barcode rule 1 nothing is asked or recorded.
        GKH4_2() = false;
        e->AddLine();
        typeCell(g, 0, QStringLiteral("K_ID"), QStringLiteral("T101"));
        typeCell(g, 0, QStringLiteral("S4"), QStringLiteral("1"));
        QCOMPARE(e->tm->rowCount(), 0);
        m_env.answer = QLatin1Char('n');
        e->Act_QuitExecute();
        m_env.answer = QLatin1Char('y');
    });
    QVERIFY(zarvo::ui::guarded([&] { list.Act_AddExecute(); }));
    QCOMPARE(tmRows, 1);
    QCOMPARE(none.asked, 0);
    // Leaves the rule switched on for the tests that run after this one.
    GKH4_2() = true;
}

void TestEntryBody::typingOpensLookupInSearchMode()
{
    QWidget owner;
    TLinkEdit edit(&owner);
    edit.CheckParam1 = 1103;
    TFrm_Sys_LINK_KH lookup(&owner);
    lookup.init(&edit, QString(), true);
    owner.show();
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_S);   // off by default: plain typing
    QVERIFY(!lookup.isShowing());
    QCOMPARE(edit.text(), QStringLiteral("s"));
    edit.clear();
    edit.SearchOnType = true;
    // With search on typing enabled, keys that produce no text to search for must not open the
    // lookup. The letter that follows does.
    QTest::keyClick(&edit, Qt::Key_F3);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(!lookup.isShowing());
    QTest::keyClick(&edit, Qt::Key_S);
    QVERIFY(lookup.isShowing());
    // The letter that opened the lookup must not be lost: it becomes the start of the search text.
    // A lower case s still has to find S01.
    QCOMPARE(lookup.findChild<QLineEdit *>(QStringLiteral("edt_Search"))->text(),
             QStringLiteral("s"));
    QVERIFY(lookup.Rows()->rowCount() >= 1);
    const int row = lookup.Rows()->findRow(0, QStringLiteral("S01"));
    QVERIFY(row >= 0);
    QVERIFY(lookup.Choose(row));
    QCOMPARE(edit.text(), QStringLiteral("S01"));
    QVERIFY(!lookup.isShowing());
    QVERIFY(m_env.shown.isEmpty());
}

void TestEntryBody::filterRefusesReversedRange()
{
    ReceiptList list;
    list.InitForm(record(QStringLiteral("201")));
    ReceiptFilter *f = list.filter;
    QCOMPARE(f->EDATE->Date(), zarvo::today());
    QCOMPARE(f->BDATE->Date(), zarvo::today().addMonths(-1).addDays(1));
    whenModal(f, [&] {
        // The first attempt ends before it starts and must be refused. The second moves the end to
        // 31 December and passes, all within the same open dialog.
        f->BDATE->SetDate(QDate(2026, 12, 10));
        f->EDATE->SetDate(QDate(2026, 12, 1));
        f->ClickOk();
        QVERIFY(f->isVisible());   // the abort keeps the dialog open
        QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:<開始日期> 不能大于 <結束日期>!")});
        f->EDATE->SetDate(QDate(2026, 12, 31));
        // The apostrophe tests the quoting. It must be doubled in the SQL condition but appear
        // unchanged in the caption, and since no such supplier exists the list ends up empty.
        f->KH_ID->setText(QStringLiteral("S'01"));
        f->ClickOk();
    });
    QVERIFY(zarvo::ui::guarded([&] { list.Act_LocateExecute(); }));
    QVERIFY(m_env.takeShown().isEmpty());
    QVERIFY(list.FilterCondition().contains(QStringLiteral("d1103.KH_gys_ID='S''01'")));
    QCOMPARE(list.CaptionLine(), QStringLiteral(" ●開單日期:12-10 至 12-31 (30天)●供應商：S'01"));
    QCOMPARE(list.AdoQry_Main()->rowCount(), 0);
}

void TestEntryBody::screenshots()
{
    ReceiptList list;
    list.InitForm(record(QStringLiteral("201")));
    list.GetData();
    const QString dir = UiTestEnv::outputFolder();
    QString shotBody;
    whenModal(list.entry, [&] {
        Receipt *e = list.entry;
        e->KH_GYS_ID->setText(QStringLiteral("S01"));
        // The code is set directly and not through the lookup, so the name is written by hand for
        // the picture.
        e->lbl_KH->setText(QStringLiteral("樣品供應商"));
        e->NOTE->setText(QStringLiteral("春季新品到貨"));
        TDBGridEh *g = e->DBGridEh();
        e->AddLine();
        typeCell(g, 0, QStringLiteral("K_ID"), QStringLiteral("A10001"));
        typeCell(g, 0, QStringLiteral("S0"), QStringLiteral("2"));
        typeCell(g, 0, QStringLiteral("S2"), QStringLiteral("5"));
        e->AddLine();
        typeCell(g, 1, QStringLiteral("K_ID"), QStringLiteral("A10002"));
        typeCell(g, 1, QStringLiteral("S1"), QStringLiteral("4"));
        typeCell(g, 1, QStringLiteral("S4"), QStringLiteral("1"));
        e->AddLine();
        typeCell(g, 2, QStringLiteral("K_ID"), QStringLiteral("6900000000022"));
        g->SetCurrentCell(0, QStringLiteral("S2"));
        e->resize(1000, 520);
        // Lets the resize and the pending painting take effect before the window is captured.
        QApplication::processEvents();
        shotBody = dir + QStringLiteral("/entry_body.png");
        QVERIFY(e->grab().save(shotBody));
        m_env.answer = QLatin1Char('n');
        // The answer 'n' closes the window without saving, so the pictured document does not
        // remain in the database.
        e->Act_QuitExecute();
    });
    QVERIFY(zarvo::ui::guarded([&] { list.Act_AddExecute(); }));
    QVERIFY(QFileInfo(shotBody).size() > 0);

    list.filter->resize(520, 200);
    // The filter is shown without its modal loop, since it only needs to be drawn. It is therefore
    // hidden again by hand.
    list.filter->show();
    QApplication::processEvents();
    const QString shotFilter = dir + QStringLiteral("/filter_dialog.png");
    QVERIFY(list.filter->grab().save(shotFilter));
    list.filter->hide();
    qInfo().noquote() << "screenshots:" << shotBody << shotFilter;
}

// Creates the application object and runs the slots of the class. The generated moc file is
// included below because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestEntryBody)
#include "tst_entrybody.moc"

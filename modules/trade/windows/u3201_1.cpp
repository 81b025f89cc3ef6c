#include "u3201_1.h"

#include "receiptsql.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

using zarvo::trade::ReceiptHead;
using zarvo::trade::ReceiptLine;
using zarvo::trade::TypedBarcode;
using namespace zarvo::ui;

namespace {

const QString &S(int i)
{
    static const QString names[10] = {
        QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
        QStringLiteral("S4"), QStringLiteral("S5"), QStringLiteral("S6"), QStringLiteral("S7"),
        QStringLiteral("S8"), QStringLiteral("S9")};
    return names[i];
}

// A code edit with the label for its name beside it.
QWidget *codeWithName(TLinkEdit *edit, QLabel *name)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    edit->setMaximumWidth(90);
    row->addWidget(edit);
    row->addWidget(name, 1);
    edit->NameLabel = name;
    return box;
}

TLinkEdit *linkEdit(const char *name, int code, const QString &caption)
{
    auto *e = new TLinkEdit;
    e->setObjectName(QLatin1String(name));
    e->CheckParam1 = code;
    e->SetCaption(caption);
    return e;
}

QLabel *nameLabel(const char *name)
{
    auto *l = new QLabel;
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(80);
    return l;
}

} // namespace

TF3201_1::TF3201_1(QWidget *owner) : TFrm_Base_Entry_BodyC(owner)
{
    setWindowTitle(QStringLiteral("採購進貨"));
    Edit1 = new TExtEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(12);
    Edit1->SetCaption(QStringLiteral("進貨單號"));
    BDATE = new TDateEdit;
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開單日期"));
    KH_GYS_ID = linkEdit("KH_GYS_ID", 1103, QStringLiteral("供應商"));
    YW_ID = linkEdit("YW_ID", 1101, QStringLiteral("業務員"));
    SEND_ID = linkEdit("SEND_ID", 1011, QStringLiteral("進貨方式"));
    CK_ID = linkEdit("CK_ID", 10071, QStringLiteral("倉庫"));
    JY_ID = linkEdit("JY_ID", 10101, QStringLiteral("結算方式"));
    send_no = new TExtEdit;
    send_no->setObjectName(QStringLiteral("send_no"));
    send_no->setMaxLength(30);
    send_no->SetCaption(QStringLiteral("送貨單號"));
    NOTE = new TExtEdit;
    NOTE->setObjectName(QStringLiteral("NOTE"));
    NOTE->setMaxLength(100);
    NOTE->SetCaption(QStringLiteral("備注"));
    KG_NAME = nameLabel("KG_NAME");
    YW_NAME = nameLabel("YW_NAME");
    SEND_NAME = nameLabel("SEND_NAME");
    CK_NAME = nameLabel("CK_NAME");
    JY_NAME = nameLabel("JY_NAME");
    USER_NAME = nameLabel("USER_NAME");
    EDATE = nameLabel("EDATE");

    AddHeadField(QStringLiteral("進貨單號"), Edit1, 0, 0);
    AddHeadField(QStringLiteral("開單日期"), BDATE, 0, 1);
    AddHeadField(QStringLiteral("最後更改"), EDATE, 0, 2);
    AddHeadField(QStringLiteral("供應商"), codeWithName(KH_GYS_ID, KG_NAME), 1, 0);
    AddHeadField(QStringLiteral("倉庫"), codeWithName(CK_ID, CK_NAME), 1, 1);
    AddHeadField(QStringLiteral("送貨單號"), send_no, 1, 2);
    AddHeadField(QStringLiteral("業務員"), codeWithName(YW_ID, YW_NAME), 2, 0);
    AddHeadField(QStringLiteral("進貨方式"), codeWithName(SEND_ID, SEND_NAME), 2, 1);
    AddHeadField(QStringLiteral("結算方式"), codeWithName(JY_ID, JY_NAME), 2, 2);
    AddHeadField(QStringLiteral("備注"), NOTE, 3, 0, 2);
    AddHeadField(QStringLiteral("開單"), USER_NAME, 3, 2);

    Edit1->AddExitHandler([this] { Edit1Exit(); });
    BDATE->AddExitHandler([this] { CheckDateCk(BDATE); });
}

void TF3201_1::resetTm()
{
    tm->clear();
    tm->addField(QStringLiteral("wl_id"), zarvo::FieldType::Text, 20);
    tm->addField(QStringLiteral("TM"), zarvo::FieldType::Text, 30);
    tm->addField(QStringLiteral("M_INDEX"), zarvo::FieldType::Text, 1);
}

void TF3201_1::FormCreate()
{
    tm = new zarvo::Dataset(this);
    tm->setObjectName(QStringLiteral("tm"));
    resetTm();
    SetTmDataSet(tm);
    TFrm_Base_Entry_BodyC::FormCreate();
    SetCkEdit(CK_ID);
    SetKhEdit(KH_GYS_ID);
    DBGridEh()->SetColumnTitle(QStringLiteral("SJ"), QStringLiteral("進貨價"));
    DBGridEh()->SetColumnTitle(QStringLiteral("SMONEY"), QStringLiteral("金額"));
    SetDocSwitch(true);
    khLookup = new zarvo::linkpack::TFrm_Sys_LINK_KH(this);
    khLookup->init(KH_GYS_ID, QString(), true);
    ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
    ckLookup->init(AdoQry_Main(), QStringLiteral("CK_ID"), QStringLiteral("CK_ID"), ModuleKey(),
                   QString(), QString());
    sendLookup = new zarvo::linkpack::TFrm_Sys_LINK_SEND(this);
    sendLookup->init(SEND_ID);
    jyLookup = new zarvo::linkpack::TFrm_Sys_LINK_JY(this);
    jyLookup->init(JY_ID);
    ywLookup = new zarvo::linkpack::TFrm_Sys_LINK_YW(this);
    ywLookup->init(YW_ID);
}

void TF3201_1::Edit1Exit()
{
    ::CheckBlankInstr(Edit1, QStringLiteral("進貨單號"));
    ::CheckText(Edit1, QStringLiteral("進貨單號"));
    CheckBlank(Edit1);
    zarvo::Dataset ds;
    if (opensql(ds, ModuleKey(), zarvo::trade::receiptExistsSql(Edit1->text())) && !ds.isEmpty())
        Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
}

void TF3201_1::RefreshData()
{
    resetTm();
    zarvo::Dataset *row = ListData();
    auto text = [row](const char *field) {
        const QString f = QLatin1String(field);
        return row && row->currentRow() >= 0 && row->hasField(f) ? row->text(f) : QString();
    };
    const QString mode = Mode();
    if (mode == ModeEdit || mode == ModeReadOnly) {
        SetFirstFocus(BDATE);
        Edit1->setText(text("noid").trimmed());
        CK_ID->setText(text("ck_id").trimmed());
        CK_NAME->setText(text("ck_name"));
        SetLockList(mode == ModeEdit ? QStringLiteral("EDIT1") : QString());
    } else {
        SetFirstFocus(KH_GYS_ID);
        Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
        CK_ID->setText(G_ckid());
        CK_NAME->setText(G_CkName());
        SetLockList(QString());
    }
    if (GKH4_2() && mode == ModeEdit)
        opensql(*tm, ModuleKey(), zarvo::trade::typedBarcodesSql(Edit1->text()));
    if (mode != ModeAdd) {
        BDATE->SetDate(QDate::fromString(text("bdate").left(10), Qt::ISODate));
        NOTE->setText(text("note"));
        KH_GYS_ID->setText(text("kh_gys_id").trimmed());
        KG_NAME->setText(text("kg_name"));
        YW_ID->setText(text("yw_id").trimmed());
        YW_NAME->setText(text("yw_name"));
        SEND_ID->setText(text("send_id").trimmed());
        SEND_NAME->setText(text("send_name"));
        USER_NAME->setText(text("user_name"));
        send_no->setText(text("send_no"));
        JY_ID->setText(text("jy_id").trimmed());
        JY_NAME->setText(text("jy_name"));
        const QString edate = text("edate");
        EDATE->setText(mode == ModeCopyAdd || edate.isEmpty() ? QString() : edate.left(10));
    } else {
        BDATE->SetDate(zarvo::today());
        KH_GYS_ID->clear();
        KG_NAME->clear();
        SEND_ID->clear();
        SEND_NAME->clear();
        NOTE->clear();
        EDATE->clear();
        YW_ID->clear();
        YW_NAME->clear();
        send_no->clear();
        USER_NAME->clear();
        JY_ID->setText(QStringLiteral("1"));
        JY_NAME->setText(QStringLiteral("現金"));
    }
    TFrm_Base_Entry_BodyC::RefreshData();
    const bool warehouseOpen = !G_CKCOUNT_W();
    CK_ID->setEnabled(warehouseOpen);
    CK_NAME->setEnabled(warehouseOpen);
}

void TF3201_1::SetFloatText(const QString &field, const QString &text)
{
    TFrm_Base_Entry_BodyC::SetFloatText(field, text);
    const QString f = field.toUpper();
    const bool slot = f.size() == 2 && f.at(0) == QLatin1Char('S') && f.at(1).isDigit();
    if (!slot && f != QLatin1String("STOT") && f != QLatin1String("SJ"))
        return;
    // The values are written into the dataset directly, so the typing hook never sees them.
    try {
        zarvo::Dataset *lines = AdoQry_Main();
        AdoQry_MainCalcFields();
        lines->setFieldValue(QStringLiteral("SMONEY"),
                             zarvo::trade::lineAmount(lines->asInteger(QStringLiteral("STOT")),
                                                      lines->asDecimal(QStringLiteral("SJ")))
                                 .toString());
    } catch (...) {
    }
}

void TF3201_1::AllCheck()
{
    TFrm_Base_Entry_BodyC::AllCheck();
    zarvo::Dataset *lines = AdoQry_Main();
    if (lines->isEditing())
        lines->post();
    QVector<std::array<qint64, 10>> slotValues;
    QVector<qint64> totals;
    const int stot = lines->fieldIndex(QStringLiteral("STOT"));
    int cols[10];
    for (int i = 0; i < 10; ++i)
        cols[i] = lines->fieldIndex(S(i));
    for (int r = 0; r < lines->rowCount(); ++r) {
        std::array<qint64, 10> s{};
        for (int i = 0; i < 10; ++i)
            s[i] = cols[i] >= 0 ? lines->value(r, cols[i]).toLongLong() : 0;
        slotValues << s;
        totals << (stot >= 0 ? lines->value(r, stot).toLongLong() : 0);
    }
    if (zarvo::trade::firstBadLine(slotValues, totals) >= 0) {
        DISPINFO(zarvo::trade::badLineMessage(), 5);
        abortSilently();
    }
}

void TF3201_1::SaveData()
{
    const QString total = FooterSum(QStringLiteral("SMONEY")).toString();
    TDBGridEh *grid = DBGridEh();
    grid->DisableControls();
    struct DisplayOn {
        TDBGridEh *grid;
        ~DisplayOn() { grid->EnableControls(); }
    } displayOn{grid};
    TFrm_Base_Entry_BodyC::SaveData();

    ReceiptHead head;
    head.mode = Mode();
    head.noid = Edit1->text().trimmed();
    head.state = G_SKSTR();
    head.supplier = KH_GYS_ID->text().trimmed();
    head.warehouse = CK_ID->text().trimmed();
    head.bdate = BDATE->text();
    head.sendId = SEND_ID->text().trimmed();
    head.sendNo = send_no->text();
    head.ywId = YW_ID->text().trimmed();
    head.jyId = JY_ID->text().trimmed();
    head.userId = G_UserId();
    head.note = NOTE->text();
    head.total = total;

    zarvo::Dataset *lines = AdoQry_Main();
    const int kId = lines->fieldIndex(QStringLiteral("K_ID"));
    const int colId = lines->fieldIndex(QStringLiteral("COL_ID"));
    const int sj = lines->fieldIndex(QStringLiteral("SJ"));
    const int smoney = lines->fieldIndex(QStringLiteral("SMONEY"));
    const int note = lines->fieldIndex(QStringLiteral("NOTE"));
    int cols[10];
    for (int i = 0; i < 10; ++i)
        cols[i] = lines->fieldIndex(S(i));
    auto cell = [lines](int row, int col) {
        return col >= 0 ? lines->value(row, col).toString() : QString();
    };
    QVector<ReceiptLine> out;
    out.reserve(lines->rowCount());
    for (int r = 0; r < lines->rowCount(); ++r) {
        ReceiptLine l;
        l.kId = cell(r, kId).trimmed();
        l.colId = cell(r, colId).trimmed();
        for (int i = 0; i < 10; ++i)
            l.qty[i] = cell(r, cols[i]);
        l.price = cell(r, sj);
        l.money = cell(r, smoney);
        l.note = cell(r, note);
        out << l;
    }
    QVector<TypedBarcode> typed;
    for (int r = 0; r < tm->rowCount(); ++r) {
        typed << TypedBarcode{tm->value(r, QStringLiteral("wl_id")).toString(),
                              tm->value(r, QStringLiteral("TM")).toString(),
                              tm->value(r, QStringLiteral("M_INDEX")).toString()};
    }
    ExecSave(head.noid, zarvo::trade::receiptSaveBatch(head, out, typed, GKH4_2()));
}

void TF3201_1::SaveHeadData()
{
    TFrm_Base_Entry_BodyC::SaveHeadData();
    zarvo::Dataset *row = ListData();
    if (!row || row == HeadData())
        return;
    auto set = [row](const char *field, const QVariant &value) {
        const QString f = QLatin1String(field);
        if (row->hasField(f))
            row->setFieldValue(f, value);
    };
    set("NOID", Edit1->text().trimmed());
    set("BDATE", BDATE->text());
    set("NOTE", NOTE->text());
    set("CK_ID", CK_ID->text().trimmed());
    set("ck_NAME", CK_NAME->text());
    set("YW_ID", YW_ID->text().trimmed());
    set("YW_NAME", YW_NAME->text());
    set("KH_GYS_ID", KH_GYS_ID->text().trimmed());
    set("KG_NAME", KG_NAME->text());
    set("SEND_ID", SEND_ID->text().trimmed());
    set("SEND_NAME", SEND_NAME->text());
    set("send_no", send_no->text());
    set("JY_ID", JY_ID->text().trimmed());
    set("JY_NAME", JY_NAME->text());
    set("USER_ID", QString(G_UserId()));
    set("USER_NAME", QString(G_UserName()));
    // The row shows the state the database holds: a new receipt's, an edited one keeps its own.
    if (Mode() != ModeEdit)
        set("t", G_SKSTR().toInt());
}

void TF3201_1::OpenNoid(const QString &noid)
{
    EnsureFormCreated();
    QPalette pal = PanelHead()->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xF0));
    PanelHead()->setPalette(pal);
    const QString head = zarvo::trade::receiptHeadQuery();
    opensql(*HeadData(), ModuleKey(),
            head + QStringLiteral(" where d8101.noid=") + zarvo::quoted(noid));
    TBodyParams bp = BodyParams();
    bp[0] = head;
    bp[1] = zarvo::trade::receiptLineQuery();
    bp[2].clear();
    bp[3] = QStringLiteral("noid");
    bp[4] = QStringLiteral("wl_id");
    bp[5].clear();
    bp[9] = QStringLiteral("sl,SL_RETURN,DW_L,DW_J,DW_ZH");
    bp[10] = QStringLiteral("dj");
    bp[11] = QStringLiteral("money");
    SetBodyParam(bp);
    InitForm(ModeReadOnly, HeadData(), true, true, true, 0);
    for (const char *name : {"Act_Save", "Act_LineAdd", "Act_LineCopy", "Act_LineDelete"})
        HideAction(QLatin1String(name));
    TFrm_Base_Entry_BodyC::OpenNoid(noid);
}

void TF3201_1::Act_QuitExecute()
{
    for (zarvo::linkpack::TFrm_Sys_LINK *lookup :
         {static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(ckLookup),
          static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(sendLookup),
          static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(khLookup),
          static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(ywLookup),
          static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(jyLookup)}) {
        if (lookup && lookup->isShowing()) {
            lookup->CloseLookup();
            return;
        }
    }
    TFrm_Base_Entry_BodyC::Act_QuitExecute();
}

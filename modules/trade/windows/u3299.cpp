/*
 * Keeps a local list of hang-tag labels, fills it through two generator dialogs and prints it.
 * InitForm loads the label file into the dataset, gives both generators a pointer to that dataset
 * and opens one of them at once; closing the window writes the dataset back to the file. Deleting,
 * clearing and printing all work on this one shared dataset, so the file changes only when
 * SaveLabels runs. The settings file holds the tag layout and also tmbq, which generator to show
 * first.
 */
#include "u3299.h"

#include "hangtag.h"
#include "hangtagprint.h"
#include "hangtagsetup.h"
#include "u3299db.h"
#include "u3299f.h"

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "platform/kemo/ui/guard.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>
#include <QVBoxLayout>

using namespace zarvo::ui;

namespace {

const QString kSys = QStringLiteral("sys");
const QString kTmbq = QStringLiteral("tmbq");

void showTextOnly(const zarvo::trade::HangTagPrintResult &r)
{
    // Reports a failure, or else how many tags got their barcode as text only; a fully successful
    // print stays silent.
    if (!r.ok) {
        DISPINFO(QStringLiteral("列印吊牌失敗!"), 4);
        return;
    }
    if (r.textOnly > 0)
        DISPINFO(QString::number(r.textOnly)
                     + QStringLiteral(" 張吊牌的條碼無法以 Code 128 列印，只印了條碼文字。"),
                 1);
}

} // namespace

TF3299::TF3299(QWidget *owner) : TFrm_Base_Qry(owner)
{
    setWindowTitle(QStringLiteral("吊牌標簽制作"));
    // Set here and not in InitForm, so a caller can put another path in place before the labels
    // are loaded.
    LabelFile = zarvo::trade::labelFilePath();
}

TF3299::~TF3299()
{
    zarvo::IniFile ini(zarvo::trade::HangTagLayout::settingsFile());
    ini.writeBool(kSys, kTmbq, tmbq);
}

void TF3299::FormCreate()
{
    TFrm_Base_Qry::FormCreate();
    // Gives the dataset its empty label structure; Act_FilterExecute uses the same call to clear
    // the list.
    zarvo::trade::makeLabelDataset(*Labels());
    // What a query report has and a local list does not.
    RemoveAction(QStringLiteral("Act_Refresh"));
    RemoveAction(QStringLiteral("Act_ShowReport"));
    QAction *locate = Action(QStringLiteral("Act_Locate"));
    locate->setText(QStringLiteral("生成"));
    locate->setToolTip(QStringLiteral("條碼生成"));
    QToolBar *bar = ToolBar();
    // Each new action goes in front of Act_Order, so the buttons appear in the order of the add
    // calls below.
    QAction *before = Action(QStringLiteral("Act_Order"));
    auto add = [&](const QString &name, const QString &text, const QKeySequence &key,
                   std::function<void()> fn) {
        bar->insertAction(before, AddAction(name, text, key, std::move(fn)));
    };
    add(QStringLiteral("Act_Delete"), QStringLiteral("刪除"), QKeySequence(Qt::Key_Delete),
        [this] { Act_DeleteExecute(); });
    add(QStringLiteral("Act_Filter"), QStringLiteral("清空"), {}, [this] { Act_FilterExecute(); });
    add(QStringLiteral("Act_PrintTags"), QStringLiteral("列印吊牌"), {},
        [this] { Act_PrintTagsExecute(); });
    add(QStringLiteral("Act_TagSetup"), QStringLiteral("吊牌設置"), {},
        [this] { Act_TagSetupExecute(); });
    DBGridEh()->SetMultiSelect(true);
    DBGridEh()->SetColumnFormat(QStringLiteral("PFJ"), G_PriceFormat());
    connect(DBGridEh(), &TDBGridEh::LineDeleteRequested, this,
            [this] { guarded([this] { Act_DeleteExecute(); }); });

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The angle brackets are escaped because the text is rich text with a link; unescaped they
    // would be taken for a tag.
    Label1->setText(QStringLiteral("繫統提示：繫統僅在&lt;本機&gt;保留最近一次生成的標簽，"
                                   "如無需保留請點擊 <a href=\"clear\">清空表格暫存標簽</a>"));
    connect(Label1, &QLabel::linkActivated, this, [this] { guarded([this] { Label1Click(); }); });
    MainLayout()->insertWidget(MainLayout()->indexOf(DBGridEh()), Label1);

    const zarvo::IniFile ini(zarvo::trade::HangTagLayout::settingsFile());
    // Without a stored value the receipt generator comes first.
    tmbq = ini.readBool(kSys, kTmbq, false);
}

void TF3299::InitForm(const Trecord &record)
{
    TFrm_Base_Qry::InitForm(record);
    zarvo::trade::loadLabels(*Labels(), LabelFile);
    DBGridEh()->SetColumnFormat(QStringLiteral("PFJ"), G_PriceFormat());
    SetBP(4, QStringLiteral("k_id"));
    // The dialogs are built once and reused when InitForm runs again; m_manual stands for both.
    if (!m_manual) {
        m_manual = new TF3299F(this);
        m_manual->InitForm();
        m_manual->InitA(Labels());
        m_fromReceipt = new TF3299DB(this);
        m_fromReceipt->InitForm();
        m_fromReceipt->InitA(Labels());
    }
    // Runs modally, so InitForm returns only after the generator is closed.
    Act_LocateExecute();
}

void TF3299::Act_LocateExecute()
{
    if (!m_manual)
        return;
    bool manual = tmbq;
    for (;;) {
        // Stored before the dialog runs, so tmbq names the last one shown. Starting from true, one
        // switch leads to the receipt dialog and leaves false, and closing there ends the loop.
        tmbq = manual;
        THangTagGenerator *dialog = manual ? static_cast<THangTagGenerator *>(m_manual)
                                           : static_cast<THangTagGenerator *>(m_fromReceipt);
        if (RunModal(dialog) != THangTagGenerator::SwitchResult)
            break;
        manual = !manual;
    }
}

QList<int> TF3299::SelectedLabels() const
{
    // One selected row counts as no selection and gives an empty list. Deleting then falls back to
    // the current row, and printing passes the empty list on to the print functions.
    const QItemSelectionModel *selection = DBGridEh()->selectionModel();
    if (!selection || selection->selectedRows().size() < 2)
        return {};
    return DBGridEh()->SelectedRows();
}

void TF3299::Act_DeleteExecute()
{
    zarvo::Dataset *labels = Labels();
    if (labels->isEmpty())
        return;
    QList<int> rows = SelectedLabels();
    // A single label goes without a question; only a selection of several is confirmed.
    if (rows.isEmpty()) {
        labels->deleteRow();
        return;
    }
    if (DISPINFO(QStringLiteral("是否刪除所選記錄"), 2) != QLatin1Char('y'))
        return;
    labels->beginBulkUpdate();
    // Works from the last entry back, since deleting a row moves the later ones up: for rows 2 and
    // 5, removing 2 first would turn 5 into 4.
    for (int i = rows.size() - 1; i >= 0; --i) {
        labels->setCurrentRow(rows.at(i));
        labels->deleteRow();
    }
    labels->endBulkUpdate();
    DBGridEh()->ClearSelection();
}

void TF3299::Act_FilterExecute()
{
    zarvo::trade::makeLabelDataset(*Labels());
}

void TF3299::Act_PrintExecute()
{
    // Calls TFrm_Base_List directly and so passes over the version of TFrm_Base_Qry; the preview
    // below does the same.
    TFrm_Base_List::Act_PrintExecute();
}

void TF3299::Act_PreviewExecute()
{
    TFrm_Base_List::Act_PreviewExecute();
}

void TF3299::Act_TagSetupExecute()
{
    if (!m_setup)
        m_setup = new THangTagSetup(this);
    // The layout is read afresh on each opening, although the dialog object is kept.
    m_setup->Show(zarvo::trade::HangTagLayout::read(zarvo::trade::HangTagLayout::settingsFile()));
    RunModal(m_setup);
}

void TF3299::Act_PrintTagsExecute()
{
    if (Labels()->isEmpty()) {
        DISPINFO(QStringLiteral("沒有可列印的吊牌!"), 5);
        return;
    }
    const zarvo::trade::HangTagLayout layout =
        zarvo::trade::HangTagLayout::read(zarvo::trade::HangTagLayout::settingsFile());
    // A non-empty text is the reason the layout cannot be printed; checking it here stops before a
    // file name is asked for or a preview opens.
    const QString refusal = layout.check();
    if (!refusal.isEmpty()) {
        DISPINFO(refusal, 5);
        return;
    }
    const QList<int> rows = SelectedLabels();
    // Without an installed printer the tags go to a PDF file; a cancelled file dialog ends the
    // action without a message.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("列印吊牌到PDF文件"),
                                                          QStringLiteral("吊牌.pdf"),
                                                          QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        showTextOnly(zarvo::trade::PrintHangTagsToPdf(*Labels(), rows, layout, path));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    zarvo::trade::PrepareHangTagPrinter(layout, printer);
    QPrintPreviewDialog preview(&printer, this);
    zarvo::trade::HangTagPrintResult last;
    // The preview may ask for the pages more than once, so last holds the result of the latest
    // drawing. The captured locals stay alive because exec runs inside this method.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *p) {
        last = zarvo::trade::PrintHangTags(*Labels(), rows, layout, *p);
    });
    if (preview.exec() == QDialog::Accepted)
        showTextOnly(last);
}

void TF3299::SaveLabels()
{
    // Posts an open edit first, so that a value still being typed reaches the file.
    if (Labels()->isEditing())
        Labels()->post();
    zarvo::trade::saveLabels(*Labels(), LabelFile);   // a failure is ignored
}

void TF3299::closeEvent(QCloseEvent *event)
{
    SaveLabels();
    TFrm_Base_Qry::closeEvent(event);
}

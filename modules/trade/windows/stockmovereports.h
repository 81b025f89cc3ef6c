#pragma once
// The stock movement reports over SYS_ZM: the classification (252), the summary with cost
// amounts (253) and the running detail (254) share one dialog and one window, told apart by a
// row of a table (columns, call, footers, stored choices); TF3255_1 lists one goods colour's
// movements beside its current stock per size (the balance check's double click opens it).

#include "stockreportsql.h"

#include "platform/kemo/ui/basedialog.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/reportwindows.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

#include <QHash>
#include <QPointer>

class QCheckBox;
class QLabel;
class QRadioButton;

class TStockMoveFilter : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    TStockMoveFilter(QWidget *owner, int module);

    void InitForm() override;
    zarvo::trade::StockMoveChoice Choice() const;
    // The code check (barcode or style); false, with the message shown, for an unknown code.
    bool wl_idExit();
    void BDATEChange();

    int Module;
    zarvo::ui::TLinkEdit *wl_id = nullptr;
    zarvo::ui::TLinkEdit *CK_ID1 = nullptr;
    QLabel *lbl_CK = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *titDATE = nullptr;
    QRadioButton *c0 = nullptr, *c1 = nullptr, *c2 = nullptr;
    QCheckBox *YS = nullptr;
    QCheckBox *showAllDate = nullptr;   // 252
    zarvo::linkpack::TVQ_LINK_K *kLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CK *ckLookup = nullptr;
    bool ShowOnlyUsedColumns = true;    // 252: the state of showAllDate at the last OK

protected:
    void FormCreate() override;
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;
};

class TF3252F : public TStockMoveFilter {
    Q_OBJECT
public:
    explicit TF3252F(QWidget *owner = nullptr) : TStockMoveFilter(owner, 252) {}
};
class TF3253F : public TStockMoveFilter {
    Q_OBJECT
public:
    explicit TF3253F(QWidget *owner = nullptr) : TStockMoveFilter(owner, 253) {}
};
class TF3254F : public TStockMoveFilter {
    Q_OBJECT
public:
    explicit TF3254F(QWidget *owner = nullptr) : TStockMoveFilter(owner, 254) {}
};

class TStockMoveReport : public zarvo::ui::TFrm_Report_Base {
    Q_OBJECT
public:
    TStockMoveReport(QWidget *owner, int module);

    void InitForm(const Trecord &record) override;
    void Act_LocateExecute() override;
    TStockMoveFilter *FilterDialog() const { return m_filterDialog; }
    // 254: Tab to the next goods, from the end back to the first row.
    void GoNextGoods();
    // 254: the document window the last double click opened (nullptr when none).
    QWidget *LastOpened() const { return m_lastOpened; }
    // The ten movement columns of 252.
    static QStringList MovementColumns();

protected:
    void FormCreate() override;
    void DBGridEhDblClick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetColumnVisibility();
    void OpenDocument(int mytype, const QString &noid);

    int m_module;
    TStockMoveFilter *m_filterDialog = nullptr;
    QHash<int, QWidget *> m_entries;   // one document window per movement type, kept
    QPointer<QWidget> m_lastOpened;
};

class TF3252 : public TStockMoveReport {
    Q_OBJECT
public:
    explicit TF3252(QWidget *owner = nullptr) : TStockMoveReport(owner, 252) {}
};
class TF3253 : public TStockMoveReport {
    Q_OBJECT
public:
    explicit TF3253(QWidget *owner = nullptr) : TStockMoveReport(owner, 253) {}
};
class TF3254 : public TStockMoveReport {
    Q_OBJECT
public:
    explicit TF3254(QWidget *owner = nullptr) : TStockMoveReport(owner, 254) {}
};

// One goods colour's movements at the caller row's warehouse ("zz": all), the caller's stock
// of each size beside the computed balance rows. Read-only; "刷新" reruns with the dates.
class TF3255_1 : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TF3255_1(QWidget *parent = nullptr);

    // Keeps the caller's current row (WL_NAME, COL_NAME, COL_ID, K_ID, CK_ID, S0..S9) and runs.
    void InitForm(const QString &mode, const zarvo::Dataset &caller);
    void Run();

    QLabel *wl_name = nullptr;
    zarvo::ui::TDateEdit *BDATE = nullptr;
    zarvo::ui::TDateEdit *EDATE = nullptr;
    QLabel *datecan = nullptr;
    zarvo::Dataset *AdoQry_Main = nullptr;
    zarvo::ui::TDBGridEh *DBGridEh = nullptr;

protected:
    void btn_okClick() override;

private:
    zarvo::Dataset *m_caller = nullptr;   // the kept row
};

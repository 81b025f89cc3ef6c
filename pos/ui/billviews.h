#pragma once
// The terminal's own bills from the cashier screen: the bill lookup TS006 (the last ten bills,
// a typed number, offline the deletion of a bill that cannot be uploaded) and the sales details
// TS007 (the lines of a period, searched by bill, style or member). Online the server answers,
// offline the local store.

#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/basedialog.h"

#include <QDate>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace zarvo::pos {

class TFrm_Sys_Global;
struct PosSession;

class TS006 : public ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    TS006(TFrm_Sys_Global &global, const PosSession &session, QWidget *parent = nullptr);
    void LoadRecentBills(const QString &noid, const QString &terminal);
    QString chosenBill() const;   // the search field
    QLineEdit *Edt_Noid = nullptr;
    QTableView *Grid = nullptr;
    QLabel *Lbl_Delete = nullptr;
    const Dataset &bills() const { return m_bills; }
    // Delete of the current offline bill (rights 7 and 17, only on "Y"); the row goes when the
    // store answered.
    void deleteCurrent();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    TFrm_Sys_Global &m_global;
    const PosSession &m_session;
    Dataset m_bills;
    QStandardItemModel *m_model = nullptr;
};

class TS007 : public ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    TS007(TFrm_Sys_Global &global, const QString &userId, QWidget *parent = nullptr);
    void LoadSalesDetails(const QString &terminal);
    // The period of a button ("今天", "昨天", "當月", "上月", "本班") on a given day: from, to.
    static QPair<QDate, QDate> periodOf(const QString &button, const QDate &today);
    void applyPeriod(const QString &button);
    QString detailsSql(const QString &button, const QString &search) const;

    QLineEdit *Edt_Search = nullptr;
    QTableView *Grid = nullptr;
    QLabel *Lbl_Footer = nullptr;
    QPushButton *Buttons[5] = {};
    const Dataset &rows() const { return m_rows; }
    int billCount() const { return m_bills; }
    std::function<QDate()> today;   // tests fix the day

private:
    TFrm_Sys_Global &m_global;
    QString m_user, m_terminal, m_button = QStringLiteral("今天");
    Dataset m_rows;
    QStandardItemModel *m_model = nullptr;
    int m_bills = 0;
};

} // namespace zarvo::pos

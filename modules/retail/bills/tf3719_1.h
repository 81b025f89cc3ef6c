#pragma once
// TF3719_1: the read-only viewer of one point-of-sale bill (module 719). Its list opens it on the
// current row; the trade package's reports open it for a bill of a report line, whatever the
// user's warehouse rights:
//
//     if (!m_billView) m_billView = new TF3719_1(this);    // once, owned by the report
//     m_billView->SetUserParam("719", UserParam(2), ..., UserParam(6));
//     m_billView->OpenNoid(billNumber);
//     m_billView->exec();                                   // ShowModal
//
// There is no way to change the bill: no save, no line actions, every control read-only.

#include "platform/linkpack/entrybodyc.h"

#include <QHash>

class QLabel;

class TF3719_1 : public zarvo::linkpack::TFrm_Base_Entry_BodyC
{
    Q_OBJECT
public:
    explicit TF3719_1(QWidget *owner = nullptr);

    void RefreshData() override;
    void SaveData() override;
    void OpenNoid(const QString &noid) override;

    // Head labels by name: NOID, BDATE, ZD, CK, USER, CLASSNAME, YW_NAME, VIPID, VIPF, S1..S7.
    QLabel *HeadLabel(const QString &name) const { return m_labels.value(name); }

protected:
    void FormCreate() override;

private:
    QHash<QString, QLabel *> m_labels;
};

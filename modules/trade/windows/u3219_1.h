#pragma once
// TF3219_1: the check-in of one transfer (module 219). The head is read-only; the received
// quantities Y0..Y9 are typed (never below 0), and confirm, abandon, receive all and clear all
// write the received flag, the difference and the quantities into the transfer's own rows.

#include "u3217_1.h"

class TF3219_1 : public TF3217_1 {
    Q_OBJECT
public:
    explicit TF3219_1(QWidget *owner = nullptr);

    void RefreshData() override;
    void AllCheck() override;
    void SaveData() override;
    void SaveHeadData() override;
    void Act_SaveExecute() override;
    void Act_QuitExecute() override;
    void Act_SetColumnExecute();   // abandon
    void Act_OtherExecute();       // receive all
    void Act_CheckExecute();       // clear all

    void AddLine() override {}
    void DeleteLine() override {}
    void CopyLine() override {}

    bool Received() const { return m_received; }
    zarvo::ui::TExtEdit *Y_NOTE = nullptr;

protected:
    void FormCreate() override;
    void SetFloatText(const QString &field, const QString &text) override;
    void DataSourceDataChange() override;
    QString OwnKey() const override { return QStringLiteral("219"); }
    QString HeadQuery() const override;
    // OK confirms the check-in as "確認" does; the save offered when closing keeps the flag
    // that closing set.
    void OkHandling() override;

private:
    qint64 Difference() const;
    qint64 ReceivedTotal() const;
    void SetAllReceived(bool shipped);

    bool m_received = false;
    bool m_closing = false;
};

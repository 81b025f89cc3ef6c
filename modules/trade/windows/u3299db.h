#pragma once
// TF3299DB: hang-tag labels from a purchase receipt (module 299). The five newest receipts
// (with warehouse rights), or the one typed into NOID and refreshed with F5; moving in them
// loads the receipt's lines with their received quantities (editable) and barcodes; a short
// timer retitles the slot columns from the current line's size group.

#include "u3299gen.h"

#include "platform/kemo/ui/edits.h"

class QPushButton;
class QTimer;

class TF3299DB : public THangTagGenerator {
    Q_OBJECT
public:
    explicit TF3299DB(QWidget *owner = nullptr);

    void InitForm() override;

    void btn_refClick();          // the receipts again (NOID: only that receipt)
    void BTN_1Click(QPushButton *sender);   // generate, or switch
    void Button1Click();          // clears the labels
    void Act_DeleteExecute();     // deletes the current or the selected line rows
    void Button3Click() { ClickCancel(); }
    void Generate() override { BTN_1Click(BTN_1); }
    // Loads the lines of the current receipt.
    void LoadLines();
    // The slot titles of the current line (the timer's work, also for tests).
    void RetitleSlots();

    zarvo::Dataset *Receipts() const { return m_receipts; }
    zarvo::ui::TDBGridEh *ReceiptGrid() const { return m_receiptGrid; }
    zarvo::ui::TExtEdit *NOID = nullptr;
    QPushButton *btn_ref = nullptr;
    QPushButton *BTN_1 = nullptr;   // 生成條碼
    QPushButton *BTN_2 = nullptr;   // 轉成手工輸入
    QPushButton *Button1 = nullptr;
    QPushButton *Button3 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    zarvo::Dataset *m_receipts = nullptr;
    zarvo::ui::TDBGridEh *m_receiptGrid = nullptr;
    QString m_loadedNoid;
};

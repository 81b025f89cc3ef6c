#pragma once
// TF3299F: hang-tag labels typed per style (module 299). The style edit with its lookup loads
// the style and one row per goods colour with the ten barcodes by the style's rule; Insert
// generates the labels of the typed quantities and returns to the style edit, Home switches to
// the receipt generator, Escape closes (a showing lookup first).

#include "u3299gen.h"

#include "platform/kemo/ui/edits.h"
#include "platform/linkpack/lookupdialogs.h"

#include <QHash>

class QLineEdit;
class QPushButton;

class TF3299F : public THangTagGenerator {
    Q_OBJECT
public:
    explicit TF3299F(QWidget *owner = nullptr);

    void InitForm() override;

    // Loads the style when the edit changed (the exit handler of EDIT1).
    void EDIT1Exit();
    void Button2Click();   // generate and go on with the next style
    void Btn_DbClick() { Switch(); }
    void Button3Click() { ClickCancel(); }
    void Generate() override { Button2Click(); }

    zarvo::ui::TLinkEdit *EDIT1 = nullptr;
    // The style's display fields by name (WL_NAME, DW_NAME, CLASS_NAME, M_NAME, PP_NAME, GHS,
    // CL, PFJ, NOTE), read-only.
    QHash<QString, QLineEdit *> StyleFields;
    QPushButton *Button2 = nullptr;
    QPushButton *Btn_Db = nullptr;
    QPushButton *Button3 = nullptr;   // the base's cancel button
    zarvo::linkpack::TVQ_LINK_K *kLookup = nullptr;

protected:
    void FormCreate() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    bool m_changed = false;
};

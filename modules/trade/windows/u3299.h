#pragma once
// TF3299: the hang-tag label list (module 299). The labels live only on this computer, in the
// file CLTZ of the program folder: loaded on open (an unreadable file gives an empty list and a
// new empty file), saved on close. "生成" shows the generator named by tmbq (section "sys" of
// ZARVO.DLL) and alternates through their switch buttons; tmbq keeps the last one shown.
// "列印吊牌" prints the listed (or selected) labels as hang tags; the grid's print and export
// stay the base's.

#include "platform/kemo/ui/baselist.h"

class QLabel;
class TF3299F;
class TF3299DB;
class THangTagSetup;

class TF3299 : public zarvo::ui::TFrm_Base_Qry {
    Q_OBJECT
public:
    explicit TF3299(QWidget *owner = nullptr);
    ~TF3299() override;

    void InitForm(const Trecord &record) override;

    void Act_LocateExecute() override;
    void Act_DeleteExecute();
    void Act_FilterExecute();   // every label away
    void Label1Click() { Act_FilterExecute(); }
    void Act_PrintTagsExecute();
    void Act_TagSetupExecute();
    // The grid's print and preview need no query here.
    void Act_PrintExecute() override;
    void Act_PreviewExecute() override;

    zarvo::Dataset *Labels() const { return AdoQry_Main(); }
    TF3299F *Manual() const { return m_manual; }
    TF3299DB *FromReceipt() const { return m_fromReceipt; }
    // The rows a print or delete works on: the selected rows when more than one is selected.
    QList<int> SelectedLabels() const;

    // The label file (CLTZ in the program folder unless a test hands another).
    QString LabelFile;
    bool tmbq = false;
    void SaveLabels();

    QLabel *Label1 = nullptr;

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *event) override;

private:
    TF3299F *m_manual = nullptr;
    TF3299DB *m_fromReceipt = nullptr;
    THangTagSetup *m_setup = nullptr;
};

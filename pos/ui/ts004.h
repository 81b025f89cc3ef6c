#pragma once
// The terminal settings dialog TS004 ("POS終端設置"): the keys of section POS of ZARVO.DLL,
// the receipt templates (files POSTOP, POSDE, POSEND), the device tests, the sample templates
// (TS004_1), the templates of other terminals (TS004_2) and saving them to the server.

#include "pos/core/devices.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zarvo {
class Dataset;
}

namespace zarvo::pos {

class TFrm_Sys_Global;

// MINKEY 1..11 as the key F1..F11 (0: none).
int hotKeyOf(int minkey);

// The six sample templates: 90 lines, 15 a sample.
QStringList sampleTemplateLines();

// Template texts as the files hold them (code page 950, CR LF) and as the memos show them.
QString readTemplateFile(const QString &programFolder, const QString &name);
bool writeTemplateFile(const QString &programFolder, const QString &name, const QString &text);
// Loads POSTOP, POSDE, POSEND into the receipt engine.
void loadTemplates(PosDevices &devices, const QString &programFolder);

class TS004 : public QDialog {
    Q_OBJECT
public:
    TS004(const QString &programFolder, TFrm_Sys_Global &global, PosDevices &devices,
          QWidget *parent = nullptr);

    // The cashier screen's call before showing: its rows become the print tests' sample bill.
    void OpenTerminalSettings(const QString &terminal, const QVector<ReceiptLine> &gridRows);

    // Screen fields (named by their keys).
    QLineEdit *STR1 = nullptr, *LOGO = nullptr;
    QLabel *LogoPreview = nullptr;
    QCheckBox *FF1 = nullptr, *FF2 = nullptr, *FF3 = nullptr, *FF4 = nullptr;
    QComboBox *chkparam19 = nullptr, *chkparam20 = nullptr, *MINKEY = nullptr;
    QCheckBox *OT1 = nullptr, *OT2 = nullptr, *OT3 = nullptr;
    QSpinBox *NUM2 = nullptr, *NUM3 = nullptr, *FHCDB = nullptr, *FHCXS = nullptr;
    QCheckBox *CHK1 = nullptr, *CHK36 = nullptr, *CHK2 = nullptr, *CHK3 = nullptr;
    QCheckBox *CHK33 = nullptr, *CHK34 = nullptr, *CHK35 = nullptr;   // hidden
    QRadioButton *CHK31 = nullptr, *CHK32 = nullptr;
    QComboBox *cmb1 = nullptr, *cmb2 = nullptr, *cmb3 = nullptr, *cmb4 = nullptr, *cmb5 = nullptr,
              *cmb7 = nullptr, *cmb8 = nullptr;
    QSpinBox *cmb6 = nullptr, *font_title = nullptr, *font_d = nullptr;
    QDoubleSpinBox *NUM1 = nullptr;
    QLineEdit *PRINTER = nullptr;   // driver printer or a .pdf path
    QPlainTextEdit *MemoTop = nullptr, *MemoDetail = nullptr, *MemoEnd = nullptr;
    QPushButton *btn_ok = nullptr;

    // OK: false (and nothing saved) when printer and display share a port under raw printing.
    bool btn_okClick();
    // Device tests: 1 print, 2 preview, 3 display, 4 drawer.
    void deviceTest(int tag);
    // The samples: 0..5.
    void applySample(int index);
    void chooseSample();            // "從軟件自帶"
    void swapDetail();              // "<<-上下調換"
    void fromOtherTerminal();       // "從其他收銀機上傳的模板"
    void saveToServer();            // "保存模板到服務器"
    void chooseLogo(const QString &file);

    // Dialogs run through this (tests answer them); file choice for the logo.
    std::function<int(QDialog &)> runDialog;
    std::function<QString()> choosePng;
    std::function<void(const QString &, int)> showMessage;
    // TS004_1 / TS004_2 choices in tests (-1: cancelled); empty: the dialogs.
    std::function<int(const QStringList &samples)> pickSample;
    std::function<int(const Dataset &rows)> pickTerminal;

    QString templateTop() const;
    QString templateDetail() const;
    QString templateEnd() const;
    DeviceSettings dialogDevices() const;
    QString lastSaveAnswer;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void read();
    void write();
    int exec(QDialog &d);
    void say(const QString &text, int kind);
    bool openTestPort(bool printer);

    QString m_folder;
    TFrm_Sys_Global &m_global;
    PosDevices &m_devices;
    QString m_terminal;
    QVector<ReceiptLine> m_rows;
};

} // namespace zarvo::pos

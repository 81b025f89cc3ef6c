#pragma once
// The network settings dialog of the log-in (network installation; back office and till): the data and message ports
// and the lock of the server box, written to ZARVO.DLL on OK.

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace zarvo::ui {

class TFrm_Net : public QDialog {
    Q_OBJECT
public:
    TFrm_Net(const QString &settingsFile, QWidget *parent = nullptr);
    // Places the dialog at (left, top) and fills it from the settings file.
    void init(int left, int top);

    QSpinBox *Edt_DataPort = nullptr;
    QSpinBox *Edt_MsgPort = nullptr;
    QCheckBox *Chk_LockServer = nullptr;

    // Writes the values; false when the settings file could not be written (shown as kind 4).
    bool save();

protected:
    void accept() override;

private:
    QString m_file;
};

} // namespace zarvo::ui

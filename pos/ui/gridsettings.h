#pragma once
// The cashier grid's layout: the three presets by screen width (AutoConfigureGrid), the section
// POSGRIDWIDTH of the settings file read at start and written at close, and the dialog TS008
// ("表格寬度及字體大小設置") that changes widths, fonts, the two hidden columns and the colour pair
// the screen takes from its carrier.

#include "platform/kemo/ui/basedialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;

namespace zarvo::pos {

// The columns with a width of their own: 0, 1, 2, 4 .. 10, 13 (3 takes what is left).
inline constexpr int kGridWidthColumns[11] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 13};

int presetForScreen(int screenWidth);          // 0: up to 800, 1: 800 to 1024, 2: above 1024
void applyGridPreset(QTableView *grid, int preset);
void AutoConfigureGrid(QTableView *grid, int screenWidth);
// Start: the section when COLUNM0 is there, else the preset for the screen.
void readGridSettings(const QString &settingsFile, QTableView *grid, int screenWidth);
void writeGridSettings(const QString &settingsFile, const QTableView *grid);

class TS008 : public ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TS008(QWidget *parent = nullptr);
    void PrepareGridSettings(QTableView *grid, QLineEdit *carrier);
    void choosePreset(int preset);
    // A colour pair: background and text applied to the carrier with a sample number.
    void choosePair(int pair);
    static QColor pairBackground(int pair);
    static QColor pairText(int pair);

    QLabel *Lbl_Screen = nullptr;
    QSpinBox *Spn_Font = nullptr, *Spn_TitFont = nullptr;
    QSpinBox *Widths[15] = {};
    QCheckBox *Chk_HideTM = nullptr, *Chk_HideSuma = nullptr;

private:
    void load();
    QTableView *m_grid = nullptr;
    QLineEdit *m_carrier = nullptr;
    bool m_loading = false;
};

} // namespace zarvo::pos

#pragma once
// Module 932 "繫統初始化": the goods import from a spreadsheet file (read, check, upload,
// confirm in TVQCKS01_1, import), the customer, supplier and member imports and the clearing of
// business data (sysinit.h holds the checks and the batches). The files are read directly.

#include "sysinit.h"

#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/basedialog.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zarvo::ui {
class TDBGridEh;
}

// The template file of a button tag (10 goods, 11 customers, 12 suppliers, 13 members) in R/ of
// the program folder, written when missing.
QString templatePath(int tag);
bool ensureTemplate(int tag, QString *error);

class TVQCKS01_1 : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TVQCKS01_1(QWidget *parent = nullptr);
    // The five code lists from the staging rows.
    void InitForm(const Trecord &record, const QString &, const QString &, const QString &);
    zarvo::trade::ImportCodes Codes() const;
    bool Imported() const { return m_imported; }

    std::array<zarvo::Dataset *, 5> Lists = {};
    std::array<zarvo::ui::TDBGridEh *, 5> Grids = {};

protected:
    void btn_okClick() override;

private:
    bool m_imported = false;
};

class TVQCKS01 : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TVQCKS01(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;

    // Where the read steps take their file (a file dialog; tests hand their own).
    std::function<QString(const QString &caption)> PickFile;
    // Opens a template with the desktop's program (tests: recorded instead).
    std::function<void(const QString &path)> OpenFile;

    QTabWidget *bspc = nullptr;
    QPushButton *Button5 = nullptr, *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr,
                *Button4 = nullptr, *Button9 = nullptr;
    std::array<QRadioButton *, 3> ClearFirst = {};   // customers, suppliers, members
    std::array<QPushButton *, 3> Prepare = {}, Import = {};
    QRadioButton *RadioKeep = nullptr, *RadioAll = nullptr;
    QCheckBox *CheckTerminals = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *Status = nullptr;

    QVector<QStringList> Rows;   // the goods rows read
    bool Uploaded() const { return m_uploaded; }

    void Button5Click(int tag);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button6Click(int tag);
    void Button9Click();

private:
    void step(int value, int maximum);
    void showProblems(const QVector<zarvo::trade::SheetProblem> &problems);
    bool m_uploaded = false;
};

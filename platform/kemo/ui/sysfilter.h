#pragma once
// TFrm_Sys_Filter: the filter dialog base. OK answers two texts, the SQL condition and the
// caption shown above the list. The base's btn_okClick empties both; the window's override
// calls it first and then builds them (Condition_t appends one condition).
// Date presets: the window hands the base its two date edits (SetDateEdits); the menu button
// "時段選擇" and setdate01click .. setdate08click put a range into them:
//   01 今天, 02 昨天, 03 本週, 04 最近一個月 (the default), 05 本月, 06 上月, 07 本季, 08 本年.

#include "basedialog.h"
#include "propstore.h"

#include <QDate>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QToolButton;

namespace zarvo::ui {

class TDateEdit;
class TExtEdit;

// The eight period presets, for filters, reports and detail dialogs alike.
class TDatePresets : public QObject {
    Q_OBJECT
public:
    explicit TDatePresets(QObject *parent = nullptr);
    void SetEdits(TDateEdit *from, TDateEdit *to);
    // The range of preset n (1..8) for the day `today`.
    static QPair<QDate, QDate> Range(int n, const QDate &today);
    static QString Name(int n);
    void Apply(int n);                      // puts Range(n, zarvo::today()) into the edits
    // A tool button "時段選擇" with the presets as its menu.
    QToolButton *MakeButton(QWidget *parent);

private:
    QPointer<TDateEdit> m_from, m_to;
};

class TFrm_Sys_Filter : public TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TFrm_Sys_Filter(QWidget *parent = nullptr);

    virtual void InitForm();

    QString Condition;   // the SQL condition (reports: the whole command text)
    QString Caption;     // shown above the grid

    // Appends a condition (Condition_t of the framework): "LIKE" or "=" on a column; blank
    // values are skipped; the value enters as a quoted literal.
    void Condition_t(const QString &op, const QString &column, const QString &value);

    void SetDateEdits(TDateEdit *from, TDateEdit *to);
    TDatePresets *DatePresets() const { return m_presets; }
    QToolButton *PeriodButton() const { return m_periodButton; }   // "時段選擇"
    // The base's date check (message, focus, abort).
    void CheckDate(QWidget *edit);

    // Stored choices (check boxes, spin boxes, combo boxes): switched on here, loaded now when
    // `load`, saved whenever the dialog closes.
    void EnableStore(bool load = true);
    TPropStorage *Store() const { return m_store.get(); }

public slots:
    void setdate01click() { m_presets->Apply(1); }
    void setdate02click() { m_presets->Apply(2); }
    void setdate03click() { m_presets->Apply(3); }
    void setdate04click() { m_presets->Apply(4); }
    void setdate05click() { m_presets->Apply(5); }
    void setdate06click() { m_presets->Apply(6); }
    void setdate07click() { m_presets->Apply(7); }
    void setdate08click() { m_presets->Apply(8); }

    void done(int result) override;

protected:
    void btn_okClick() override;

    // The controls most filters share, made in Panel(): the period edits BDATE and EDATE, the
    // days label titDATE, the number range Edit1 and Edit2 (12 characters each).
    void NewPeriodEdits(TDateEdit *&from, TDateEdit *&to);
    QLabel *NewDaysLabel();
    void NewNumberRange(TExtEdit *&from, TExtEdit *&to);
    // "caption  [from] 至 [to]" in columns 0 to 3 of `row`.
    void AddRangeRow(QGridLayout *grid, int row, const QString &caption, QWidget *from,
                     QWidget *to);
    // Each period edit checked on leaving it; `changed` after every edit of either.
    void WatchPeriod(TDateEdit *from, TDateEdit *to, std::function<void()> changed);
    // For btn_okClick: both dates checked, then a start after the end refused with `message`
    // (focus to the start, silent abort).
    void CheckPeriod(TDateEdit *from, TDateEdit *to, const QString &message);

private:
    std::unique_ptr<TPropStorage> m_store;
    TDatePresets *m_presets = nullptr;
    QToolButton *m_periodButton = nullptr;
};

} // namespace zarvo::ui

#pragma once
// Module 701, the members: the list TF3701 with its birthday links, the filter TF3701F and the
// two detail dialogs of the current member, the consumption details TF3701_2 and the points
// details TF3701_3 (bills that count, F = 1, over a period). The editor TF3701_1 lives in the
// member library shared with the point of sale.

#include "modules/retail/member/tf3701_1.h"

#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/sysfilter.h"

class QLabel;

namespace zarvo::ui
{
class TDBGridEh;
class TDatePresets;
} // namespace zarvo::ui

class TF3701F : public zarvo::ui::TFrm_Sys_Filter
{
    Q_OBJECT
public:
    explicit TF3701F(QWidget *parent = nullptr);
    zarvo::ui::TExtEdit *Edit1 = nullptr;

protected:
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;
    void FormActivate();
    void showEvent(QShowEvent *event) override;
};

namespace zarvo::retail
{

// What both detail dialogs share: the member line, the period with its presets and length,
// "刷新", the grid; read-only (the detail base's fill and save only abort).
class TMemberDetailDialog : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    explicit TMemberDetailDialog(const QString &title, QWidget *parent);

    void InitForm(const QString &, zarvo::Dataset *) override {}
    void RefreshData() override;
    void SaveData() override;

    // Keeps the member list for later refreshes and reads the member's rows.
    virtual void INIT(zarvo::Dataset *members);
    // Reads the rows of the member for the period.
    void Refresh();

    zarvo::ui::TDateEdit *BDATE1 = nullptr;
    zarvo::ui::TDateEdit *BDATE2 = nullptr;
    QLabel *lbl_Days = nullptr;
    QLabel *lbl_Member = nullptr;
    zarvo::ui::TDBGridEh *DBGridEh = nullptr;
    zarvo::Dataset *Rows() const { return m_rows; }
    QString MemberId() const;

protected:
    virtual QString RowsSql(const QString &member, const QString &from,
                            const QString &toExclusive) const = 0;
    virtual void AfterRefresh() {}
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    QWidget *Header() const { return m_header; }

private:
    void ShowDays();

    QWidget *m_header = nullptr;
    zarvo::ui::TDatePresets *m_presets = nullptr;
    zarvo::Dataset *m_rows = nullptr;
    zarvo::Dataset *m_members = nullptr;
};

} // namespace zarvo::retail

class TF3701_2 : public zarvo::retail::TMemberDetailDialog
{
    Q_OBJECT
public:
    explicit TF3701_2(QWidget *parent = nullptr);
    void INIT(zarvo::Dataset *members) override;
    // Size titles of the current row's size group ("尺碼|-" with no current row).
    void ApplySizeTitles();

protected:
    QString RowsSql(const QString &member, const QString &from,
                    const QString &toExclusive) const override;
    void AfterRefresh() override { ApplySizeTitles(); }

private:
    zarvo::Dataset m_sizeGroups;
    bool m_sizesLoaded = false;
};

class TF3701_3 : public zarvo::retail::TMemberDetailDialog
{
    Q_OBJECT
public:
    explicit TF3701_3(QWidget *parent = nullptr);
    void INIT(zarvo::Dataset *members) override;
    QLabel *lbl_Points = nullptr;

protected:
    QString RowsSql(const QString &member, const QString &from,
                    const QString &toExclusive) const override;
};

class TF3701 : public zarvo::ui::TFrm_Base_Outer
{
    Q_OBJECT
public:
    explicit TF3701(QWidget *parent = nullptr);
    ~TF3701() override;
    void InitForm(const Trecord &record) override;
    // The filter replaces a birthday link's condition, as a link replaces the filter's.
    void Act_LocateExecute() override;

    // The birthday links: 1 "[所有]", 2 "[今天]", 3 "[明天]", 4 "[未來一周]".
    void btn_click(int tag);
    void Label6Click(); // "[消費明細]"
    void Label7Click(); // "[積分明細]"

    TF3701_1 *EditorWindow() const { return m_editor; }
    TF3701F *FilterWindow() const { return m_filter; }
    TF3701_2 *ConsumptionWindow() const { return m_consumption; }
    TF3701_3 *PointsWindow() const { return m_points; }

    // Rows read per page (by card number).
    static constexpr int MemberPageSize = 500;

private:
    bool RequireMember();

    TF3701_1 *m_editor = nullptr;
    TF3701F *m_filter = nullptr;
    TF3701_2 *m_consumption = nullptr;
    TF3701_3 *m_points = nullptr;
};

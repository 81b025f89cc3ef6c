#pragma once
// Modules 113 (customers D1102) and 114 (suppliers D1103): the lists TF3113 and TF3114 with
// their filters; the editors TF3113_1 and TF3114_1 come from the lookup package. Deleting a
// partner deletes its two subjects of the chart of accounts in the same batch.

#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/sysfilter.h"

class TF3113_1;
class TF3114_1;

namespace zarvo::registers
{

class TPartnerFilter : public zarvo::ui::TFrm_Sys_Filter
{
    Q_OBJECT
public:
    TPartnerFilter(const QString &table, const QString &label, QWidget *parent);
    zarvo::ui::TExtEdit *Edit1 = nullptr;

protected:
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_table, m_label;
};

class TPartnerList : public zarvo::ui::TFrm_Base_Outer
{
    Q_OBJECT
public:
    TPartnerList(const QString &table, const QString &title, const QString &codeTitle,
                 QWidget *parent);
    // The delete of the selected partner and of its two subjects, then the base's delete.
    void Act_DeleteExecute() override;

protected:
    void Open(const Trecord &record, zarvo::ui::TFrm_Base_Editor *editor, TPartnerFilter *filter);

private:
    QString m_table, m_codeTitle;
};

} // namespace zarvo::registers

class TF3113F : public zarvo::registers::TPartnerFilter
{
    Q_OBJECT
public:
    explicit TF3113F(QWidget *parent = nullptr);
};

class TF3114F : public zarvo::registers::TPartnerFilter
{
    Q_OBJECT
public:
    explicit TF3114F(QWidget *parent = nullptr);
};

class TF3113 : public zarvo::registers::TPartnerList
{
    Q_OBJECT
public:
    explicit TF3113(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TF3113_1 *EditorWindow() const { return m_editor; }
    TF3113F *FilterWindow() const { return m_filter; }

private:
    TF3113_1 *m_editor = nullptr;
    TF3113F *m_filter = nullptr;
};

class TF3114 : public zarvo::registers::TPartnerList
{
    Q_OBJECT
public:
    explicit TF3114(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TF3114_1 *EditorWindow() const { return m_editor; }
    TF3114F *FilterWindow() const { return m_filter; }

private:
    TF3114_1 *m_editor = nullptr;
    TF3114F *m_filter = nullptr;
};

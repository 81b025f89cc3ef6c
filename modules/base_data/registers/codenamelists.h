#pragma once
// Modules 109 (brands D1009), 123 (delivery methods D1011) and 124 (sales methods D1012): flat
// lists without a filter whose editors hold a code and a name.

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/sysfilter.h" // baselist.h uses the filter type inline
#include "platform/kemo/ui/edits.h"

namespace zarvo::registers
{

struct CodeNameTable {
    QString table;     // "D1009"
    QString codeField; // list column of the code ("PP_ID")
    QString nameField; // list column of the name ("PP_NAME")
    QString codeLabel, nameLabel;
    int codeLength = 0, nameLength = 0;
    QString caption;          // duplicate check caption ("品牌編號")
    QString duplicateCaption; // the message before "已登記!" when it differs ("送貨方式")
    QString title;
};

class TCodeNameEditor : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    TCodeNameEditor(const CodeNameTable &table, QWidget *parent);
    void RefreshData() override;
    void SaveData() override;

    zarvo::ui::TExtEdit *Edit1 = nullptr; // code
    zarvo::ui::TExtEdit *Edit2 = nullptr; // name

protected:
    // The sales-method editor skips its duplicate check while the editor is being filled.
    virtual bool SkipCodeCheck() const { return false; }

private:
    CodeNameTable m_table;
};

class TCodeNameList : public zarvo::ui::TFrm_Base_Outer
{
    Q_OBJECT
public:
    TCodeNameList(const QString &title, QWidget *parent);

protected:
    void FormCreate() override;
    // BP1, BP3, BP4, the grid's columns, then the editor; loads at once.
    void Open(const Trecord &record, const QString &query, const QString &deleteTemplate,
              const QString &key, const QStringList &columns, zarvo::ui::TFrm_Base_Editor *editor);
};

} // namespace zarvo::registers

class TF3109_1 : public zarvo::registers::TCodeNameEditor
{
    Q_OBJECT
public:
    explicit TF3109_1(QWidget *parent = nullptr);
};

class TF3123_1 : public zarvo::registers::TCodeNameEditor
{
    Q_OBJECT
public:
    explicit TF3123_1(QWidget *parent = nullptr);
};

class TF3124_1 : public zarvo::registers::TCodeNameEditor
{
    Q_OBJECT
public:
    explicit TF3124_1(QWidget *parent = nullptr);

protected:
    bool SkipCodeCheck() const override { return FillFlag != 0; }
};

class TF3109 : public zarvo::registers::TCodeNameList
{
    Q_OBJECT
public:
    explicit TF3109(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TF3109_1 *EditorWindow() const { return m_editor; }

private:
    TF3109_1 *m_editor = nullptr;
};

class TF3123 : public zarvo::registers::TCodeNameList
{
    Q_OBJECT
public:
    explicit TF3123(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TF3123_1 *EditorWindow() const { return m_editor; }

private:
    TF3123_1 *m_editor = nullptr;
};

class TF3124 : public zarvo::registers::TCodeNameList
{
    Q_OBJECT
public:
    explicit TF3124(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TF3124_1 *EditorWindow() const { return m_editor; }

private:
    TF3124_1 *m_editor = nullptr;
};

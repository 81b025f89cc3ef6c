/*
 * Declares three pairs of tree list and editor that share one shape. The list creates its editor
 * during its first InitForm and keeps it; the editor fills its public edits in RefreshData and
 * stores them in SaveData, working on the node selected in the tree. The edits are built in the
 * editor's constructor, so their pointers are set as soon as an editor exists.
 */
#pragma once
// Modules 104 (categories D1004), 111 (regions D1002) and 108 (departments D1008): tree lists
// and their tree editors. "Add" adds a sibling of the selected node, "CopyAdd" a child.

#include "platform/kemo/ui/basenode.h"
#include "platform/kemo/ui/edits.h"

class TF3104_1 : public zarvo::ui::TFrm_Base_Node_d
{
    Q_OBJECT
public:
    explicit TF3104_1(QWidget *parent = nullptr);
    void RefreshData() override;
    void SaveData() override;

    // Gets the first focus on Add and CopyAdd; on Edit it is put on the lock list and the focus
    // goes to t1.
    zarvo::ui::TExtEdit *t0 = nullptr; // 類別代號
    zarvo::ui::TExtEdit *t1 = nullptr; // 類別名稱
    zarvo::ui::TExtEdit *t2 = nullptr; // 備注
};

class TF3104 : public zarvo::ui::TFrm_Base_Node
{
    Q_OBJECT
public:
    explicit TF3104(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    // Null until InitForm has run once.
    TF3104_1 *EditorWindow() const { return m_editor; }

private:
    // Created by prepareEditor with this list as its Qt parent, which deletes it.
    TF3104_1 *m_editor = nullptr;
};

class TF3111_1 : public zarvo::ui::TFrm_Base_Node_d
{
    Q_OBJECT
public:
    explicit TF3111_1(QWidget *parent = nullptr);
    void RefreshData() override;
    void SaveData() override;

    zarvo::ui::TExtEdit *Edit1 = nullptr; // 區域代號
    zarvo::ui::TExtEdit *Edit3 = nullptr; // 區域名稱
    zarvo::ui::TExtEdit *Edit4 = nullptr; // 負責人
    zarvo::ui::TExtEdit *Edit5 = nullptr; // 電話
    zarvo::ui::TExtEdit *Edit6 = nullptr; // 地址
    zarvo::ui::TExtEdit *Edit7 = nullptr; // 備注
};

class TF3111 : public zarvo::ui::TFrm_Base_Node
{
    Q_OBJECT
public:
    explicit TF3111(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TF3111_1 *EditorWindow() const { return m_editor; }

private:
    TF3111_1 *m_editor = nullptr;
};

class tF3108_1 : public zarvo::ui::TFrm_Base_Node_d
{
    Q_OBJECT
public:
    explicit tF3108_1(QWidget *parent = nullptr);
    void RefreshData() override;
    void SaveData() override;

    zarvo::ui::TExtEdit *Edit1 = nullptr; // 部門代號
    zarvo::ui::TExtEdit *Edit2 = nullptr; // 部門名稱
    zarvo::ui::TExtEdit *Edit3 = nullptr; // 部門主管
    zarvo::ui::TExtEdit *Edit4 = nullptr; // 備注
};

class TF3108 : public zarvo::ui::TFrm_Base_Node
{
    Q_OBJECT
public:
    explicit TF3108(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    tF3108_1 *EditorWindow() const { return m_editor; }

private:
    // Kept between calls of InitForm, which pass it a fresh module key and parameters.
    tF3108_1 *m_editor = nullptr;
};

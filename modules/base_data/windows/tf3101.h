#pragma once
// Module 101: the goods style list TF3101 (D1800) with its filter TF3101F, the two flag toggles
// of the grid's popup menu and the picture preview. Adding and editing go to the lookup
// package's style editor TF3101A_1.

#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/sysfilter.h"
#include "platform/linkpack/lookupdialogs.h"

class QAction;
class QCheckBox;
class QMenu;
class TF3101A_1;

class TF3101F : public zarvo::ui::TFrm_Sys_Filter
{
    Q_OBJECT
public:
    explicit TF3101F(QWidget *parent = nullptr);

    zarvo::ui::TExtEdit *K_ID = nullptr;      // 款號
    zarvo::ui::TExtEdit *WL_NAME = nullptr;   // 商品名稱
    zarvo::ui::TLinkEdit *PP_ID = nullptr;    // 品牌
    zarvo::ui::TLinkEdit *CLASS_ID = nullptr; // 商品類型
    QCheckBox *CB_YS = nullptr;               // 有效
    QCheckBox *CB_SX = nullptr;               // 失效

protected:
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    zarvo::linkpack::TVQ_LINK_PP *m_brandLookup = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_CL *m_classLookup = nullptr;
};

class TF3101 : public zarvo::ui::TFrm_Base_Outer
{
    Q_OBJECT
public:
    explicit TF3101(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;

    TF3101A_1 *EditorWindow() const { return m_editor; }
    TF3101F *FilterWindow() const { return m_filter; }
    QAction *N2 = nullptr; // 【有效/失效】
    QAction *N3 = nullptr; // 【允許/不允許】負庫存
    QMenu *PopupMenu = nullptr;

    // The toggles (tag 1: valid flag; other tags: negative stock).
    void btn_ys(int tag);
    void Act_OtherExecute() override;
    // The rows of the last preview (tests).
    zarvo::Dataset *PreviewData() const { return m_second; }

protected:
    void FormCreate() override;

private:
    TF3101A_1 *m_editor = nullptr;
    TF3101F *m_filter = nullptr;
    zarvo::Dataset *m_second = nullptr;
};

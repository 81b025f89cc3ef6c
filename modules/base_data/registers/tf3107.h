#pragma once
// Module 107: warehouses and shops (D1007) as a tree, the editor TF3107_1 with the warehouse's
// nature, and the per-user rights dialog TF3107_2 whose statements go out with the save.

#include "registersql.h"

#include "platform/kemo/ui/basedialog.h"
#include "platform/kemo/ui/basenode.h"
#include "platform/kemo/ui/edits.h"

class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zarvo::linkpack
{
class TFrm_Sys_LINK_KH;
}

class TF3107_2 : public zarvo::ui::TFrm_Base_Dialog
{
    Q_OBJECT
public:
    explicit TF3107_2(QWidget *parent = nullptr);

    // Shows the rights of `warehouse`; read-only hides "清空" and disables OK and the grid.
    // The rows are (re)loaded for another code or when none are held.
    void init(const QString &warehouse, bool readOnly);
    // Builds the rights batch for the warehouse being saved into SqlText ("" when the dialog
    // holds no rows of that warehouse).
    void refresqltext(const QString &warehouse);
    QString SqlText;

    QTableWidget *DBGridEh = nullptr;
    QPushButton *BTN_CLEAR = nullptr; // "清空"

    zarvo::registers::WarehouseRights &Rights() { return m_rights; }
    // Ticks a cell as the user does (column "R" or "W").
    void setTick(int row, const QString &column, bool on);
    void BTN_CLEARClick();

protected:
    void btn_okClick() override;
    void btn_CancelClick() override;
    void reject() override; // Escape, Cancel and the close box alike drop the edits

private:
    void showRows();
    void cellChanged(int row, int column);
    zarvo::registers::WarehouseRights m_rights;
    bool m_filling = false;
};

class TF3107_1 : public zarvo::ui::TFrm_Base_Node_d
{
    Q_OBJECT
public:
    explicit TF3107_1(QWidget *parent = nullptr);

    void RefreshData() override;
    void SaveData() override;
    void G1Click();
    void BTN_QSClick();

    zarvo::ui::TExtEdit *Edit1 = nullptr; // 倉庫代號
    zarvo::ui::TExtEdit *Edit3 = nullptr; // 倉庫名稱
    zarvo::ui::TExtEdit *Edit4 = nullptr; // 管理員
    zarvo::ui::TExtEdit *Edit5 = nullptr; // 電話
    zarvo::ui::TExtEdit *Edit6 = nullptr; // 地址
    zarvo::ui::TExtEdit *Edit7 = nullptr; // 備注
    QRadioButton *G1 = nullptr;           // 本公司
    QRadioButton *G2 = nullptr;           // 代理/經銷商
    QRadioButton *G2_1 = nullptr;         // 加盟商
    QRadioButton *G2_2 = nullptr;         // 一級代理
    QRadioButton *G2_3 = nullptr;         // 二級代理
    zarvo::ui::TLinkEdit *KH_GYS_ID = nullptr;
    QPushButton *BTN_QS = nullptr; // 權限設定

    TF3107_2 *RightsDialog() const { return m_rights; }

protected:
    void FormCreate() override;

private:
    TF3107_2 *m_rights = nullptr;
    zarvo::linkpack::TFrm_Sys_LINK_KH *m_customerLookup = nullptr;
};

class TF3107 : public zarvo::ui::TFrm_Base_Node
{
    Q_OBJECT
public:
    explicit TF3107(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TF3107_1 *EditorWindow() const { return m_editor; }

private:
    TF3107_1 *m_editor = nullptr;
};

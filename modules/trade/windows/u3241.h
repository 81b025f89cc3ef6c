#pragma once
// Module 241 "商品庫存期初": the opening stock of every goods colour in every warehouse (D1802),
// as the system initialisation fills it. Read-only apart from delete; a stock row that still
// holds stock or opening quantities is not deleted. Cost columns need the cost right (ot1).

#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/sysfilter.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// The list query; `userId` non-empty adds the warehouse-rights join.
QString openingStockSql(const QString &userId);
// The delete of one stock row by its two key columns, refused while it holds quantities.
QString openingStockDeleteBatch(const QString &wlId, const QString &ckId);

class TF3241F : public zarvo::ui::TFrm_Sys_Filter {
    Q_OBJECT
public:
    explicit TF3241F(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;      // 款號/貨號
    QLineEdit *Edit2 = nullptr;      // 商品名稱
    QLineEdit *PP_ID = nullptr;      // 品牌
    QLineEdit *CLASS_ID = nullptr;   // 商品類型
    QLineEdit *CK_ID = nullptr;      // 倉庫
    QLabel *CK_Label = nullptr;
    QCheckBox *CheckBox1 = nullptr;  // 有效
    QCheckBox *CheckBox2 = nullptr;  // 失效

protected:
    void btn_okClick() override;
};

class TF3241 : public zarvo::ui::TFrm_Base_Outer {
    Q_OBJECT
public:
    explicit TF3241(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
    TF3241F *FilterDialog() const { return m_filter; }
    void RetitleSizes();

protected:
    void AdoQry_MainAfterScroll() override { RetitleSizes(); }
    void AdoQry_MainAfterOpen() override { RetitleSizes(); }
    QString DeleteBatch(const QString &key) const override;
    void DBGridEhDblClick() override {}

private:
    TF3241F *m_filter = nullptr;
};

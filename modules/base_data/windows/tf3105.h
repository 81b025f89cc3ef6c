#pragma once
// Module 102: size groups (D1006). The list TF3105 has no filter; its editor TF3105_1 checks
// that the sizes run from the first slot without gaps or repeats, offers common size runs, and
// every save and delete recomputes SYS_CO.QTYLEN, the highest size slot that a group uses.

#include "platform/kemo/ui/baseeditor.h"
#include "platform/kemo/ui/baselist.h"
#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/sysfilter.h"

#include <QVector>

class QMenu;
class QToolButton;

class TF3105_1 : public zarvo::ui::TFrm_Base_Detail
{
    Q_OBJECT
public:
    explicit TF3105_1(QWidget *parent = nullptr);

    void RefreshData() override;
    void SaveData() override;

    zarvo::ui::TExtEdit *Edit1 = nullptr; // 編號
    zarvo::ui::TExtEdit *Edit2 = nullptr; // 尺碼組
    QVector<zarvo::ui::TExtEdit *> M;     // M0..M9
    QVector<zarvo::ui::TExtEdit *> BS;    // BS0..BS9
    QToolButton *btn1 = nullptr;          // the template menu
    QMenu *TemplateMenu = nullptr;

    // The template item's handler (caption and tag of the item).
    void mclick(const QString &caption, int tag);

private:
    void Edit1Exit();
};

class TF3105 : public zarvo::ui::TFrm_Base_Outer
{
    Q_OBJECT
public:
    explicit TF3105(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;

    TF3105_1 *EditorWindow() const { return m_editor; }

protected:
    void FormCreate() override;

private:
    TF3105_1 *m_editor = nullptr;
};

#pragma once
// The favourites editor tfrm_cy ("常用設置"): a tick per module, a column group per top-level
// module; OK replaces the user's rows of SYS_USER_CY.

#include "platform/kemo/globals.h"
#include "platform/kemo/ui/basedialog.h"

class QTableWidget;
class QTableWidgetItem;

namespace zarvo::shell {

// The modules with the user's ticks (`key` of the read).
QString favouritesEditorSql(const QString &userId);

class tfrm_cy : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit tfrm_cy(QWidget *parent = nullptr);

    void Prepare(const Trecord &record);
    QTableWidget *grid() const { return m_grid; }
    int groupCount() const { return m_groups; }
    // Ticks (or unticks) every cell of the module.
    void setTicked(int moduleNo, bool ticked);
    // The delete-and-insert batch of OK.
    QString favouritesBatch() const;

protected:
    void btn_okClick() override;

private:
    void cellChanged(QTableWidgetItem *item);

    QTableWidget *m_grid = nullptr;
    bool m_filled = false;
    bool m_mayModify = false;
    bool m_syncing = false;
    int m_groups = 0;
};

} // namespace zarvo::shell

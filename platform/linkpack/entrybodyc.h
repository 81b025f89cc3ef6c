#pragma once
// TFrm_Base_Entry_BodyC: the document body of the stock documents. On top of the body base:
// a line grid of goods colours (K_ID, WL_NAME, DW_NAME, COL_NAME, S0..S9, STOT, SJ, SMONEY,
// NOTE), the size columns titled "尺碼|<label>" from the current line's size group (M0..M9)
// and hidden above G_CM; goods picked by typing into K_ID a barcode (D1809.TM, one piece in
// its size slot; a line of the same goods colour gets the piece), a goods colour (style code
// followed by colour code) or a style code (then the colour is asked for); the line then gets
// the goods' names, size labels and price (the purchase price with the document switch on,
// the tag price otherwise) and SMONEY = STOT × SJ.
// The line query (BP2) must give the fields the grid shows and WL_ID, COL_ID and M0..M9.

#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/entrybody.h"

#include <QPointer>

namespace zarvo::linkpack {

class TFrm_Base_Entry_BodyC : public zarvo::ui::Tfrm_Base_Entry_Body {
    Q_OBJECT
public:
    explicit TFrm_Base_Entry_BodyC(QWidget *parent = nullptr);

    // The document's warehouse and partner edits.
    void SetCkEdit(zarvo::ui::TLinkEdit *edit) { m_ckEdit = edit; }
    void SetKhEdit(zarvo::ui::TLinkEdit *edit) { m_khEdit = edit; }
    zarvo::ui::TLinkEdit *CkEdit() const { return m_ckEdit; }
    zarvo::ui::TLinkEdit *KhEdit() const { return m_khEdit; }
    // On only in the purchase receipt: picked goods take the purchase price.
    void SetDocSwitch(bool on) { m_docSwitch = on; }
    bool DocSwitch() const { return m_docSwitch; }
    // The typed-barcode dataset of the window (wl_id, TM, M_INDEX).
    void SetTmDataSet(zarvo::Dataset *tm) { m_tm = tm; }
    zarvo::Dataset *TmDataSet() const { return m_tm; }

    // Titles the size columns from the current line and hides the slots above G_CM.
    void ApplySizeTitles();

    // Picks goods for the current line from a typed code; abort (after a message) when
    // nothing matches.
    virtual void WL_IDSetText(const QString &text);

    void RefreshData() override;
    void OpenNoid(const QString &noid) override;

protected:
    void SetLineText(const QString &field, const QString &text) override;
    void AdoQry_MainAfterScroll() override { ApplySizeTitles(); }
    // Asks for a colour of style `kId` (its goods colours, else every colour); "" cancelled.
    virtual QString PickColour(const QString &kId);
    // Fills the current line with goods colour kId+colId; adds `qtyInSlot` pieces in `slot`
    // (-1: none).
    void FillLine(const QString &kId, const QString &colId, int slot);
    void ComputeAmount();
    // WL_ID (style code followed by colour code) and STOT when the line query has none.
    void AddCalcFields(zarvo::ResultSet &lines) override;
    void AdoQry_MainCalcFields() override;

private:
    QPointer<zarvo::ui::TLinkEdit> m_ckEdit;
    QPointer<zarvo::ui::TLinkEdit> m_khEdit;
    QPointer<zarvo::Dataset> m_tm;
    bool m_docSwitch = false;
};

} // namespace zarvo::linkpack

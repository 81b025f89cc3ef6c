#pragma once
// TFrm_Base_Entry_BodyC: the document body of the stock documents. On top of the body base:
// a line grid of goods colours (K_ID, WL_NAME, DW_NAME, COL_NAME, S0..S9, STOT, SJ, SMONEY,
// NOTE), the size columns titled "尺碼|<label>" from the current line's size group (M0..M9)
// and hidden above G_CM; goods picked by typing into K_ID a barcode (D1809.TM, one piece in
// its size slot; a line of the same goods colour gets the piece), a goods colour (style code
// followed by colour code) or a style code (then the colour is asked for); the line then gets
// the goods' names, size labels and price (the purchase price with the document switch on,
// the tag price otherwise) and SMONEY = STOT × SJ; lines with tag-price columns get ODJ := that
// price, ZK := 1 and OMONEY = STOT × ODJ.
// The line query (BP2) must give the fields the grid shows and WL_ID, COL_ID and M0..M9.
// Typed barcodes (the window's tm dataset, wl_id / TM / M_INDEX): with GKH4_2, when a size
// slot of a line whose style has the barcode rule "typed" (D1800.TMI = 1) gets a quantity and
// tm has no barcode for that goods colour and slot, the base takes the one D1809 holds, or else
// (with SetAskTypedBarcodes(true)) asks for it (AskTypedBarcode: at most 30 characters, not in
// use by another goods colour or slot; cancelled: no barcode, the quantity stays). Deleting the
// last line of a goods colour drops its rows from tm.

#include "platform/kemo/ui/edits.h"
#include "platform/kemo/ui/entrybody.h"

#include <QHash>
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
    // Ask for a typed barcode that D1809 does not hold yet (off by default).
    void SetAskTypedBarcodes(bool on) { m_askTyped = on; }
    bool AskTypedBarcodes() const { return m_askTyped; }

    // Titles the size columns from the current line and hides the slots above G_CM.
    void ApplySizeTitles();

    // Picks goods for the current line from a typed code; abort (after a message) when
    // nothing matches.
    virtual void WL_IDSetText(const QString &text);

    void RefreshData() override;
    void OpenNoid(const QString &noid) override;
    void DeleteLine() override;

    // The barcode rule of style kId (D1800.TMI; -1 when the style is unknown).
    int BarcodeRule(const QString &kId);
    // Makes sure tm holds the typed barcode of the current line's slot (see above); false when
    // none was recorded.
    bool NoteTypedBarcode(int slot);
    // Row of tm for goods colour wlId and slot (-1 none).
    int TypedBarcodeRow(const QString &wlId, int slot) const;

protected:
    void SetLineText(const QString &field, const QString &text) override;
    void AdoQry_MainAfterScroll() override { ApplySizeTitles(); }
    // Asks for a colour of style `kId` (its goods colours, else every colour); "" cancelled.
    virtual QString PickColour(const QString &kId);
    // Asks for the barcode of goods colour wlId in size `sizeLabel` (a QInputDialog named
    // "TypedBarcodeDialog"); "" cancelled.
    virtual QString AskTypedBarcode(const QString &wlId, int slot, const QString &sizeLabel);
    void AfterLineText(const QString &field) override;
    // Fills the current line with goods colour kId+colId; adds `qtyInSlot` pieces in `slot`
    // (-1: none).
    void FillLine(const QString &kId, const QString &colId, int slot);
    void ComputeAmount();
    // WL_ID (style code followed by colour code) and STOT when the line query has none.
    void AddCalcFields(zarvo::ResultSet &lines) override;
    void AdoQry_MainCalcFields() override;
    bool IsBlankLine(int row) const override;

private:
    QPointer<zarvo::ui::TLinkEdit> m_ckEdit;
    QPointer<zarvo::ui::TLinkEdit> m_khEdit;
    QPointer<zarvo::Dataset> m_tm;
    bool m_docSwitch = false;
    bool m_askTyped = false;
    QHash<QString, int> m_rules;   // K_ID -> D1800.TMI, for the current fill
};

} // namespace zarvo::linkpack

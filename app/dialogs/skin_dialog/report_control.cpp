/*
 * Shows a report list with a label over it whenever the store holds no rows. A notifier on the
 * store and the size handler both end in UpdateEmptyText, which reads the row count afresh instead
 * of tracking it. Range columns pair a custom renderer with an InplaceEdit, so text goes from the
 * cell into the editor and back as a string.
 */
#include "app/dialogs/skin_dialog/report_control.h"

#include <wx/stattext.h>

#include "app/dialogs/skin_dialog/inplace_edit.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace {

constexpr uint32_t kNoItemsText = 507;

// Tells the control when rows come and go.
class RowWatcher : public wxDataViewModelNotifier {
public:
    explicit RowWatcher(std::function<void()> changed) : changed_(std::move(changed)) {}
    bool ItemAdded(const wxDataViewItem&, const wxDataViewItem&) override { return Changed(); }
    bool ItemDeleted(const wxDataViewItem&, const wxDataViewItem&) override { return Changed(); }
    // Edits leave the number of rows as it was, so these two report success without calling back.
    bool ItemChanged(const wxDataViewItem&) override { return true; }
    bool ValueChanged(const wxDataViewItem&, unsigned int) override { return true; }
    bool Cleared() override { return Changed(); }
    void Resort() override {}

private:
    bool Changed() {
        changed_();
        return true;
    }
    std::function<void()> changed_;
};

// Text cells edited with the page-range editor.
class RangeRenderer : public wxDataViewTextRenderer {
public:
    RangeRenderer() : wxDataViewTextRenderer("string", wxDATAVIEW_CELL_EDITABLE) {}
    bool HasEditorCtrl() const override { return true; }
    wxWindow* CreateEditorCtrl(wxWindow* parent, wxRect rect, const wxVariant& value) override {
        // The data view owns and destroys its editor.
        return new InplaceEdit(parent, wxID_ANY, value.GetString(), rect.GetTopLeft(),
                               rect.GetSize());
    }
    // The cast relies on CreateEditorCtrl above having made the window; another editor type there
    // needs a change here too.
    bool GetValueFromEditorCtrl(wxWindow* editor, wxVariant& value) override {
        value = static_cast<InplaceEdit*>(editor)->GetValue();
        return true;
    }
};

}  // namespace

ReportControl::ReportControl(wxWindow* parent, wxWindowID id, const wxPoint& position,
                             const wxSize& size, bool multipleSelection)
    : wxDataViewListCtrl(parent, id, position, size,
                         wxDV_ROW_LINES | (multipleSelection ? wxDV_MULTIPLE : wxDV_SINGLE)) {
    // Created before the notifier and the size handler are set up, because both reach
    // UpdateEmptyText, which dereferences it.
    emptyText_ = new wxStaticText(this, wxID_ANY, ToWxString(Localization::LoadText(kNoItemsText)),
                                  wxPoint(8, 8));
    // The store owns the notifier.
    GetStore()->AddNotifier(new RowWatcher([this] { UpdateEmptyText(); }));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        UpdateEmptyText();
    });
    UpdateEmptyText();
}

wxDataViewColumn* ReportControl::AppendRangeColumn(const wxString& label, int width) {
    // The current column count becomes the new column's model index: after one text column it is
    // 1.
    auto* column = new wxDataViewColumn(label, new RangeRenderer, GetColumnCount(), width);
    AppendColumn(column, "string");
    return column;
}

bool ReportControl::IsEmptyTextShown() const {
    return emptyText_->IsShown();
}

wxString ReportControl::GetEmptyText() const {
    return emptyText_->GetLabel();
}

void ReportControl::UpdateEmptyText() {
    const bool empty = GetItemCount() == 0;
    emptyText_->Show(empty);
    if (empty) {
        wxSize size = GetClientSize();
        wxSize text = emptyText_->GetBestSize();
        // A client area 100 pixels wide and a label of 160 give -30, raised to 0 so that the
        // label's start stays visible.
        emptyText_->Move(std::max(0, (size.GetWidth() - text.GetWidth()) / 2), 24);
    }
}

#pragma once

#include <wx/panel.h>

#include <array>

#include "app/dialogs/command_dialogs/optimize_metadata_boxes.h"
#include "app/dialogs/command_dialogs/optimized_save_dialog.h"

class wxCheckBox;
class wxCommandEvent;

// The Save Optimizer's Metadata page: which XMP metadata the optimised save leaves out, as six
// boxes and two three-state summaries of them.
class OptimizedSaveMetadataPage final : public wxPanel, public IOptimizedSavePage {
public:
    static constexpr int kTemplateId = 7052;
    static constexpr int kFirstBoxId = 7123;

    explicit OptimizedSaveMetadataPage(wxWindow* parent);

    // The settings into the boxes.
    void Initialise();
    void Apply() override;

    wxCheckBox* GetBox(OptimizeMetadataBoxes::Box box) const {
        return boxes_.at(static_cast<size_t>(box));
    }

private:
    void OnClick(wxCommandEvent& event);
    void Show();

    std::array<wxCheckBox*, OptimizeMetadataBoxes::kBoxCount> boxes_{};
    OptimizeMetadataBoxes model_;
};

/*
 * Shows the metadata check boxes and leaves it to a model to decide what a click on one does to
 * the others. The flags go from the settings into the model when the page is built. Each click is
 * passed to the model, and then all boxes are set again from it, so what is on screen follows the
 * model. Apply takes the flags from the model and reads no control.
 */
#include "app/dialogs/command_dialogs/optimized_save_metadata_page.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "engine/document/structure/optimize_settings.h"

namespace {

using Boxes = OptimizeMetadataBoxes;

// How far each box stands in from the page's edge, in dialog units: the summary of all, the
// boxes under it, the boxes under "External Objects".
int IndentOf(Boxes::Box box) {
    switch (box) {
        case Boxes::kRemoveMetadata:
            return 0;
        case Boxes::kForms:
        case Boxes::kImages:
            return 32;
        // Covers External Objects itself as well as the four leaves outside it.
        default:
            return 18;
    }
}

}  // namespace

OptimizedSaveMetadataPage::OptimizedSaveMetadataPage(wxWindow* parent)
    : wxPanel(parent, kTemplateId) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The box's number gives its place in the array, its window id and its text id, so the enum,
    // the ids and the texts must keep the same order.
    for (int index = 0; index < Boxes::kBoxCount; ++index) {
        const auto box = static_cast<Boxes::Box>(index);
        const bool summary = box == Boxes::kRemoveMetadata || box == Boxes::kExternalObjects;
        auto* control = new wxCheckBox(
            this, kFirstBoxId + index, ToWxString(Localization::LoadText(kFirstBoxId + index)),
            wxDefaultPosition, wxDefaultSize, summary ? wxCHK_3STATE : wxCHK_2STATE);
        boxes_[static_cast<size_t>(index)] = control;
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // The page's margin of 7 is added to the indent, so Forms stands 39 dialog units in.
        row->AddSpacer(ConvertDialogToPixels(wxSize(7 + IndentOf(box), 0)).x);
        row->Add(control);
        column->Add(row, 0, wxTOP, ConvertDialogToPixels(wxSize(0, index == 0 ? 7 : 4)).y);
        control->Bind(wxEVT_CHECKBOX, &OptimizedSaveMetadataPage::OnClick, this);
    }
    SetSizer(column);
    // Has to come after the loop, since it sets the state of every box.
    Initialise();
}

void OptimizedSaveMetadataPage::Initialise() {
    const Core::MetadataOptimizeSettings& settings = Core::OptimizeSettings::GetMetadataSettings();
    // The order is that of kLeaves, and Apply relies on the same one.
    model_.Initialise({settings.GetRemoveDocument(), settings.GetRemovePages(),
                       settings.GetRemoveForms(), settings.GetRemoveImages(),
                       settings.GetRemoveFonts(), settings.GetRemoveIccColorSpaces()});
    Show();
}

void OptimizedSaveMetadataPage::Apply() {
    const std::array<bool, 6> flags = model_.Flags();
    Core::MetadataOptimizeSettings& settings = Core::OptimizeSettings::GetMetadataSettings();
    settings.SetRemoveDocument(flags[0]);
    settings.SetRemovePages(flags[1]);
    settings.SetRemoveForms(flags[2]);
    settings.SetRemoveImages(flags[3]);
    settings.SetRemoveFonts(flags[4]);
    settings.SetRemoveIccColorSpaces(flags[5]);
}

void OptimizedSaveMetadataPage::OnClick(wxCommandEvent& event) {
    const int index = event.GetId() - kFirstBoxId;
    // Guards the array access below against an id outside the boxes.
    if (index < 0 || index >= Boxes::kBoxCount)
        return;
    const auto box = static_cast<Boxes::Box>(index);
    const wxCheckBox* control = boxes_[static_cast<size_t>(index)];
    model_.Click(box,
                 control->Get3StateValue() == wxCHK_CHECKED ? Boxes::kChecked : Boxes::kUnchecked);
    // One click can change several boxes, and the toolkit may have put a summary in a state that
    // the model did not choose, so all are set again.
    Show();
}

// Hides the window's own Show: this one copies the model into the boxes and does not affect
// visibility. Setting a box from code sends no click event, so OnClick is not entered again.
void OptimizedSaveMetadataPage::Show() {
    for (int index = 0; index < Boxes::kBoxCount; ++index) {
        const Boxes::State state = model_.Get(static_cast<Boxes::Box>(index));
        wxCheckBox* control = boxes_[static_cast<size_t>(index)];
        // Only the two summaries have a third state; a leaf is either checked or not.
        if (control->Is3State())
            control->Set3StateValue(state == Boxes::kChecked         ? wxCHK_CHECKED
                                    : state == Boxes::kIndeterminate ? wxCHK_UNDETERMINED
                                                                     : wxCHK_UNCHECKED);
        else
            control->SetValue(state == Boxes::kChecked);
    }
}

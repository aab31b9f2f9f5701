/*
 * Builds the Save Optimizer dialog and its images page, and moves values between the controls and
 * the optimise settings shared by the process. The images page fills its three groups from the
 * settings when it is constructed; from then on the lists enable or disable the controls of their
 * group, and each edit is checked when it loses the focus, against an accepted value kept beside
 * its text. OK checks the edits once more, has each page write its settings and ends the modal
 * loop. That order matters, because the images page writes the text on screen and not the accepted
 * values.
 */
#include "app/dialogs/command_dialogs/optimized_save_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "app/dialogs/command_dialogs/optimize_edit_rules.h"
#include "app/dialogs/command_dialogs/optimized_save_metadata_page.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "engine/document/structure/optimize_settings.h"

namespace {

// Some of these numbers serve twice: 7051 is the Images tab's text and also the window id of its
// panel.
constexpr uint32_t kTitleText = 7050;
constexpr uint32_t kImagesText = 7051;
constexpr uint32_t kMetadataText = 7052;
constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 301;
constexpr int kTabsId = 7069;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

}  // namespace

// The validator only keeps characters other than digits from being typed. It sets no bounds on the
// number, so the ranges are left to the Validate methods of the derived edits.
OptimizeValueEdit::OptimizeValueEdit(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                 wxTextValidator(wxFILTER_DIGITS)) {}

// Sets both halves of the edit's state, so that a later rejected entry has a value to return to.
// ChangeValue, unlike SetValue, sends no text event.
void OptimizeValueEdit::ShowValue(int32_t value) {
    accepted_ = value;
    ChangeValue(wxString::Format("%d", value));
}

// Reads the text as it stands, which can differ from the accepted value until a Validate has run.
int32_t OptimizeValueEdit::LeadingValue() const {
    return OptimizeEditRules::LeadingInteger(FromWxString(GetValue()));
}

// Keeps the typed threshold if it suits the target, otherwise takes the replacement that the rules
// return, so there is no going back to the previous value here. With a target of 20, 225 becomes
// 200; with a target of 150, 100 becomes 1500. The text is rewritten only when the number changed.
void PpiAboveEdit::Validate(int32_t target) {
    const int32_t value = LeadingValue();
    const int32_t kept = OptimizeEditRules::AcceptedThreshold(value, target);
    SetValueAccepted(kept);
    if (kept != value)
        ChangeValue(wxString::Format("%d", kept));
}

// An accepted target is handed to the threshold at once, because the threshold's limits depend on
// it: 225 may stay at a target of 200 but not at 20. A rejected target puts the last accepted
// number back and leaves the threshold alone, since the target in force has not changed.
void PpiToEdit::Validate(PpiAboveEdit& threshold) {
    const int32_t value = LeadingValue();
    if (OptimizeEditRules::IsTargetAccepted(value)) {
        SetValueAccepted(value);
        threshold.Validate(value);
    } else {
        ChangeValue(wxString::Format("%d", GetValueAccepted()));
    }
}

// A tile size depends on no other edit, so the argument is ignored. A rejected size gives way to
// the last accepted one: after 256, typing 127 shows 256 again.
void TileSizeEdit::Validate(int32_t) {
    const int32_t value = LeadingValue();
    if (OptimizeEditRules::IsTileSizeAccepted(value))
        SetValueAccepted(value);
    else
        ChangeValue(wxString::Format("%d", GetValueAccepted()));
}

// All three groups must be built before Initialise, which dereferences their controls. The second
// argument of Build is both the id of the group's frame and the id of its caption text.
OptimizedSaveImagesPage::OptimizedSaveImagesPage(wxWindow* parent) : wxPanel(parent, 7051) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    Build(kColour, 7070);
    Build(kGrey, 7083);
    Build(kMono, 7096);
    Initialise();
}

// Creates one group's controls, lays them out and binds their handlers. The controls are children
// of the group's frame and are destroyed with it, so Group holds plain pointers and must not
// delete them.
void OptimizedSaveImagesPage::Build(int index, int box) {
    // The controls' ids by group: colour, grayscale, monochrome.
    struct Ids {
        int downsampleLabel, downsample, target, targetLabel, threshold, thresholdLabel,
            compressionLabel, compression, qualityLabel, quality, tileLabel, tile;
    };
    // The rows follow GroupIndex and the columns follow the fields of Ids, which is not always
    // numeric order. The zeros in the last row are never used, as the monochrome group gets no
    // tile controls. Label texts are loaded by the first row's ids for every group.
    static const Ids ids[] = {
        {7072, 7071, 7073, 7075, 7074, 7076, 7080, 7077, 7081, 7078, 7082, 7079},
        {7085, 7084, 7086, 7087, 7089, 7088, 7090, 7091, 7092, 7093, 7094, 7095},
        {7098, 7097, 7099, 7100, 7102, 7101, 7103, 7104, 7105, 7106, 0, 0}};
    const Ids& id = ids[index];
    Group& group = groups_.at(static_cast<size_t>(index));
    auto* boxSizer = new wxStaticBoxSizer(wxVERTICAL, this, Text(static_cast<uint32_t>(box)));
    wxStaticBox* frame = boxSizer->GetStaticBox();
    frame->SetId(box);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(new wxStaticText(frame, id.downsampleLabel, Text(7072)), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    group.downsample = new wxChoice(frame, id.downsample);
    // The settings store the position in this list, so the order of the texts is part of the
    // stored value's meaning. Position 0 is the one that disables the resolutions.
    for (uint32_t item = 7107; item <= 7110; ++item)
        group.downsample->Append(Text(item));
    first->Add(group.downsample, 0, wxRIGHT, 6);
    group.target = new PpiToEdit(frame, id.target);
    group.target->SetMinSize(FromDIP(wxSize(50, -1)));
    first->Add(group.target, 0, wxRIGHT, 6);
    group.targetLabel = new wxStaticText(frame, id.targetLabel, Text(7075));
    first->Add(group.targetLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    group.threshold = new PpiAboveEdit(frame, id.threshold);
    group.threshold->SetMinSize(FromDIP(wxSize(50, -1)));
    first->Add(group.threshold, 0, wxRIGHT, 6);
    group.thresholdLabel = new wxStaticText(frame, id.thresholdLabel, Text(7076));
    first->Add(group.thresholdLabel, 0, wxALIGN_CENTER_VERTICAL);
    boxSizer->Add(first, 0, wxALL, 4);
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(new wxStaticText(frame, id.compressionLabel, Text(7080)), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    group.compression = new wxChoice(frame, id.compression);
    // The same position can mean different compressions in the two lists: position 1 is text 7115
    // here and 7112 for the other groups. A stored compression therefore can't be carried from one
    // kind of group to the other.
    if (index == kMono) {
        for (const uint32_t item : {7111u, 7115u, 7116u, 7114u, 7117u})
            group.compression->Append(Text(item));
    } else {
        for (const uint32_t item : {7111u, 7112u, 7113u, 7114u})
            group.compression->Append(Text(item));
    }
    second->Add(group.compression, 0, wxRIGHT, 6);
    group.qualityLabel = new wxStaticText(frame, id.qualityLabel, Text(7081));
    group.quality = new wxChoice(frame, id.quality);
    second->Add(group.qualityLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    second->Add(group.quality, 0, wxRIGHT, 6);
    if (index == kMono) {
        // The monochrome group has no quality: its list stays hidden and empty.
        group.qualityLabel->Hide();
        group.quality->Hide();
    } else {
        for (uint32_t item = 7118; item <= 7122; ++item)
            group.quality->Append(Text(item));
        // Made only in this branch, so the tile pointers stay null for the monochrome group, and
        // code that runs over all groups has to test for that.
        group.tileLabel = new wxStaticText(frame, id.tileLabel, Text(7082));
        group.tile = new TileSizeEdit(frame, id.tile);
        group.tile->SetMinSize(FromDIP(wxSize(50, -1)));
        second->Add(group.tileLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        second->Add(group.tile, 0);
    }
    boxSizer->Add(second, 0, wxALL, 4);
    GetSizer()->Add(boxSizer, 0, wxEXPAND | wxALL, 6);

    // The index is captured by value because it is a parameter that is gone when the event
    // arrives.
    group.downsample->Bind(wxEVT_CHOICE, [this, index](wxCommandEvent&) { UpdateEnabling(index); });
    group.compression->Bind(wxEVT_CHOICE,
                            [this, index](wxCommandEvent&) { UpdateEnabling(index); });
    // The captured group is an element of the member array, which never moves, so the reference
    // stays valid as long as the page. Skip lets the native control do its own work on losing the
    // focus.
    group.target->Bind(wxEVT_KILL_FOCUS, [&group](wxFocusEvent& event) {
        group.target->Validate(*group.threshold);
        event.Skip();
    });
    group.threshold->Bind(wxEVT_KILL_FOCUS, [&group](wxFocusEvent& event) {
        // The accepted target is used, not its text: with 150 accepted and 300 merely typed, the
        // check is still against 150.
        group.threshold->Validate(group.target->GetValueAccepted());
        event.Skip();
    });
    if (group.tile != nullptr) {
        group.tile->Bind(wxEVT_KILL_FOCUS, [&group](wxFocusEvent& event) {
            group.tile->Validate(0);
            event.Skip();
        });
    }
}

void OptimizedSaveImagesPage::Initialise() {
    Core::ImageOptimizeSettings& settings = Core::OptimizeSettings::GetImageSettings();
    // Indexed by kColour and kGrey, so the order here must match the enum.
    const Core::ImageOptimizeSettings::Group* stored[] = {&settings.colour, &settings.greyscale};
    for (int index = kColour; index <= kGrey; ++index) {
        Group& group = groups_.at(static_cast<size_t>(index));
        const auto& values = *stored[index];
        group.downsample->SetSelection(values.downsample);
        group.target->ShowValue(values.targetResolution);
        group.threshold->ShowValue(values.aboveResolution);
        group.compression->SetSelection(values.compression);
        group.quality->SetSelection(values.quality);
        group.tile->ShowValue(values.tileSize);
        // SetSelection sends no event, so the handlers have not run and the enabling has to be set
        // here.
        UpdateEnabling(index);
    }
    // Handled apart from the loop because this group has no tile edit and its quality list is
    // empty.
    Group& mono = groups_[kMono];
    mono.downsample->SetSelection(settings.monochrome.downsample);
    mono.target->ShowValue(settings.monochrome.targetResolution);
    mono.threshold->ShowValue(settings.monochrome.aboveResolution);
    mono.compression->SetSelection(settings.monochrome.compression);
    UpdateEnabling(kMono);
}

void OptimizedSaveImagesPage::UpdateEnabling(int index) {
    Group& group = groups_.at(static_cast<size_t>(index));
    // A list without a selection reports -1 and counts as no downsampling, like position 0.
    const bool downsampled = group.downsample->GetSelection() > 0;
    for (wxWindow* window : std::initializer_list<wxWindow*>{group.target, group.targetLabel,
                                                             group.threshold, group.thresholdLabel})
        window->Enable(downsampled);
    // The tile pointers used below are null for this group.
    if (index == kMono)
        return;
    const int compression = group.compression->GetSelection();
    // Positions 1 and 2 use a quality, but only 1 uses tiles: choosing 2 enables the quality and
    // disables the tile size, while 0 and 3 disable both.
    const bool quality = compression == 1 || compression == 2;
    const bool tiles = compression == 1;
    group.qualityLabel->Enable(quality);
    group.quality->Enable(quality);
    group.tileLabel->Enable(tiles);
    group.tile->Enable(tiles);
}

// Writes what the controls show without checking it, so the edits must have been validated before,
// as OnOK does. Disabled controls are written too, so their values are shown again at the next
// opening.
void OptimizedSaveImagesPage::Apply() {
    Core::ImageOptimizeSettings& settings = Core::OptimizeSettings::GetImageSettings();
    const auto whole = [](const wxTextCtrl* edit) {
        return OptimizeEditRules::WholeInteger(FromWxString(edit->GetValue()));
    };
    Core::ImageOptimizeSettings::Group* stored[] = {&settings.colour, &settings.greyscale};
    for (int index = kColour; index <= kGrey; ++index) {
        const Group& group = groups_.at(static_cast<size_t>(index));
        auto& values = *stored[index];
        values.downsample = group.downsample->GetSelection();
        values.targetResolution = whole(group.target);
        values.aboveResolution = whole(group.threshold);
        values.compression = group.compression->GetSelection();
        values.quality = group.quality->GetSelection();
        values.tileSize = whole(group.tile);
    }
    const Group& mono = groups_[kMono];
    settings.monochrome.downsample = mono.downsample->GetSelection();
    settings.monochrome.targetResolution = whole(mono.target);
    settings.monochrome.aboveResolution = whole(mono.threshold);
    settings.monochrome.compression = mono.compression->GetSelection();
    // The monochrome quality is not the hidden list's "no selection": the stored value stays
    // what the monochrome encoder is given.
}

OptimizedSaveDialog::OptimizedSaveDialog(wxWindow* parent)
    : SkinDialog(parent, kTemplateId, Text(kTitleText)) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    tabs_ = new wxNotebook(this, kTabsId);
    images_ = new OptimizedSaveImagesPage(tabs_);
    tabs_->AddPage(images_, Text(kImagesText), true);
    // The list refers to the same page objects that the notebook owns; it only lets OK treat them
    // alike.
    pages_.push_back(images_);
    metadata_ = new OptimizedSaveMetadataPage(tabs_);
    tabs_->AddPage(metadata_, Text(kMetadataText), false);
    pages_.push_back(metadata_);
    column->Add(tabs_, 1, wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, Text(kOkText));
    auto* cancel = new wxButton(this, wxID_CANCEL, Text(kCancelText));
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(cancel);
    column->Add(buttons, 0, wxEXPAND | wxALL, 6);
    // Fitting comes after both rows are in the column, so the dialog's size takes in the tabs and
    // the buttons.
    SetSizerAndFit(column);
    ok->SetDefault();
    // The event is not skipped, so the dialog's default handling of OK does not follow; OnOK has
    // to end the modal loop itself.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
}

// The title and the font are set only once the base class has initialised; its failure is passed
// on.
bool OptimizedSaveDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(kTitleText));
    UpdateDialogFont();
    return true;
}

void OptimizedSaveDialog::OnOK() {
    // An edit that still has the focus is checked as if it had lost it.
    for (int index = OptimizedSaveImagesPage::kColour; index <= OptimizedSaveImagesPage::kMono;
         ++index) {
        const OptimizedSaveImagesPage::Group& group = images_->GetGroup(index);
        // The target goes first, since it may change the accepted value that the threshold is
        // checked against. The next call is still needed: a rejected target does not check the
        // threshold itself.
        group.target->Validate(*group.threshold);
        group.threshold->Validate(group.target->GetValueAccepted());
        if (group.tile != nullptr)
            group.tile->Validate(0);
    }
    // Starts only after the edits of all groups are checked, so no page writes while another still
    // holds unchecked text.
    for (IOptimizedSavePage* page : pages_)
        page->Apply();
    // Valid only while the dialog is shown with ShowModal.
    EndModal(wxID_OK);
}

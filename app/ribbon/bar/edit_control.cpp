/*
 * Binds an ActionEdit to its command and manages the label shown after the box's text. Enter leads
 * through OnKitExecute to Execute, which sends the box's text to the action; pushed texts return
 * through ApplyValue. The label's text, format and visibility are kept in the control, and every
 * setter hands all three to the box through ShowLabelOnEdit, so the control's values are the ones
 * that count.
 */
#include "app/ribbon/bar/edit_control.h"

#include <wx/crt.h>
#include <wx/dc.h>

#include "app/ribbon/bar/action_edit.h"

EditControl::EditControl(RibbonLayout::Control layout, std::shared_ptr<Action> action,
                         ActionEdit* edit)
    : WindowControl(std::move(layout), std::move(action), edit), edit_(edit) {
    if (edit_ != nullptr) {
        // The text passed in is ignored because Execute reads the box itself. Going through
        // OnKitExecute means that a toolkit id of 0 stops Enter, while a direct call of Execute
        // still runs.
        edit_->OnEnter([this](const wxString&) { OnKitExecute(); });
        showLabel_ = edit_->IsSuffixShown();
    }
}

void EditControl::Execute() {
    if (edit_ != nullptr)
        Run(Params<wxString>(edit_->GetText()));
}

void EditControl::OnKitExecute() {
    if (GetKitId() != 0)
        Execute();
}

void EditControl::GetValue(ActionParams& parameters) {
    // Without a box the caller's text is emptied and does not keep its old value.
    if (auto* text = dynamic_cast<Params<wxString>*>(&parameters); text != nullptr)
        text->value = edit_ != nullptr ? edit_->GetText() : wxString();
}

std::unique_ptr<RibbonControl> EditControl::Clone() const {
    return CloneAs<EditControl>(*this, Layout(), nullptr);
}

void EditControl::CopySettings(const RibbonControl& source) {
    if (const auto* other = dynamic_cast<const EditControl*>(&source)) {
        label_ = other->label_;
        showLabel_ = other->showLabel_;
        labelFormat_ = other->labelFormat_;
        // Does nothing while the copy has no box, but the settings are kept in the members.
        ShowLabelOnEdit();
    }
}

void EditControl::SetShowLabel(bool show) {
    showLabel_ = show;
    ShowLabelOnEdit();
}

void EditControl::SetLabelText(const wxString& text) {
    label_ = text;
    ShowLabelOnEdit();
}

void EditControl::SetLabelFormat(uint32_t format) {
    labelFormat_ = format;
    ShowLabelOnEdit();
}

void EditControl::ShowLabelOnEdit() {
    if (edit_ == nullptr)
        return;
    // Centre wins over right, and vertical centre over bottom, when both flags are set. The
    // default 0x21 first gives centre and top; the single-line rule then makes the vertical part
    // centred.
    int alignment = (labelFormat_ & kFormatCentre)  ? wxALIGN_CENTER_HORIZONTAL
                    : (labelFormat_ & kFormatRight) ? wxALIGN_RIGHT
                                                    : wxALIGN_LEFT;
    alignment |= (labelFormat_ & kFormatVerticalCentre) ? wxALIGN_CENTER_VERTICAL
                 : (labelFormat_ & kFormatBottom)       ? wxALIGN_BOTTOM
                                                        : wxALIGN_TOP;
    // A one-line label sits in the middle of the box's height, as the box's own text does.
    if (labelFormat_ & kFormatSingleLine)
        alignment = (alignment & ~(wxALIGN_BOTTOM | wxALIGN_TOP)) | wxALIGN_CENTER_VERTICAL;
    edit_->SetSuffixAlignment(alignment);
    edit_->ShowSuffix(showLabel_);
    edit_->SetSuffix(label_);
}

wxRect EditControl::CalcLabelRect(wxDC& dc) const {
    if (!HasLabel())
        return wxRect();
    wxCoord width = 0;
    wxCoord height = 0;
    // A one-line label is measured as a single line, any other with its line breaks counted.
    if (labelFormat_ & kFormatSingleLine) {
        dc.GetTextExtent(label_, &width, &height);
    } else {
        dc.GetMultiLineTextExtent(label_, &width, &height);
    }
    return wxRect(0, 0, width, height);
}

void EditControl::ApplyValue(const ActionParams& parameters) {
    if (edit_ == nullptr)
        return;
    if (const auto* pair = dynamic_cast<const Params<TextPair>*>(&parameters)) {
        // The box holds any number up to the one its label counts to (" of 2400").
        const wxString& label = pair->value.second;
        // Finds the last run of digits by walking back from the end. For " of 2400" end stays at 8
        // and start stops at 4, which gives "2400". A label without digits brings both to 0 and
        // gives an empty text.
        size_t end = label.length();
        while (end > 0 && !wxIsdigit(label[end - 1]))
            --end;
        size_t start = end;
        while (start > 0 && wxIsdigit(label[start - 1]))
            --start;
        edit_->SetWidestText(label.Mid(start, end - start));
        edit_->SetText(pair->value.first);
        SetLabelText(pair->value.second);
    } else if (const auto* text = dynamic_cast<const Params<wxString>*>(&parameters)) {
        edit_->SetText(text->value);
    }
}

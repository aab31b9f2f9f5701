#include "app/shell/status_bar_creator.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

void StatusBarCreator::Create(wxFrame* frame, bool visible) {
    frame_ = frame;
    // Window ids end at 32767 in the toolkit: the bar's own id stays a name only.
    bar_ = new wxStatusBar(frame, wxID_ANY, wxSTB_DEFAULT_STYLE);
    frame->SetStatusBar(bar_);
    bar_->Show(visible);
    UpdateTexts();
    frame->SendSizeEvent();
}

void StatusBarCreator::CenterPageNavigation() {
    if (bar_ != nullptr && bar_->IsShown())
        bar_->Layout();
}

void StatusBarCreator::UpdateTexts() {
    if (bar_ == nullptr)
        return;
    ++textRevision_;
    bar_->Refresh();
}

void StatusBarCreator::ToggleStatusBar() {
    if (bar_ == nullptr)
        return;
    bar_->Show(!bar_->IsShown());
    if (frame_ != nullptr)
        frame_->SendSizeEvent();
}

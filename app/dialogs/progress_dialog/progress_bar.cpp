/*
 * Shows a model's status text and percentage in a text bar. A change on the job's thread goes
 * through StateChanged, which posts Update to the GUI thread, and Update reads the model's current
 * values there. updatePending_ merges a burst of changes into one post, and alive_ makes a post
 * that outlives the bar do nothing.
 */
#include "app/dialogs/progress_dialog/progress_bar.h"

#include <wx/app.h>

#include "app/dialogs/skin_dialog/wx_strings.h"

namespace ObserverGUI::Controls {

ProgressBar::ProgressBar(wxWindow* parent, wxWindowID id, const wxPoint& position,
                         const wxSize& size, ProgressModel* model)
    : CTextProgressCtrl(parent, id, position, size),
      model_(model),
      alive_(std::make_shared<ProgressBar*>(this)) {
    if (model_ != nullptr) {
        model_->AddChangeListener(*this);
    }
    Update();
}

ProgressBar::~ProgressBar() {
    alive_.reset();
}

void ProgressBar::SetModel(ProgressModel* model) {
    if (model_ != nullptr) {
        model_->RemoveListener(*this);
    }
    model_ = model;
    if (model_ != nullptr) {
        model_->AddChangeListener(*this);
    }
    Update();
}

void ProgressBar::Update() {
    if (model_ == nullptr) {
        return;
    }
    std::u16string text;
    if (model_->HasStatusText()) {
        text = model_->GetStatusText();
    }
    if (text != lastText_) {
        lastText_ = text;
        SetText(ToWxString(text));
    }
    SetPos(model_->GetProgress());
}

void ProgressBar::StartMarqueeWithoutModel() {
    if (model_ == nullptr) {
        SetMarquee(true, 30);
    }
}

wxString ProgressBar::GetDrawnText() const {
    if (IsMarquee())
        return GetText();
    const int span = GetRangeLimit(false) - GetRangeLimit(true);
    // Truncated, not rounded: limits 0 and 300 with position 200 give 20000 / 300, drawn as 66%.
    // An empty range gives 0%.
    const int percent = span > 0 ? (GetPos() - GetRangeLimit(true)) * 100 / span : 0;
    return GetText() + wxString::Format("%d%%", percent);
}

void ProgressBar::StateChanged(Events::ChangeEvent<ProgressModel>&) {
    // The posted call clears the flag before it reads the model, so a change that arrives during
    // the read posts again and is not lost.
    if (updatePending_.exchange(true)) {
        return;
    }
    std::weak_ptr<ProgressBar*> alive = alive_;
    wxTheApp->CallAfter([alive] {
        if (auto bar = alive.lock()) {
            (*bar)->updatePending_ = false;
            (*bar)->Update();
        }
    });
}

}  // namespace ObserverGUI::Controls

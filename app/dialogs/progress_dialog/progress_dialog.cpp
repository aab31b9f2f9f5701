/*
 * Ties a modal window to a job's future. OnInitDialog fires the signal whose slots start the job;
 * from then on a Stop press and a property change of the future both go through PostClose, which
 * queues a Close on the GUI thread. OnClose passes it to OnCancel, where the future's state
 * decides: a finished job ends the modal loop, a running one is cancelled once, and one already
 * cancelled is waited for.
 */
#include "app/dialogs/progress_dialog/progress_dialog.h"

#include <wx/app.h>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"

namespace ObserverGUI::Controls {
namespace {

constexpr uint32_t kStopText = 224;
constexpr wxWindowID kBarId = 8801;
constexpr wxWindowID kStopId = 8802;

long StyleFor(const Future* future) {
    // A job that cannot be stopped gets no close box.
    return future->IsCancelable() ? (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) : wxCAPTION;
}

}  // namespace

ProgressDialog::ProgressDialog(ProgressModel* model, Future* future, wxWindow* parent)
    : SkinDialog(parent, wxID_ANY, "Dialog", StyleFor(future)),
      future_(future),
      alive_(std::make_shared<ProgressDialog*>(this)) {
    // The layout of dialog units: 279 x 27, the bar at 7,7 (203 x 13), the button at 219,7
    // (53 x 13).
    const wxPoint barAt = ConvertDialogToPixels(wxPoint(7, 7));
    const wxSize barSize = ConvertDialogToPixels(wxSize(203, 13));
    const wxPoint stopAt = ConvertDialogToPixels(wxPoint(219, 7));
    const wxSize stopSize = ConvertDialogToPixels(wxSize(53, 13));
    bar_ = new ProgressBar(this, kBarId, barAt, barSize, model);
    stop_ = new Button(this, kStopId, "Stop", stopAt, stopSize);
    SetClientSize(ConvertDialogToPixels(wxSize(279, 27)));
    future_->AddPropertyChangeListener(*this);
    stop_->AddActionListener(*this);
    Bind(wxEVT_CLOSE_WINDOW, &ProgressDialog::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &ProgressDialog::OnCharHook, this);
}

ProgressDialog::~ProgressDialog() {
    // A close still queued in the application holds only a weak pointer, so after this reset it
    // finds no dialog and does nothing.
    alive_.reset();
    start_.disconnect_all_slots();
}

void ProgressDialog::SetTitle(const std::u16string& title) {
    title_ = title;
    SkinDialog::SetTitle(ToWxString(title));
}

boost::signals2::connection ProgressDialog::RunJob(std::function<void()> slot) {
    return start_.connect(std::move(slot));
}

int ProgressDialog::ShowModal() {
    SkinDialog::ShowModal();
    return wxID_OK;
}

bool ProgressDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog()) {
        return false;
    }
    closingAllowed_ = false;
    SkinDialog::SetTitle(ToWxString(title_));
    stop_->SetLabel(ToWxString(Localization::LoadText(kStopText)));
    UpdateDialogFont();
    if (!future_->IsCancelable()) {
        // The bar takes the button's place too.
        stop_->Hide();
        // In dialog units the union runs from 7 to 219 + 53 = 272, so the bar grows from 203 to
        // 265 wide.
        const wxRect both = bar_->GetRect().Union(stop_->GetRect());
        bar_->SetSize(bar_->GetPosition().x, bar_->GetPosition().y, both.GetWidth(),
                      bar_->GetSize().GetHeight());
        bar_->Refresh(true);
    }
    bar_->StartMarqueeWithoutModel();
    start_();
    // A job that was done before the window came up would never post its close.
    if (future_->IsDone()) {
        PostClose();
    }
    return true;
}

void ProgressDialog::PostClose() {
    closingAllowed_ = true;
    std::weak_ptr<ProgressDialog*> alive = alive_;
    wxTheApp->CallAfter([alive] {
        if (auto dialog = alive.lock()) {
            (*dialog)->Close();
        }
    });
}

void ProgressDialog::ActionPerformed(Events::ActionEvent<Button>&) {
    PostClose();
}

// Comes for a request to stop as well as for completion. After a request the posted close finds
// the job cancelled but not done, and the window stays until the next change.
void ProgressDialog::PropertyChange(Events::PropertyChangeEvent<Future>&) {
    PostClose();
}

void ProgressDialog::OnClose(wxCloseEvent& event) {
    // For a job that can be stopped, a close request is ignored until PostClose has run. The event
    // is vetoed in either case, since it is EndModal that ends the window, not the close itself.
    if (!future_->IsCancelable() || closingAllowed_) {
        OnCancel();
    }
    if (event.CanVeto()) {
        event.Veto();
    }
}

void ProgressDialog::OnCancel() {
    if (future_->IsDone()) {
        if (IsModal()) {
            EndModal(wxID_OK);
        } else {
            Hide();
        }
    } else if (!future_->IsCancelled()) {
        future_->Cancel();
    }
}

void ProgressDialog::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
            // Escape goes straight to OnCancel and does not need closingAllowed_, unlike the close
            // box.
            OnCancel();
            return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // Enter never ends the dialog.
            return;
        default:
            event.Skip();
    }
}

}  // namespace ObserverGUI::Controls

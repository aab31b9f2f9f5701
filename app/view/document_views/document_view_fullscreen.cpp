// The document view's full screen and page-flip reader: the main window shows the view alone,
// and over the reader it shows the navigation and exit overlays, which follow the reader's
// spread and turns.

#include <algorithm>
#include <memory>
#include <utility>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/ui_images/cursor.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/flipper_view.h"
#include "app/view/overlay/fullscreen_navigation_dialog.h"
#include "app/view/overlay/layered_window.h"

namespace {

// The command group "&Document View".
constexpr uint32_t kDocumentViewGroup = 2227;

// The program runs hidden for a viewer host.
bool IsHiddenMode() {
    const Application* application = GetApplication();
    return application != nullptr && application->hideMode;
}

}  // namespace

// Only a request that differs from the frame's present state gets past the first test, so the
// toggle below always lands on the requested state. Asking twice for the same state changes
// nothing.
void DocumentView::SetFullscreen(bool fullscreen) {
    MainFrame* frame = GetMainFrame();
    if (frame == nullptr || IsHiddenMode() || frame->IsFullScreen() == fullscreen)
        return;
    frame->ToggleFullScreen();
    // Follows the toggle because it reads the frame's full screen state to decide whether the
    // overlays are wanted.
    UpdateFullscreenOverlays();
    UpdateFullscreenNavigator();
    SetFocus();
}

bool DocumentView::IsFullScreen() const {
    const MainFrame* frame = GetMainFrame();
    return frame != nullptr && !IsHiddenMode() && frame->IsFullScreen();
}

// Brings both overlays into line with the present state and can be called at any time: it drops
// them when one condition fails, creates whichever is missing, and otherwise only sets their
// opacity again. View type 4 is the layout that SetPageFlipMode switches to for the reader.
void DocumentView::UpdateFullscreenOverlays() {
    const MainFrame* frame = GetMainFrame();
    const bool wanted = frame != nullptr && !IsHiddenMode() && frame->IsFullScreen() &&
                        GetViewType() == 4 && flipper_ && !flipper_->IsTurningPage();
    if (!wanted) {
        fullscreenNavigator_.reset();
        fullscreenExitBar_.reset();
        return;
    }
    if (!fullscreenNavigator_) {
        fullscreenNavigator_.reset(new FullscreenNavigationDialog(this, *this));
        fullscreenNavigator_->CreateSubstrate();
        fullscreenNavigator_->Show();
        // Placement reads the overlay's own client size, so it comes after the window has been
        // created.
        PlaceFullscreenOverlays();
        // A bar made again after a turn shows the spread at once, not its template text.
        UpdateFullscreenNavigator();
    }
    fullscreenNavigator_->SetAlphaByDistance(400);
    if (!fullscreenExitBar_) {
        auto* exitBar = new FullscreenExitDialog(this);
        fullscreenExitBar_.reset(exitBar);
        exitBar->CreateSubstrate();
        exitBar->Show();
        PlaceFullscreenOverlays();
    }
    fullscreenExitBar_->SetAlphaByDistance(400);
}

// Centres the navigator 40 pixels above the view's bottom edge and puts the exit bar 20 pixels in
// from the top right corner. In a 1920 by 1080 view at 0,0 a 400 by 60 navigator lands at 760,980,
// and a bar 100 wide at 1820 - 20 = 1800,20.
void DocumentView::PlaceFullscreenOverlays() {
    // Windows' rectangles end one past their last pixel.
    const wxRect view = GetScreenRect();
    const int32_t right = view.x + view.width;
    const int32_t bottom = view.y + view.height;
    if (fullscreenNavigator_) {
        const wxSize size = fullscreenNavigator_->GetClientSize();
        fullscreenNavigator_->SetSize(view.x + (view.width - size.x) / 2, bottom - size.y - 40,
                                      size.x, size.y);
        fullscreenNavigator_->Refresh();
    }
    if (fullscreenExitBar_) {
        const wxSize size = fullscreenExitBar_->GetClientSize();
        fullscreenExitBar_->SetSize(right - size.x - 20, view.y + 20, size.x, size.y);
    }
}

void DocumentView::UpdateFullscreenNavigator() {
    if (!fullscreenNavigator_ || !flipper_)
        return;
    // The reader counts pages from zero and the overlay shows them from one: indexes 4 and 5
    // appear as 5 and 6.
    fullscreenNavigator_->SetLeftPageNumber(flipper_->GetLeftPage() + 1);
    fullscreenNavigator_->SetRightPageNumber(flipper_->GetRightPage() + 1);
}

void DocumentView::SetPageFlipMode(bool on) {
    if (on) {
        // Switching on twice must not reach the next lines, which would overwrite the remembered
        // layout with the reader's own.
        if (flipper_)
            return;
        // Layout and page are read before SetViewType replaces the layout they describe.
        layoutBeforeFlip_ = GetViewType();
        const int32_t page = GetCentralPage();
        // The reader's calls reach the view only while both exist.
        FlipperView::Listener listener;
        listener.pagesChanged = [this] { UpdateFullscreenNavigator(); };
        listener.turnEnded = [this] { UpdateFullscreenOverlays(); };
        if (GetViewType() != 4)
            SetViewType(4);
        flipper_ = std::make_shared<FlipperView>(*this, std::move(listener));
        // The inner max keeps the upper bound from falling below 1, which std::clamp requires.
        // With no pages the result is 1; with ten, 0 becomes 1 and 12 becomes 10.
        flipper_->GoToPage(std::clamp(page, 1, std::max(GetPageCount(), 1)));
        SetEditMode(kHand);
        UpdateFullscreenOverlays();
        UpdateFullscreenNavigator();
        ActionRegistry::Instance().UpdateActions(kDocumentViewGroup);
        return;
    }
    if (!flipper_)
        return;
    // Taken while the reader still exists, and raised by one because GoToPage counts from one.
    const int32_t page = flipper_->GetCurrentPage() + 1;
    flipper_.reset();
    // A view that was already in layout 4 keeps it, and no page jump follows.
    if (layoutBeforeFlip_ != 4) {
        SetViewType(layoutBeforeFlip_);
        GoToPage(static_cast<uint32_t>(page));
        layoutBeforeFlip_ = 4;
    }
    // With the reader gone this call takes both overlays down.
    UpdateFullscreenOverlays();
    ActionRegistry::Instance().UpdateActions(kDocumentViewGroup);
}

bool DocumentView::IsFlipperBusy() {
    return flipper_ && flipper_->IsTurning();
}

// Returns false when there is no reader or another tool is active, so the caller can handle the
// event itself. Kind 0 is a press, 1 a move, and other values count as a release.
bool DocumentView::FlipperMouse(int32_t kind, const POINT& point) {
    if (!flipper_ || editMode_ != kHand)
        return false;
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    int32_t cursor = 0;
    if (kind == 0)
        cursor = flipper_->OnMouseDown(x, y);
    else if (kind == 1)
        cursor = flipper_->OnMouseMove(x, y);
    else
        cursor = flipper_->OnMouseUp(x, y);
    Cursor::Instance().Set(cursor);
    // A mouse event can start or end a turn and changes the pointer's distance, so the overlays
    // are brought up to date after each one.
    UpdateFullscreenOverlays();
    return true;
}

// Ends an overlay through Retire instead of deleting it here; null is accepted.
void DocumentView::OverlayCloser::operator()(LayeredWindow* overlay) const {
    if (overlay != nullptr)
        overlay->Retire();
}

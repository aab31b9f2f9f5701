/*
 * Drives a book-like page turn as a small state machine over the Flipper, which holds the open
 * spread and the turning sheet. StartFlip sets a grabbed corner, a target and a mode; mouse moves
 * shift the target, and timer ticks bring the corner nearer to it. Release chooses the side on
 * which the sheet falls, and EndFlip lets the Flipper keep or undo the turn before Commit passes
 * the page to the view. The curling hint takes the same path without the commit. While a Zoomer
 * exists, painting, mouse input and page turns go to it instead.
 */
#include "app/view/layout/flipper_view.h"

#include <cmath>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/flipper.h"
#include "app/view/layout/navigator.h"
#include "app/view/layout/zoomer.h"
#include "common/timers/timer.h"

namespace {

constexpr int32_t kOpenHandCursor = 5;
constexpr int32_t kGrabbingHandCursor = 6;
constexpr int32_t kPointingHandCursor = 7;
constexpr uint32_t kTickMilliseconds = 100;
// The hint waits this many ticks before the corner curls.
constexpr int32_t kHintPause = 5;
// Serves twice in an automatic turn: as the length of one step in page units, and as the distance
// from the spine within which the sheet is released to fall by itself.
constexpr float kAutomaticStep = 300.0f;

float Distance(const Math::Point& a, const Math::Point& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

// Resize comes before the buttons and the hint because both are placed from the page size and the
// fit. The listener is not called from here: Resize passes the fit to SetZoom, which returns at
// once, and StartHint finds the mode idle, so EndFlip does nothing.
FlipperView::FlipperView(BaseDocumentView& view, Listener listener)
    : view_(view), listener_(std::move(listener)), flipper_(std::make_shared<Flipper>(view)) {
    back_.pictures = FlipButton::Pictures(false);
    forward_.pictures = FlipButton::Pictures(true);
    SIZE client{};
    view_.GetClientSize(client);
    Resize(static_cast<float>(client.cx), static_cast<float>(client.cy));
    UpdateButtons();
    StartHint();
}

// Defined here and not in the header, where Timer is only declared: unique_ptr needs the complete
// type to delete it.
FlipperView::~FlipperView() = default;

void FlipperView::Draw(Graphics::Surface& target, Graphics::Surface& surface) {
    if (zoomer_) {
        zoomer_->Draw(target, surface);
        return;
    }
    flipper_->Draw(target, surface);
    DrawButtons(surface);
}

void FlipperView::DrawButtons(Graphics::Surface& surface) {
    for (const FlipButton* button : {&back_, &forward_}) {
        if (button->visible) {
            button->Draw(surface);
        }
    }
}

// A sheet that still rests at its grabbed corner looks like the flat spread, so during the pause
// before a hint curls this stays false and the layout's own painting is enough.
bool FlipperView::PaintsItself() const {
    const Flipper& f = *flipper_;
    return zoomer_ != nullptr ||
           f.GetDirection() != 0 && (f.GetCurrentPoint().x != f.GetGrabbedCorner().x ||
                                     f.GetCurrentPoint().y != f.GetGrabbedCorner().y);
}

void FlipperView::Resize(float width, float height) {
    // The zoom from before: the zoomed page's update raises its zoom to the new minimum, which
    // would never let a larger client leave it.
    const float zoomed = zoomer_ ? zoomer_->GetZoom() : 0.0f;
    if (zoomer_) {
        zoomer_->Resize();
    }
    flipper_->Fit(width, height);
    flipper_->UpdatePageExtent();
    // The extent may have grown: fitted again to it.
    flipper_->Fit(width, height);
    // Without a zoomer this passes the fit itself, which SetZoom ignores. With one it restores the
    // earlier zoom or, when that is now below the zoomed page's minimum, goes back to the spread.
    SetZoom(zoomer_ ? zoomed : GetZoom());
    UpdateButtons();
}

void FlipperView::PagesChanged() {
    flipper_->UpdatePageExtent();
    UpdateButtons();
    if (listener_.pagesChanged) {
        listener_.pagesChanged();
    }
}

void FlipperView::SetZoom(float percent) {
    if (zoomer_) {
        if (zoomer_->GetMinimumZoom() > percent) {
            // Back to the spread of the page that was zoomed.
            const int32_t page = zoomer_->GetPage();
            // The zoomer goes first: GetCurrentPage, which Commit uses, would otherwise answer
            // with the zoomed page and not with the left page of its spread.
            zoomer_.reset();
            flipper_->ShowPage(page);
            Commit();
            if (flipper_->GetRightPage() == 0) {
                StartHint();
            }
        } else {
            zoomer_->SetZoom(percent);
        }
        return;
    }
    const float fit = flipper_->GetFit();
    if (percent <= fit) {
        return;
    }
    POINT pointer{};
    view_.GetCursorClientPoint(pointer);
    Math::Point p = flipper_->ToSpread(
        Math::Point(static_cast<float>(pointer.x), static_cast<float>(pointer.y)));
    // A pointer outside the spread gives no point to enlarge, so the middle of the spine stands in
    // for it.
    if (!flipper_->IsInSpread(p)) {
        p = Math::Point(0.0f, 0.0f);
    }
    // The turn is settled before the zoomer exists, so that the left and right pages read below
    // belong to a flat spread and no timer keeps moving a sheet under the zoomed page.
    EndFlip();
    zoomer_ = std::make_shared<Zoomer>(view_);
    zoomer_->SetZoom(percent);
    SIZE client{};
    view_.GetClientSize(client);
    const float cw = static_cast<float>(client.cx);
    const float ch = static_cast<float>(client.cy);
    // Spread points start at the middle of the spine, with y growing downwards. Adding the page
    // width on the left page, and half the height on both, measures the point from that page's own
    // top left corner: on pages of 816 x 1056, (-200, 100) becomes (616, 628).
    const float w = flipper_->GetWidth();
    const float half = flipper_->GetHeight() / 2.0f;
    // The point under the pointer comes to the middle of the client.
    const bool left = flipper_->IsOnLeftPage(p);
    zoomer_->GoToPage((left ? flipper_->GetLeftPage() : flipper_->GetRightPage()) + 1);
    const float r = zoomer_->GetZoom() / fit;
    zoomer_->SetPan(
        Math::Point(cw / 2.0f - (left ? w + p.x : p.x) * r, ch / 2.0f - (half + p.y) * r));
    zoomer_->Update();
    if (listener_.pagesChanged) {
        listener_.pagesChanged();
    }
}

float FlipperView::GetZoom() const {
    return zoomer_ ? zoomer_->GetZoom() : flipper_->GetFit();
}

bool FlipperView::GoToPage(int32_t pageNumber) {
    EndFlip();
    const bool shown = flipper_->ShowPage(pageNumber - 1);
    if (shown) {
        Commit();
    }
    // EndFlip above has stopped a running hint, so it starts again whenever page 1 lies alone,
    // even if the requested page was refused.
    if (flipper_->GetRightPage() == 0) {
        StartHint();
    }
    return shown;
}

// EndFlip judges a turn still under way by where its corner is now: one that has not crossed the
// spine is undone, and the new turn starts from the spread that results. The strip test at the
// outer corner then serves as the question whether there is a spread that way.
bool FlipperView::TurnBack() {
    if (zoomer_) {
        return zoomer_->PreviousPage();
    }
    EndFlip();
    const float w = flipper_->GetWidth();
    const float h = flipper_->GetHeight();
    if (!flipper_->IsInLeftStrip(Math::Point(-w, h / 2.0f))) {
        return false;
    }
    // The target lies just 1 unit beyond the spine. That sign is what makes Release carry the
    // sheet across instead of dropping it back; the 100 units upwards lift the corner on its way.
    StartFlip(Math::Point(-w, h / 2.0f), Math::Point(1.0f, h / 2.0f - 100.0f), kAutomatic, 1);
    return true;
}

bool FlipperView::TurnForward() {
    if (zoomer_) {
        return zoomer_->NextPage();
    }
    EndFlip();
    const float w = flipper_->GetWidth();
    const float h = flipper_->GetHeight();
    if (!flipper_->IsInRightStrip(Math::Point(w, h / 2.0f))) {
        return false;
    }
    StartFlip(Math::Point(w, h / 2.0f), Math::Point(-1.0f, h / 2.0f - 100.0f), kAutomatic, 1);
    return true;
}

bool FlipperView::TurnToPage(int32_t pageNumber) {
    if (zoomer_) {
        return zoomer_->GoToPage(pageNumber);
    }
    EndFlip();
    const float w = flipper_->GetWidth();
    const float h = flipper_->GetHeight();
    // Counted after EndFlip, since the count starts from the spread now open. Its sign gives the
    // direction and its size the spreads passed by one single sheet: in 7 pages, going from index
    // 5 to index 0 gives -3, a backward turn over 3 spreads. Zero means that the page is already
    // shown, and the answer is false.
    const int32_t spreads = flipper_->SpreadsTo(pageNumber - 1);
    if (spreads > 0 && flipper_->IsValidPage(pageNumber - 1) &&
        flipper_->IsInRightStrip(Math::Point(w, h / 2.0f))) {
        StartFlip(Math::Point(w, h / 2.0f), Math::Point(-1.0f, h / 2.0f - 100.0f), kAutomatic,
                  spreads);
    } else if (spreads < 0 && flipper_->IsValidPage(pageNumber - 1) &&
               flipper_->IsInLeftStrip(Math::Point(-w, h / 2.0f))) {
        StartFlip(Math::Point(-w, h / 2.0f), Math::Point(1.0f, h / 2.0f - 100.0f), kAutomatic,
                  -spreads);
    } else {
        return false;
    }
    return true;
}

// Ends the running turn first, so there is one turning sheet and one timer at a time. The target
// is constrained to the reach of the sheet, as a page fixed at the spine cannot follow the pointer
// everywhere.
void FlipperView::StartFlip(const Math::Point& corner, const Math::Point& target, int32_t mode,
                            int32_t spreads) {
    EndFlip();
    flipper_->BeginTurn(corner, spreads);
    target_ = flipper_->Constrain(target);
    mode_ = mode;
    // A peel or a hint leaves this false; OnMouseDown sets it later if the user takes hold of the
    // sheet. It then stays set through the settling, so IsTurningPage holds until the sheet lies
    // flat.
    carried_ = mode == kDrag || mode == kAutomatic;
    UpdateButtons();
    if (!timer_) {
        timer_ = std::make_unique<Timer>(*this, nullptr);
        timer_->Start(kTickMilliseconds);
    }
}

// Safe to call in every mode, as idle returns at once. EndTurn completes the turn if the current
// point has crossed the spine and undoes it otherwise.
void FlipperView::EndFlip() {
    if (mode_ == kIdle) {
        return;
    }
    flipper_->EndTurn();
    // The mode is idle and the commit flag is back to its default before Commit runs: the page
    // getters then answer from the flat spread, and a listener that starts another turn finds no
    // old state.
    mode_ = kIdle;
    carried_ = false;
    const bool commit = commit_;
    timer_.reset();
    commit_ = true;
    if (commit) {
        Commit();
    } else {
        view_.Invalidate();
    }
    UpdateButtons();
    if (listener_.turnEnded) {
        listener_.turnEnded();
    }
}

// Lets go of the sheet without ending the turn; the timer then brings it down and calls EndFlip.
// The side is judged by the target, not by the sheet, which lags behind: grabbed at (816, 528)
// with the target at (-100, 400), the sheet falls to (-816, 528), but with the target at (100,
// 400) it returns to (816, 528).
void FlipperView::Release() {
    if (mode_ == kIdle || mode_ == kSettle) {
        return;
    }
    mode_ = kSettle;
    const Math::Point& grabbed = flipper_->GetGrabbedCorner();
    if (grabbed.x != 0.0f) {
        const bool across =
            (grabbed.x < 0.0f && target_.x > 0.0f) || (grabbed.x > 0.0f && target_.x < 0.0f);
        // The sheet falls flat on the side where the pointer was last.
        target_ = Math::Point(across ? -grabbed.x : grabbed.x, grabbed.y);
    }
}

// Must be called with the mode idle. Otherwise the EndFlip inside StartFlip would use up the
// cleared commit flag and set it again, and the hint would commit a page when it ends.
void FlipperView::StartHint() {
    commit_ = false;
    ticks_ = 0;
    const float w = flipper_->GetWidth();
    const float h = flipper_->GetHeight();
    // The target is a tenth of the page width in and up from the bottom right corner. It stays on
    // the right side, so Release drops the corner back and no page turns.
    StartFlip(Math::Point(w, h / 2.0f), Math::Point(w - 0.1f * w, h / 2.0f - 0.1f * w), kHint, 1);
}

void FlipperView::UpdateButtons() {
    const float w = flipper_->GetWidth();
    const float h = flipper_->GetHeight();
    const bool shown = mode_ == kIdle || mode_ == kPeel || mode_ == kHint;
    const int32_t count = view_.GetPageCount();
    auto exists = [count](int32_t index) { return index >= 0 && index < count; };
    const int32_t left = flipper_->GetLeftPage();
    const int32_t right = flipper_->GetRightPage();
    const bool turning = flipper_->GetDirection() != 0;
    const Math::Point& grabbed = flipper_->GetGrabbedCorner();
    // During a peel the Flipper already answers with the page underneath, so the first test alone
    // could hide the button. In 3 pages, peeling page 1 makes the right page index 2, and index 3
    // does not exist; the grabbed corner on the right page keeps the forward button visible.
    back_.visible =
        shown &&
        ((exists(left) && exists(left - 1) && flipper_->IsInLeftStrip(Math::Point(-w, h / 2.0f))) ||
         (turning && flipper_->IsOnLeftPage(grabbed)));
    forward_.visible = shown && ((exists(right) && exists(right + 1) &&
                                  flipper_->IsInRightStrip(Math::Point(w, h / 2.0f))) ||
                                 (turning && flipper_->IsOnRightPage(grabbed)));
    // The fit is a percentage. In a client of 1600 x 1200 with pages of 816 x 1056 it is 89.41,
    // with the spread's origin at (72, 127.9): the back button goes to x 40, the forward button to
    // x 1531, and both to y 1042, 30 pixels above the bottom edge.
    const float scale = flipper_->GetFit() * 0.01f;
    const int32_t y = static_cast<int32_t>(flipper_->GetY0() + 2.0f * (scale * h / 2.0f) - 30.0f);
    back_.y = y;
    forward_.y = y;
    back_.x = static_cast<int32_t>(flipper_->GetX0() - 32.0f);
    forward_.x = static_cast<int32_t>(flipper_->GetX0() + 2.0f * w * scale);
}

void FlipperView::MoveBy(float factor) {
    const Math::Point& current = flipper_->GetCurrentPoint();
    flipper_->MoveTo(Math::Point(current.x + (target_.x - current.x) * factor,
                                 current.y + (target_.y - current.y) * factor));
}

void FlipperView::OnTimer(Timer&) {
    if (mode_ == kIdle) {
        return;
    }
    const Math::Point current = flipper_->GetCurrentPoint();
    const float distance = Distance(current, target_);
    switch (mode_) {
        case kDrag:
        case kPeel:
            // The sheet covers half of the remaining way per tick, so it trails the pointer
            // smoothly. Arriving does not end a drag or a peel; that takes a mouse event or
            // another command.
            if (distance > 1.0f) {
                MoveBy(0.5f);
            }
            break;
        case kHint:
            // Five ticks pass without movement; the sixth makes the first step.
            if (++ticks_ <= kHintPause) {
                break;
            }
            if (distance > 1.0f) {
                MoveBy(0.33f);
            } else {
                Release();
            }
            break;
        case kAutomatic:
            // From (816, 528) towards (-1, 428) the distance is about 823, so x goes to 518 and
            // then to 220; the third tick finds it within 300 of the spine and releases the sheet
            // to fall on the far side. With the target just past the spine, the step is shorter
            // than the distance and cannot overshoot.
            if (std::fabs(current.x) > kAutomaticStep && distance > 0.0f) {
                const float step = kAutomaticStep / distance;
                flipper_->MoveTo(Math::Point(current.x + (target_.x - current.x) * step,
                                             current.y + (target_.y - current.y) * step));
            } else {
                Release();
            }
            break;
        case kSettle:
            // A quarter of the distance is left after each tick: 800 becomes 200, 50, 12.5, 3.1
            // and 0.8, and the next tick ends the turn.
            if (distance > 1.0f) {
                MoveBy(0.75f);
            } else {
                EndFlip();
                // The hint repeats for as long as the first page is shown alone.
                if (flipper_->GetRightPage() == 0) {
                    StartHint();
                }
            }
            break;
        default:
            break;
    }
}

int32_t FlipperView::OnMouseDown(float x, float y) {
    if (zoomer_) {
        zoomer_->OnMouseDown(Math::Point(x, y));
        return kGrabbingHandCursor;
    }
    // The buttons are tried before the sheet. A press needs a button already hovered and only
    // marks it as pressed; the turn starts in OnMouseUp.
    for (FlipButton* button : {&back_, &forward_}) {
        if (button->state == 1) {
            button->state = 2;
            view_.Invalidate();
            return kPointingHandCursor;
        }
    }
    const Math::Point g = flipper_->ToSpread(Math::Point(x, y));
    const float w = flipper_->GetWidth();
    const float h = flipper_->GetHeight();
    switch (mode_) {
        case kIdle:
        case kHint: {
            if (!flipper_->IsInSpread(g)) {
                return kOpenHandCursor;
            }
            Math::Point corner;
            // In a strip the edge is grabbed at the pointer's own height, so the grabbed point
            // need not be a real corner of the page.
            if (flipper_->IsInLeftStrip(g)) {
                corner = Math::Point(-w, g.y);
            } else if (flipper_->IsInRightStrip(g)) {
                corner = Math::Point(w, g.y);
            } else {
                // The outer corner nearest to the point.
                corner = Math::Point(g.x > 0.0f ? w : -w, g.y > 0.0f ? h / 2.0f : -h / 2.0f);
            }
            StartFlip(corner, g, kDrag, 1);
            return kGrabbingHandCursor;
        }
        case kPeel:
            // The user takes hold of the peeled corner.
            mode_ = kDrag;
            carried_ = true;
            UpdateButtons();
            return kGrabbingHandCursor;
        case kSettle:
            // The user catches the falling sheet.
            mode_ = kDrag;
            carried_ = true;
            target_ = flipper_->Constrain(g);
            UpdateButtons();
            return kGrabbingHandCursor;
        // During a drag or an automatic turn a press changes nothing.
        default:
            return kOpenHandCursor;
    }
}

// The states are 0 at rest, 1 hovered and 2 pressed. A pressed button keeps its state both inside
// and outside its bounds, so OnMouseUp still finds it after the pointer has wandered off.
bool FlipperView::Hover(FlipButton& button, float x, float y) {
    if (button.Contains(x, y)) {
        const bool repaint = button.state != 1;
        if (button.state == 0) {
            button.state = 1;
        }
        return repaint;
    }
    if (button.state == 1) {
        button.state = 0;
        return true;
    }
    return false;
}

int32_t FlipperView::OnMouseMove(float x, float y) {
    if (zoomer_) {
        zoomer_->OnMouseMove(Math::Point(x, y));
        const Navigator* navigator = zoomer_->GetNavigator();
        return zoomer_->IsDragging() || (navigator != nullptr && navigator->IsDragging())
                   ? kGrabbingHandCursor
                   : kOpenHandCursor;
    }
    bool repaint = Hover(back_, x, y);
    // Hover stands before the || so that it runs for this button too; the other way round, a
    // change in the back button would leave the forward button's state stale.
    repaint = Hover(forward_, x, y) || repaint;
    if (repaint) {
        view_.Invalidate();
    }
    const Math::Point g = flipper_->ToSpread(Math::Point(x, y));
    const float w = flipper_->GetWidth();
    const float h = flipper_->GetHeight();
    const float s = 0.2f * w;
    const bool inLeft = flipper_->IsInLeftStrip(g);
    const bool inRight = flipper_->IsInRightStrip(g);
    switch (mode_) {
        case kIdle:
        case kHint:
            if (inRight || inLeft) {
                const float side = inRight ? w : -w;
                // The corner zones reach a fifth of the page width along the edge: with pages of
                // 816 x 1056, y beyond 364.8 peels the bottom corner and y below -364.8 the top
                // one. Between them the strip starts no peel.
                if (g.y > h / 2.0f - s) {
                    StartFlip(Math::Point(side, h / 2.0f), g, kPeel, 1);
                } else if (g.y < s - h / 2.0f) {
                    StartFlip(Math::Point(side, -h / 2.0f), g, kPeel, 1);
                }
            }
            break;
        case kDrag:
            target_ = flipper_->Constrain(g);
            return kGrabbingHandCursor;
        case kPeel:
            // The same zones bound the peel: on those pages it ends once x is within 652.8 of the
            // spine or y within 364.8 of the middle.
            if (!flipper_->IsInSpread(g) || (-0.8f * w < g.x && g.x < 0.8f * w) ||
                (s - h / 2.0f < g.y && g.y < h / 2.0f - s)) {
                // The pointer left the corner zones.
                Release();
                return kOpenHandCursor;
            }
            target_ = flipper_->Constrain(g);
            break;
        default:
            break;
    }
    return inLeft || inRight ? kPointingHandCursor : kOpenHandCursor;
}

int32_t FlipperView::OnMouseUp(float x, float y) {
    if (zoomer_) {
        zoomer_->OnMouseUp(Math::Point(x, y));
        return kOpenHandCursor;
    }
    // A pressed button turns on release, wherever the pointer is now.
    if (back_.state == 2) {
        back_.state = 1;
        TurnBack();
        return kOpenHandCursor;
    }
    if (forward_.state == 2) {
        forward_.state = 1;
        TurnForward();
        return kOpenHandCursor;
    }
    const Math::Point g = flipper_->ToSpread(Math::Point(x, y));
    if (mode_ == kDrag) {
        Release();
    }
    return flipper_->IsInLeftStrip(g) || flipper_->IsInRightStrip(g) ? kPointingHandCursor
                                                                     : kOpenHandCursor;
}

void FlipperView::Commit() {
    flipper_->CommitCurrentPage();
    // The page manager's layout may already answer with the reader's page and refuse the step;
    // the view's own page follows the reader either way.
    view_.SetCurrentPage(GetCurrentPage() + 1);
    view_.Relayout();
    view_.Invalidate();
    PagesChanged();
}

int32_t FlipperView::GetLeftPage() const {
    if (zoomer_) {
        return zoomer_->GetPage();
    }
    // While a sheet is peeled, curls or settles, the Flipper's own left page may be the one
    // underneath. With the current point over the left side, the sheet covers that cell and its
    // page is the answer: peeling back from indexes 3 and 4 still gives 3. A drag or an automatic
    // turn gives the Flipper's page.
    if ((mode_ == kPeel || mode_ == kHint || mode_ == kSettle) &&
        flipper_->IsOnLeftPage(flipper_->GetCurrentPoint())) {
        return flipper_->GetTurningLeftPage();
    }
    return flipper_->GetLeftPage();
}

int32_t FlipperView::GetRightPage() const {
    if (zoomer_) {
        return zoomer_->GetPage();
    }
    if ((mode_ == kPeel || mode_ == kHint || mode_ == kSettle) &&
        flipper_->IsOnRightPage(flipper_->GetCurrentPoint())) {
        return flipper_->GetTurningRightPage();
    }
    return flipper_->GetRightPage();
}

int32_t FlipperView::GetCurrentPage() const {
    // The left page stands for the spread; with page 1 alone the left cell is -1 and the right
    // page takes its place.
    const int32_t left = GetLeftPage();
    return left >= 0 ? left : GetRightPage();
}

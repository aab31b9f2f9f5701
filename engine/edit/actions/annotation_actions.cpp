/*
 * Undoable steps that change an annotation's rectangle, open state, deleted flag, colour, link
 * highlight or border style. The move and popup actions hold both the old and the new value and
 * set one or the other. The colour, highlight and border actions hold a single value and exchange
 * it with the annotation's current one, so the same step serves both directions. Moving and
 * deleting also mark the page as changed. Each action reports a start and an end location, taken
 * from the centre of a rectangle.
 */
#include "engine/edit/actions/annotation_actions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/document/model/action_locations.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/forms/annotation.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/render/colour/color.h"

namespace Core {

namespace {

// Reads the rectangle at the time of the call. Actions that leave the rectangle alone use it for
// both start and end, so the two agree.
ActionLocation CentreLocation(int32_t pageIndex, const Annotation& annotation) {
    return {pageIndex, RectangleCentre(annotation.GetRect())};
}

}  // namespace

// Must be built after the annotation has moved: the new rectangle is read from the annotation
// here, and the old one has to come from the caller.
CMove_Annotation_Action::CMove_Annotation_Action(bool forward, int32_t pageIndex,
                                                 const Math::Rectangle& oldRect,
                                                 Annotation& annotation)
    : RollableAction(forward, pageIndex),
      oldRect_(oldRect),
      newRect_(annotation.GetRect()),
      annotation_(annotation) {}

// Compares the bits of the four edges, with no tolerance: the smallest shift counts as a move, and
// so does 0.0 against -0.0.
bool CMove_Annotation_Action::Differ() const {
    const float before[4] = {oldRect_.left, oldRect_.bottom, oldRect_.right, oldRect_.top};
    const float after[4] = {newRect_.left, newRect_.bottom, newRect_.right, newRect_.top};
    return std::memcmp(before, after, sizeof(before)) != 0;
}

void CMove_Annotation_Action::SetRect(Document& document, const Math::Rectangle& rect) {
    // A move that ended where it began leaves both the annotation and the page's modified state
    // untouched.
    if (!Differ())
        return;
    // The rectangle is set whether or not the page is found; only the marking below depends on the
    // lookup.
    annotation_.SetRect(rect);
    // The next save writes the page again, also when the move being undone was saved already.
    if (Page* page = document.GetPageRepository().Find(pageIndex_)) {
        page->GetAnnotationsManager().SetChanged(true);
        page->SetModified(true);
    }
}

void CMove_Annotation_Action::Apply(Document& document) {
    SetRect(document, newRect_);
}

void CMove_Annotation_Action::Revert(Document& document) {
    SetRect(document, oldRect_);
}

// Both ends come from the stored rectangles, so they stay the same whether the move is applied or
// reverted.
ActionLocation CMove_Annotation_Action::GetStartLocation() const {
    return {pageIndex_, RectangleCentre(oldRect_)};
}

ActionLocation CMove_Annotation_Action::GetEndLocation() const {
    return {pageIndex_, RectangleCentre(newRect_)};
}

// Reads the new state from the popup, so the popup must already have been switched when the action
// is built.
COpen_Popup_Annotation_Action::COpen_Popup_Annotation_Action(bool forward, int32_t pageIndex,
                                                             bool oldOpen, PopupAnnotation& popup)
    : RollableAction(forward, pageIndex),
      oldOpen_(oldOpen),
      newOpen_(popup.IsOpen()),
      popup_(popup) {}

void COpen_Popup_Annotation_Action::Apply(Document&) {
    // When both states are equal, neither Apply nor Revert touches the popup.
    if (newOpen_ != oldOpen_)
        popup_.SetOpen(newOpen_);
}

void COpen_Popup_Annotation_Action::Revert(Document&) {
    if (newOpen_ != oldOpen_)
        popup_.SetOpen(oldOpen_);
}

ActionLocation COpen_Popup_Annotation_Action::GetStartLocation() const {
    return CentreLocation(pageIndex_, popup_);
}

ActionLocation COpen_Popup_Annotation_Action::GetEndLocation() const {
    return CentreLocation(pageIndex_, popup_);
}

CDelete_Annotation_Action::CDelete_Annotation_Action(bool forward, int32_t pageIndex,
                                                     Annotation& annotation,
                                                     std::function<void()> notify)
    : RollableAction(forward, pageIndex), annotation_(annotation), notify_(std::move(notify)) {}

// Deletion is a flag on an annotation that stays in existence, which lets the same function bring
// it back when given false.
void CDelete_Annotation_Action::SetDeleted(Document& document, bool deleted) {
    annotation_.SetDeleted(deleted);
    if (Page* page = document.GetPageRepository().Find(pageIndex_)) {
        page->GetAnnotationsManager().SetChanged(true);
        page->SetModified(true);
    }
    // Runs last, so the callback sees the new flag and the marked page. An empty std::function
    // would throw if called, hence the test.
    if (notify_)
        notify_();
}

ActionLocation CDelete_Annotation_Action::GetStartLocation() const {
    return CentreLocation(pageIndex_, annotation_);
}

ActionLocation CDelete_Annotation_Action::GetEndLocation() const {
    return CentreLocation(pageIndex_, annotation_);
}

ColorAnnotationAction::ColorAnnotationAction(int32_t pageIndex, uint32_t color,
                                             Annotation& annotation)
    : RollableAction(true, pageIndex), color_(color), annotation_(annotation) {}

// Exchanges the held colour, or its absence, with the annotation's. A second call puts the first
// state back.
void ColorAnnotationAction::Swap() {
    // Fetched before the change; the shared pointer keeps the old colour object alive until it is
    // converted below.
    const std::shared_ptr<Color> current = annotation_.GetColor();
    if (noColor_)
        annotation_.ClearColor();
    else
        annotation_.SetColor(static_cast<int32_t>(color_));
    // Absence needs its own flag, because a held value of 0 is also a valid colour, black.
    noColor_ = current == nullptr;
    if (current == nullptr) {
        color_ = 0;
        return;
    }
    // Packed RGB has red in bits 16 to 23; the held value has it in the lowest byte.
    const uint32_t rgb = current->ToRGB(0);
    // Swaps the red and blue bytes, keeps green in place and drops bits 24 to 31. For example,
    // 0xFF8040 gives 0xFF, 0x8000 and 0x400000, which combine to 0x4080FF, the form SetColor is
    // given on the next swap.
    color_ = ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}

ActionLocation ColorAnnotationAction::GetStartLocation() const {
    return CentreLocation(pageIndex_, annotation_);
}

ActionLocation ColorAnnotationAction::GetEndLocation() const {
    return CentreLocation(pageIndex_, annotation_);
}

HighlightLinkAnnotationAction::HighlightLinkAnnotationAction(int32_t pageIndex, int32_t mode,
                                                             LinkAnnotation& link)
    : RollableAction(true, pageIndex), mode_(mode), link_(link) {}

// With the link at 1 and 3 held, one call leaves the link at 3 and holds 1; the next call reverses
// that.
void HighlightLinkAnnotationAction::Swap() {
    const int32_t current = link_.GetHighlightMode();
    link_.SetHighlightMode(mode_);
    mode_ = current;
}

ActionLocation HighlightLinkAnnotationAction::GetStartLocation() const {
    return CentreLocation(pageIndex_, link_);
}

ActionLocation HighlightLinkAnnotationAction::GetEndLocation() const {
    return CentreLocation(pageIndex_, link_);
}

BorderStyleLinkAnnotationAction::BorderStyleLinkAnnotationAction(int32_t pageIndex,
                                                                 std::shared_ptr<BorderStyle> style,
                                                                 LinkAnnotation& link)
    : RollableAction(true, pageIndex), style_(std::move(style)), link_(link) {}

void BorderStyleLinkAnnotationAction::Swap() {
    // Must be read before the setter runs, or the old style would be lost. A null result is held
    // like any other and handed back on the next swap.
    std::shared_ptr<BorderStyle> current = link_.GetBorderStyle();
    link_.SetBorderStyle(std::move(style_));
    style_ = std::move(current);
}

ActionLocation BorderStyleLinkAnnotationAction::GetStartLocation() const {
    return CentreLocation(pageIndex_, link_);
}

ActionLocation BorderStyleLinkAnnotationAction::GetEndLocation() const {
    return CentreLocation(pageIndex_, link_);
}

}  // namespace Core

/*
 * Lets clicks reorder a page's widget list through a working copy, and turns the result into a
 * single undo step. Click starts a page by copying its order into initial_ and working_, then
 * moves annotations within working_ at nextPlace_. Commit compares the two lists and passes a
 * changed order to Record, which OrderByPosition also uses for its sorted list. Draw reads numbers
 * from the working copy for the page being edited and from the page itself otherwise, so
 * uncommitted clicks are already visible.
 */
#include "app/view/document_views/tab_order_tool.h"

#include <algorithm>
#include <utility>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/page_view.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/edit/actions/form_field_actions.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/widget_annotation.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/region.h"
#include "engine/render/graphics/surface.h"

namespace {

// Counts entries, not slots: a list of A, deleted B and C gives 2, although its size is 3.
size_t CountLive(const TabOrderTool::AnnotationList& order) {
    return static_cast<size_t>(
        std::count_if(order.begin(), order.end(), [](const std::shared_ptr<Core::Annotation>& a) {
            return a != nullptr && !a->IsDeleted();
        }));
}

// Decimal digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
std::u16string Decimal(int32_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

TabOrderTool::AnnotationList TabOrderTool::PageOrder(Core::Page& page) {
    const std::vector<std::shared_ptr<Core::WidgetAnnotation>>& widgets =
        page.GetAnnotationsManager().GetWidgets();
    return AnnotationList(widgets.begin(), widgets.end());
}

bool TabOrderTool::IsEligible(Core::Page& page, const Core::Annotation& annotation) {
    if (dynamic_cast<const Core::WidgetAnnotation*>(&annotation) == nullptr ||
        annotation.IsDeleted() || !annotation.IsVisible())
        return false;
    const AnnotationList order = PageOrder(page);
    // Matched by object identity, so a widget that is not in this page's own list is refused.
    const bool listed = std::any_of(order.begin(), order.end(), [&annotation](const auto& a) {
        return a.get() == &annotation;
    });
    return listed && CountLive(order) >= 2;
}

void TabOrderTool::Click(Core::Document& document,
                         const std::shared_ptr<Core::Annotation>& annotation, int32_t pageIndex) {
    Core::Page* page = document.GetPageRepository().Find(pageIndex);
    if (annotation == nullptr || page == nullptr || !IsEligible(*page, *annotation))
        return;
    // working_ is also empty after a Commit, which leaves page_ set; a further click on that page
    // then starts afresh from its current order.
    if (page_ != pageIndex || working_.empty()) {
        if (page_ != -1)
            Commit(document);
        Start(document, pageIndex);
    }
    const auto found = std::find(working_.begin(), working_.end(), annotation);
    if (found == working_.end())
        return;
    // Erasing before inserting keeps one entry per annotation and shifts later ones down. With ABC
    // and clicks on C, A, B, B the list becomes CAB, CAB, CAB, then BCA, because the third click
    // wraps nextPlace_ to 0.
    working_.erase(found);
    // nextPlace_ counts slots in the shortened list, deleted entries included; the bound keeps the
    // insert position no further than its end.
    const size_t place = std::min(static_cast<size_t>(nextPlace_), working_.size());
    working_.insert(working_.begin() + static_cast<std::ptrdiff_t>(place), annotation);
    ++nextPlace_;
    if (static_cast<size_t>(nextPlace_) >= working_.size())
        nextPlace_ = 0;
}

// Replaces any working order without recording it, which is why Click commits first. If the page
// is not found, both lists are empty.
void TabOrderTool::Start(Core::Document& document, int32_t pageIndex) {
    page_ = pageIndex;
    nextPlace_ = 0;
    Core::Page* page = document.GetPageRepository().Find(pageIndex);
    initial_ = page != nullptr ? PageOrder(*page) : AnnotationList();
    working_ = initial_;
}

bool TabOrderTool::Commit(Core::Document& document) {
    // The lists hold shared pointers, so this compares which annotations stand where, not their
    // contents; clicking the fields in their existing order records nothing.
    const bool changed = page_ != -1 && working_ != initial_;
    if (changed)
        Record(document, page_, std::move(working_), std::move(initial_));
    // After the moves the vectors' contents are unspecified, so they are cleared explicitly. page_
    // and nextPlace_ stay as they are; Reset clears those.
    working_.clear();
    initial_.clear();
    return changed;
}

void TabOrderTool::Reset() {
    working_.clear();
    initial_.clear();
    nextPlace_ = 0;
    page_ = -1;
}

TabOrderTool::AnnotationList TabOrderTool::SortByPosition(AnnotationList annotations) {
    std::stable_sort(
        annotations.begin(), annotations.end(),
        [](const std::shared_ptr<Core::Annotation>& a, const std::shared_ptr<Core::Annotation>& b) {
            const Math::Rectangle& ra = a->GetRect();
            const Math::Rectangle& rb = b->GetRect();
            // Corners may come in either order, so the greater y counts as the top: y values 500
            // and 524 give 524 whichever is stored first.
            const float topA = std::max(ra.top, ra.bottom);
            const float topB = std::max(rb.top, rb.bottom);
            // Tops are compared exactly, without tolerance: a field at 700.5 precedes one at 700
            // even if it lies further right.
            if (topA != topB)
                return topA > topB;
            return std::min(ra.left, ra.right) < std::min(rb.left, rb.right);
        });
    return annotations;
}

bool TabOrderTool::OrderByPosition(Core::Document& document, int32_t pageIndex) {
    Core::Page* page = document.GetPageRepository().GetLoadedPage(pageIndex);
    if (page == nullptr)
        return false;
    AnnotationList before = PageOrder(*page);
    AnnotationList after = SortByPosition(before);
    if (after == before)
        return false;
    Record(document, pageIndex, std::move(after), std::move(before));
    return true;
}

void TabOrderTool::Record(Core::Document& document, int32_t pageIndex, AnnotationList after,
                          AnnotationList before) {
    auto action = std::make_unique<Core::WidgetTabOrderAction>(std::move(after), std::move(before),
                                                               pageIndex);
    // Applied here before it joins the history, so the history receives an edit that has already
    // been carried out.
    action->Apply(document);
    document.GetUndoHistory().Add(std::move(action));
    if (Core::Page* page = document.GetPageRepository().Find(pageIndex)) {
        page->SetModified(true);
        page->GetAnnotationsManager().SetChanged(true);
    }
}

int32_t TabOrderTool::NumberOf(Core::Page& page, int32_t pageIndex,
                               const Core::Annotation& annotation) const {
    // own stays empty while this page has a working order, which makes the next line choose
    // working_. Keeping it as a local also keeps the list alive for the reference.
    const AnnotationList own =
        pageIndex == page_ && !working_.empty() ? AnnotationList() : PageOrder(page);
    const AnnotationList& order = own.empty() ? working_ : own;
    int32_t number = 1;
    for (const std::shared_ptr<Core::Annotation>& entry : order) {
        if (entry.get() == &annotation)
            return number;
        // Deleted entries do not advance the number: in deleted A, B, C, field B gets 1 and C gets
        // 2.
        if (entry != nullptr && !entry->IsDeleted())
            ++number;
    }
    return 0;
}

void TabOrderTool::Draw(Graphics::Surface& surface, BaseDocumentView& view) const {
    for (const std::shared_ptr<GUIAnnotation>& widget : widgets_.GetWidgets()) {
        const std::shared_ptr<Core::Annotation> annotation = widget->GetAnnotation();
        Core::Page* page = widget->GetPage();
        // DrawBox dereferences both the annotation and the page view, so widgets lacking either
        // must be skipped here.
        if (annotation == nullptr || page == nullptr || widget->GetPageView() == nullptr ||
            !IsEligible(*page, *annotation))
            continue;
        const int32_t number = NumberOf(*page, widget->GetPageIndex(), *annotation);
        if (number > 0)
            DrawBox(surface, view, *widget, Decimal(number));
    }
}

void TabOrderTool::DrawBox(Graphics::Surface& surface, BaseDocumentView& view,
                           const GUIAnnotation& widget, const std::u16string& text) const {
    const Math::Rectangle& rect = widget.GetAnnotation()->GetRect();
    // The midpoint is the same whichever corner order the rectangle uses. For x 72 to 272 and y
    // 700 to 724 the centre is (172, 712), and the box spans 157 to 187 by 702 to 722.
    const float centreX = (rect.left + rect.right) * 0.5f;
    const float centreY = (rect.top + rect.bottom) * 0.5f;
    // A PDF rectangle: its top is the greater y.
    const Math::Rectangle box(centreX - kBoxWidth / 2, centreY + kBoxHeight / 2,
                              centreX + kBoxWidth / 2, centreY - kBoxHeight / 2);
    // Paired with RestoreState at the end, so the transform and clip set for this box do not carry
    // over to the next one.
    surface.SaveState();
    surface.Transform() = view.GetPageViewMatrix(*widget.GetPageView());
    surface.ApplyTransform();
    Graphics::CairoPath clip(true);
    clip.AddRectangle(box.left, box.bottom, box.right, box.top);
    // Intersecting keeps the clip already on the surface, so the box cannot paint outside the area
    // the caller allowed.
    surface.SetClip(clip, Graphics::CombineMode::Intersect);
    surface.FillDrawRoundRectangle(box, kCornerRadius, surface.CreatePen(kBoxColour, 1.0f),
                                   surface.CreateBrush(kBoxColour), Math::Matrix());
    surface.SetFont(Localization::GetUIFontName(), kFontSize);
    // Measured only after SetFont, since the extent depends on the font; it centres the text in
    // the box, apart from a shift of 2 units to the left.
    const Math::Size extent = surface.MeasureText(text);
    // The text is drawn from its top left in a space whose y grows downwards.
    surface.Transform().Translate(box.left + (kBoxWidth - extent.width) / 2 - 2,
                                  box.top - (kBoxHeight - extent.height) / 2, true);
    surface.Transform().Flip(false, true, true);
    surface.ApplyTransform();
    surface.SetPen(surface.CreatePen(kTextColour, 1.0f));
    surface.SetBrush(surface.CreateBrush(kTextColour));
    surface.DrawText(text);
    surface.RestoreState();
}

/*
 * Shows a link of the page and edits it. Draw prefers the link's own appearance and falls back to
 * a border stroked with the pen of MakeBorderPen; DrawPressed adds the feedback while the link is
 * held down. The setters behind the property rows share one order: change the engine link, mark
 * the edit, then fire the signal, so that a listener reading the getter back sees the new value.
 * The engine link holds all edited values; nothing is cached here.
 */
#include "app/annotations/gui_link_annotation.h"

#include <algorithm>
#include <cmath>

#include "app/panes/properties/weak_owner_binding.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/page_view.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/border_style.h"
#include "engine/forms/link_annotation.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/pen.h"

namespace {

// Localization ids of the captions; kTypeText and kActionText each serve twice, the first as group
// and row caption, the second as row and dialog caption.
constexpr uint32_t kTypeText = 6837;
constexpr uint32_t kLinkText = 6887;
constexpr uint32_t kAppearanceText = 6820;
constexpr uint32_t kColorText = 6875;
constexpr uint32_t kHighlightStyleText = 6888;
constexpr uint32_t kBorderWidthText = 6801;
constexpr uint32_t kBorderStyleText = 6804;
constexpr uint32_t kLinkEventsText = 6889;
constexpr uint32_t kActionText = 6871;

constexpr int32_t kMaxBorderWidth = 3;

}  // namespace

GUILinkAnnotation::GUILinkAnnotation(std::shared_ptr<Core::LinkAnnotation> link, Core::Page* page,
                                     std::shared_ptr<PageView> pageView, BaseDocumentView* view)
    : GUIAnnotation(std::move(link)) {
    // Inherited members, so they are assigned here and cannot stand in the initializer list.
    page_ = page;
    pageView_ = std::move(pageView);
    view_ = view;
}

GUILinkAnnotation::~GUILinkAnnotation() {
    highlightChanged.disconnect_all_slots();
    borderWidthChanged.disconnect_all_slots();
    borderStyleChanged.disconnect_all_slots();
    actionChanged.disconnect_all_slots();
}

// The static cast holds because the constructor accepts nothing but a LinkAnnotation. A null
// annotation stays null, which the callers check.
std::shared_ptr<Core::LinkAnnotation> GUILinkAnnotation::GetLink() const {
    return std::static_pointer_cast<Core::LinkAnnotation>(annotation_);
}

void GUILinkAnnotation::SetPageView(std::shared_ptr<PageView> pageView) {
    if (pageView == nullptr || view_ == nullptr)
        return;
    // The index is tested against the page count before the lookup. When any test fails, the
    // former page and page view both stay, so the two never come from different records.
    Core::Document* document = view_->GetEngineDocument();
    const int32_t pageIndex = pageView->PageIndex();
    if (document == nullptr || pageIndex < 0 || pageIndex >= document->GetPageCount())
        return;
    // The page from the list, not loaded for it: links keep their records while their pages are
    // off screen, and asking for the page reloaded every page left behind at each layout.
    if (Core::Page* page = document->GetPageRepository().Find(pageIndex)) {
        page_ = page;
        pageView_ = std::move(pageView);
    }
}

// Builds the pen from the link's width, colour and style. Null means there is nothing to stroke,
// and Draw then stops; a link without colour still gets a pen, though a transparent one.
Graphics::PenPtr GUILinkAnnotation::MakeBorderPen(Graphics::Surface& surface) const {
    const std::shared_ptr<Core::LinkAnnotation> link = GetLink();
    if (link == nullptr)
        return nullptr;
    const float width = link->GetBorderWidth();
    if (width == 0.0f)
        return nullptr;
    // A link without colour draws a transparent border.
    const uint32_t argb = link->GetColor() != nullptr ? link->GetColor()->ToRGB(0) : 0u;
    Graphics::PenPtr pen = surface.CreatePen(argb, width);
    const std::shared_ptr<Core::BorderStyle>& style = link->GetBorderStyle();
    if (style != nullptr && style->GetStyle() == Core::BorderStyle::Dashed) {
        const std::vector<float>& dash = style->GetDashArray();
        if (dash.empty()) {
            pen->SetDashPattern({3.0f, 1.0f});
        } else {
            // An odd count is repeated once, as the dash arrays of PDF are.
            const size_t n = dash.size();
            std::vector<float> pattern(n % 2 == 0 ? n : 2 * n);
            for (size_t i = 0; i < pattern.size(); ++i)
                pattern[i] = dash[i % n];
            pen->SetDashPattern(pattern);
        }
    }
    return pen;
}

void GUILinkAnnotation::Draw(Graphics::Surface& surface) {
    // An appearance that was drawn replaces the border altogether.
    if (DrawAppearance(surface))
        return;
    const std::shared_ptr<Core::LinkAnnotation> link = GetLink();
    const Graphics::PenPtr pen = MakeBorderPen(surface);
    // MakeBorderPen copes with a null link by itself, so testing both results here is early
    // enough.
    if (link == nullptr || pen == nullptr)
        return;
    Math::Rectangle r = link->GetRect();
    // A stored rectangle may have its corners in any order; left, right and the lower edge are
    // taken from it below.
    r.Normalize();
    const Math::Matrix device = GetDeviceMatrix();
    const std::shared_ptr<Core::BorderStyle>& style = link->GetBorderStyle();
    const Math::Matrix identity;
    surface.SaveState();
    // The surface itself now carries the page-to-device matrix, so the calls below pass page
    // coordinates together with an identity matrix. SaveState and RestoreState enclose the change;
    // a return added between them would leave the matrix on the surface for whatever is drawn
    // next.
    surface.Transform() = device;
    surface.ApplyTransform();
    if (style != nullptr && style->GetStyle() == Core::BorderStyle::Underline) {
        // Page space grows upward, so the smaller y is the lower edge: with top 120 and bottom 100
        // the line runs at 100.
        const float bottom = std::min(r.top, r.bottom);
        surface.DrawLine(Math::Point(r.left, bottom), Math::Point(r.right, bottom), pen, identity);
    } else {
        // The surface's rectangles run down from their top; in page space that is the lower
        // edge, or the border would stand one height above the link.
        surface.DrawRectangle(Math::Rectangle(r.left, r.bottom, r.right, r.top), pen, identity);
    }
    surface.RestoreState();
}

// Feedback is made by inverting what is already on the surface, so it has to be drawn after the
// page content and the link.
void GUILinkAnnotation::DrawPressed(Graphics::Surface& surface) {
    const std::shared_ptr<Core::LinkAnnotation> link = GetLink();
    if (link == nullptr)
        return;
    // Screen orientation: top above bottom.
    const Math::Rectangle device = GetDeviceRect();
    // The corners are sorted because the outline case moves each side inward, which needs left
    // below right and top below bottom.
    const Math::Rectangle box(
        std::min(device.left, device.right), std::min(device.top, device.bottom),
        std::max(device.left, device.right), std::max(device.top, device.bottom));
    const Math::Matrix identity;
    surface.SaveState();
    // The box is in device coordinates already; a page matrix left on the surface would transform
    // it a second time.
    surface.Transform() = identity;
    surface.ApplyTransform();
    switch (link->GetHighlightMode()) {
        case Core::LinkAnnotation::kInvert:
        case Core::LinkAnnotation::kPush:
            surface.InvertRectangle(box, identity);
            break;
        case Core::LinkAnnotation::kOutline: {
            // Inverting the inner box a second time restores it, which leaves just the frame
            // inverted. For a box of 0, 0, 100, 20 and a border of 2.5, w is 2 and the inner box
            // is 2, 2, 98, 18, so the frame is 2 wide on each side.
            const auto w = static_cast<float>(std::trunc(link->GetBorderWidth()));
            surface.InvertRectangle(box, identity);
            const Math::Rectangle inner(box.left + w, box.top + w, box.right - w, box.bottom - w);
            surface.InvertRectangle(inner, identity);
            break;
        }
        default:
            break;
    }
    surface.RestoreState();
}

// Removal goes through the annotations manager of the page, so a page is required. True says that
// the removal was asked for; the manager reports nothing back here. The local shared pointer keeps
// the link alive during the call.
bool GUILinkAnnotation::Delete() {
    const std::shared_ptr<Core::LinkAnnotation> link = GetLink();
    if (link == nullptr || page_ == nullptr)
        return false;
    page_->GetAnnotationsManager().DeleteLink(link);
    return true;
}

std::u16string GUILinkAnnotation::GetTypeText() const {
    return Localization::LoadText(kLinkText);
}

EnumList GUILinkAnnotation::GetHighlightMode() const {
    EnumList list;
    // The choice numbers are the engine's mode numbers, since the setter stores the chosen value
    // unconverted; reordering the texts must not renumber them.
    list.choices = {{0, Localization::LoadText(6828)},
                    {1, Localization::LoadText(6829)},
                    {2, Localization::LoadText(6830)},
                    {3, Localization::LoadText(6824)}};
    const std::shared_ptr<Core::LinkAnnotation> link = GetLink();
    // Without a link, -1 matches none of the choices.
    list.value = link != nullptr ? link->GetHighlightMode() : -1;
    return list;
}

void GUILinkAnnotation::SetHighlightMode(const EnumList& mode) {
    const std::shared_ptr<Core::LinkAnnotation> link = GetLink();
    if (link == nullptr)
        return;
    link->SetHighlightMode(mode.value);
    MarkEdited(false);
    highlightChanged();
}

int32_t GUILinkAnnotation::GetBorderWidth() const {
    const std::shared_ptr<Core::LinkAnnotation> link = GetLink();
    // A width of 2.7 is shown as 2, while MakeBorderPen goes on using 2.7 until a new width is
    // set.
    return link != nullptr ? static_cast<int32_t>(std::trunc(link->GetBorderWidth())) : 0;
}

void GUILinkAnnotation::SetBorderWidth(int32_t width) {
    const std::shared_ptr<Core::LinkAnnotation> link = GetLink();
    if (link == nullptr)
        return;
    // Just the upper end is cut: 5 becomes 3, and 0 stays 0, for which MakeBorderPen returns no
    // pen.
    link->SetBorderWidth(static_cast<float>(std::min(width, kMaxBorderWidth)));
    MarkEdited(true);
    borderWidthChanged();
}

EnumList GUILinkAnnotation::GetBorderStyle() const {
    EnumList list;
    // These are the engine's style numbers, cast unchanged in both directions, hence the jump from
    // 1 to 4. A link with a style that is not listed still reports its own number.
    list.choices = {{0, Localization::LoadText(6821)},
                    {1, Localization::LoadText(6822)},
                    {4, Localization::LoadText(6825)}};
    const std::shared_ptr<Core::LinkAnnotation> link = GetLink();
    if (link == nullptr)
        return list;
    const std::shared_ptr<Core::BorderStyle>& style = link->GetBorderStyle();
    // A link without a border style counts as 0, the first choice.
    list.value = style != nullptr ? static_cast<int32_t>(style->GetStyle()) : 0;
    return list;
}

void GUILinkAnnotation::SetBorderStyle(const EnumList& choice) {
    const std::shared_ptr<Core::LinkAnnotation> link = GetLink();
    // A negative choice must stop here: the cast below is to an unsigned type and would turn -1
    // into 4294967295.
    if (link == nullptr || choice.value < 0)
        return;
    // This copies the pointer, not the style, so an existing style is changed in place and keeps
    // its other settings.
    std::shared_ptr<Core::BorderStyle> style = link->GetBorderStyle();
    if (style == nullptr)
        style = std::make_shared<Core::BorderStyle>(link->GetBorderWidth());
    style->SetStyle(static_cast<uint32_t>(choice.value));
    // PDF's default dash (3 on, 3 off), written out: readers draw an empty /D solid.
    if (style->GetStyle() == Core::BorderStyle::Dashed && style->GetDashArray().empty())
        style->SetDashArray({3.0f});
    // Set again, so that the link is marked changed and written with its /BS.
    link->SetBorderStyle(std::move(style));
    MarkEdited(true);
    borderStyleChanged();
}

EventDialog GUILinkAnnotation::GetAction() const {
    EventDialog dialog;
    dialog.caption = Localization::LoadText(kActionText);
    // The dialog works on the link's own action tree; without a link, its action keeps the
    // default.
    if (const std::shared_ptr<Core::LinkAnnotation> link = GetLink())
        dialog.action = link->GetActionTree();
    return dialog;
}

// Serves as the setter of the action row. The argument is ignored because the edits are already in
// the tree that GetAction handed out; what remains is to mark the link and tell the listeners.
void GUILinkAnnotation::NotifyActionChanged(const EventDialog&) {
    // The action list was edited in place: the link is written again at the next save.
    if (const std::shared_ptr<Core::LinkAnnotation> link = GetLink())
        link->SetModified(true);
    MarkEdited(false);
    actionChanged();
}

std::shared_ptr<Properties> GUILinkAnnotation::GetProperties() {
    auto properties = std::make_shared<Properties>();
    auto list = std::make_shared<PropertyList>(0);
    properties->AddList(list);
    // shared_from_this needs an object already owned by a shared pointer, so the properties cannot
    // be requested from the constructor.
    const WeakOwnerBinding<GUILinkAnnotation> owner(
        std::static_pointer_cast<GUILinkAnnotation>(shared_from_this()));
    // One predicate serves all the editable rows, so they lock and unlock together with the
    // annotation's read-only state.
    const BaseProperty::Predicate readOnly = owner.ReadOnly(&GUILinkAnnotation::IsPropertyReadOnly);

    auto type = std::make_shared<PropertyGroup>(Localization::LoadText(kTypeText));
    type->AddProperty(MakeReadOnlyProperty<std::u16string>(
        Localization::LoadText(kTypeText), owner.Getter(&GUILinkAnnotation::GetTypeText)));
    list->AddGroup(type);

    auto appearance = std::make_shared<PropertyGroup>(Localization::LoadText(kAppearanceText));
    // Colour is handled by the base class: the row listens to its general changed signal, whereas
    // the rows after it each have a signal of their own.
    appearance->AddProperty(CreateProperty<uint32_t>(
        Localization::LoadText(kColorText), owner.Signal(&GUIAnnotation::changed),
        owner.Getter(&GUIAnnotation::GetColor), owner.Setter<uint32_t>(&GUIAnnotation::SetColor),
        readOnly));
    appearance->AddProperty(CreateProperty<EnumList>(
        Localization::LoadText(kHighlightStyleText),
        owner.Signal(&GUILinkAnnotation::highlightChanged),
        owner.Getter(&GUILinkAnnotation::GetHighlightMode),
        owner.Setter<EnumList>(&GUILinkAnnotation::SetHighlightMode), readOnly));
    appearance->AddProperty(CreateProperty<int32_t>(
        Localization::LoadText(kBorderWidthText),
        owner.Signal(&GUILinkAnnotation::borderWidthChanged),
        owner.Getter(&GUILinkAnnotation::GetBorderWidth),
        owner.Setter<int32_t>(&GUILinkAnnotation::SetBorderWidth), readOnly));
    appearance->AddProperty(CreateProperty<EnumList>(
        Localization::LoadText(kBorderStyleText),
        owner.Signal(&GUILinkAnnotation::borderStyleChanged),
        owner.Getter(&GUILinkAnnotation::GetBorderStyle),
        owner.Setter<EnumList>(&GUILinkAnnotation::SetBorderStyle), readOnly));
    list->AddGroup(appearance);

    auto events = std::make_shared<PropertyGroup>(Localization::LoadText(kLinkEventsText));
    events->AddProperty(CreateProperty<EventDialog>(
        Localization::LoadText(kActionText), owner.Signal(&GUILinkAnnotation::actionChanged),
        owner.Getter(&GUILinkAnnotation::GetAction),
        owner.Setter<EventDialog>(&GUILinkAnnotation::NotifyActionChanged), readOnly));
    list->AddGroup(events);
    return properties;
}

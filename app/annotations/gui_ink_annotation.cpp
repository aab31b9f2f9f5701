/*
 * Puts a pencil drawing on the page and lets its colour, opacity and line width be edited. The
 * setters change the engine annotation and then hand the same value to the pencil of the view,
 * when that view is a DocumentView, so the next stroke looks like the last edited one.
 * GetProperties extends the base class's rows, binding Line Width to the getter, setter and signal
 * here.
 */
#include "app/annotations/gui_ink_annotation.h"

#include <algorithm>
#include <cmath>

#include "app/panes/properties/weak_owner_binding.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/pencil.h"
#include "common/localization/localization.h"
#include "engine/forms/ink_annotation.h"

namespace {

// Localization ids. The first two also find the groups made by BuildProperties, so they must match
// the ids used there.
constexpr uint32_t kTypeText = 6837;
constexpr uint32_t kAppearanceText = 6820;
constexpr uint32_t kLineWidthText = 6882;
constexpr uint32_t kInkText = 6883;

}  // namespace

GUIInkAnnotation::GUIInkAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation,
                                   Core::Page* page, std::shared_ptr<PageView> pageView,
                                   BaseDocumentView* view)
    : GUIMarkupAnnotation(std::move(annotation), view) {
    page_ = page;
    pageView_ = std::move(pageView);
}

GUIInkAnnotation::~GUIInkAnnotation() {
    lineWidthChanged.disconnect_all_slots();
}

// Null when the markup annotation is of another kind; callers test for it.
std::shared_ptr<Core::InkAnnotation> GUIInkAnnotation::GetInkAnnotation() const {
    return std::dynamic_pointer_cast<Core::InkAnnotation>(annotation_);
}

void GUIInkAnnotation::Draw(Graphics::Surface& surface) {
    DrawAppearance(surface);
    DrawPopupCallout(surface);
}

void GUIInkAnnotation::RebuildAppearance() {
    if (const std::shared_ptr<Core::InkAnnotation> ink = GetInkAnnotation())
        ink->BuildAppearance();
}

void GUIInkAnnotation::SetColor(uint32_t color) {
    GUIMarkupAnnotation::SetColor(color);
    // After the base has stored the colour, so that the rebuilt appearance shows it.
    RebuildAppearance();
    if (auto* editing = dynamic_cast<DocumentView*>(view_))
        editing->GetPencil().SetColor(static_cast<int32_t>(color));
}

void GUIInkAnnotation::SetOpacity(int32_t percent) {
    GUIMarkupAnnotation::SetOpacity(percent);
    if (auto* editing = dynamic_cast<DocumentView*>(view_))
        editing->GetPencil().SetOpacity(percent);
}

int32_t GUIInkAnnotation::GetLineWidth() const {
    const std::shared_ptr<Core::InkAnnotation> ink = GetInkAnnotation();
    return ink != nullptr ? static_cast<int32_t>(std::trunc(ink->GetLineWidth())) : 0;
}

void GUIInkAnnotation::SetLineWidth(int32_t width) {
    const std::shared_ptr<Core::InkAnnotation> ink = GetInkAnnotation();
    if (ink == nullptr)
        return;
    // Annotation and pencil both get the capped value: 25 gives 10.0 to each.
    const auto value = static_cast<float>(std::min(width, kMaxLineWidth));
    ink->SetLineWidth(value);
    if (auto* editing = dynamic_cast<DocumentView*>(view_))
        editing->GetPencil().SetWidth(value);
    ApplyChange();
    // Last, so that a listener calling GetLineWidth reads the new width.
    lineWidthChanged();
}

std::u16string GUIInkAnnotation::GetTypeText() const {
    return Localization::LoadText(kInkText);
}

std::shared_ptr<Properties> GUIInkAnnotation::GetProperties() {
    std::shared_ptr<Properties> properties = BuildProperties();
    const WeakOwnerBinding<GUIInkAnnotation> owner(
        std::static_pointer_cast<GUIInkAnnotation>(shared_from_this()));
    // A group that is not found just leaves its row out.
    if (const std::shared_ptr<PropertyGroup> type = FindGroup(*properties, kTypeText))
        type->AddProperty(MakeReadOnlyProperty<std::u16string>(
            Localization::LoadText(kTypeText), owner.Getter(&GUIInkAnnotation::GetTypeText)));
    if (const std::shared_ptr<PropertyGroup> appearance = FindGroup(*properties, kAppearanceText))
        appearance->AddProperty(
            MakeProperty<int32_t>(Localization::LoadText(kLineWidthText),
                                  owner.Signal(&GUIInkAnnotation::lineWidthChanged),
                                  owner.Getter(&GUIInkAnnotation::GetLineWidth),
                                  owner.Setter<int32_t>(&GUIInkAnnotation::SetLineWidth)));
    return properties;
}

#include "app/annotations/gui_square_annotation.h"

#include <algorithm>
#include <cmath>

#include "app/commands/actions/action_registry.h"
#include "app/panes/properties/weak_owner_binding.h"
#include "common/localization/localization.h"
#include "engine/forms/border_style.h"
#include "engine/forms/square_annotation.h"
#include "engine/render/colour/color.h"

namespace {

constexpr uint32_t kTypeText = 6837;
constexpr uint32_t kAppearanceText = 6820;
constexpr uint32_t kFillInteriorText = 6894;
constexpr uint32_t kInteriorColorText = 6895;
constexpr uint32_t kBorderStyleText = 6896;
constexpr uint32_t kBorderWidthText = 6801;
constexpr int32_t kSaveCommand = 57603;

}  // namespace

GUISquareAnnotation::GUISquareAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation,
                                         Core::Page* page, std::shared_ptr<PageView> pageView,
                                         BaseDocumentView* view)
    : GUIMarkupAnnotation(std::move(annotation), view) {
    page_ = page;
    pageView_ = std::move(pageView);
    const std::shared_ptr<Core::SquareAnnotation> square = GetSquareAnnotation();
    fillInterior_ = square != nullptr && square->GetInteriorColor() != nullptr;
    // A shape the file gave no appearance is drawn from its entries, as readers do; that
    // alone does not make the annotation one to write again.
    if (square != nullptr && square->GetAppearance() == nullptr) {
        const bool modified = square->IsModified();
        square->UpdateAppearance();
        square->SetModified(modified);
    }
}

GUISquareAnnotation::~GUISquareAnnotation() {
    borderStyleChanged.disconnect_all_slots();
    borderWidthChanged.disconnect_all_slots();
    interiorColorChanged.disconnect_all_slots();
    fillInteriorChanged.disconnect_all_slots();
}

std::shared_ptr<Core::SquareAnnotation> GUISquareAnnotation::GetSquareAnnotation() const {
    return std::dynamic_pointer_cast<Core::SquareAnnotation>(annotation_);
}

void GUISquareAnnotation::Draw(Graphics::Surface& surface) {
    DrawAppearance(surface);
    DrawPopupCallout(surface);
}

std::u16string GUISquareAnnotation::GetTypeName() const {
    if (annotation_ == nullptr)
        return {};
    switch (annotation_->GetType()) {
        case Core::Annotation::kSquare:
            return u"Square";
        case Core::Annotation::kCircle:
            return u"Circle";
        default:
            return {};
    }
}

void GUISquareAnnotation::SetFillInterior(bool fill) {
    const std::shared_ptr<Core::SquareAnnotation> square = GetSquareAnnotation();
    if (square == nullptr)
        return;
    fillInterior_ = fill;
    square->SetInteriorColor(fill ? Core::Color::MakeRgb(0.0f, 0.0f, 1.0f) : nullptr);
    square->UpdateAppearance();
    ApplyChange();
    fillInteriorChanged();
    interiorColorChanged();
}

uint32_t GUISquareAnnotation::GetInteriorColor() const {
    const std::shared_ptr<Core::SquareAnnotation> square = GetSquareAnnotation();
    if (square == nullptr || square->GetInteriorColor() == nullptr)
        return 0;
    const uint32_t v = square->GetInteriorColor()->ToRGB(0);
    return ((v >> 16) & 0xFFu) | (v & 0xFF00u) | ((v & 0xFFu) << 16);
}

void GUISquareAnnotation::SetInteriorColor(uint32_t color) {
    const std::shared_ptr<Core::SquareAnnotation> square = GetSquareAnnotation();
    if (square == nullptr)
        return;
    square->SetInteriorColor(
        Core::Color::MakeRgb(static_cast<float>(color & 0xFFu) / 255.0f,
                             static_cast<float>((color >> 8) & 0xFFu) / 255.0f,
                             static_cast<float>((color >> 16) & 0xFFu) / 255.0f));
    ApplyChange();
    interiorColorChanged();
}

std::shared_ptr<Core::BorderStyle> GUISquareAnnotation::GetBorderStyle() const {
    const std::shared_ptr<Core::SquareAnnotation> square = GetSquareAnnotation();
    return square != nullptr ? square->GetBorderStyle() : nullptr;
}

void GUISquareAnnotation::SetBorderStyle(std::shared_ptr<Core::BorderStyle> style) {
    const std::shared_ptr<Core::SquareAnnotation> square = GetSquareAnnotation();
    if (square == nullptr || style == nullptr)
        return;
    if (const std::shared_ptr<Core::BorderStyle>& border = square->GetBorderStyle()) {
        if (border != style) {
            border->SetDashArray(style->GetDashArray());
            border->SetStyle(style->GetStyle());
        }
        // Set again so that the shape is marked changed and written with its /BS.
        square->SetBorderStyle(border);
    } else {
        square->SetBorderStyle(std::move(style));
    }
    square->UpdateAppearance();
    ApplyChange();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    borderStyleChanged();
}

int32_t GUISquareAnnotation::GetBorderWidth() const {
    const std::shared_ptr<Core::BorderStyle> style = GetBorderStyle();
    return style != nullptr ? static_cast<int32_t>(std::trunc(style->GetWidth())) : 1;
}

void GUISquareAnnotation::SetBorderWidth(int32_t width) {
    const std::shared_ptr<Core::SquareAnnotation> square = GetSquareAnnotation();
    if (square == nullptr)
        return;
    width = std::min(width, kMaxBorderWidth);
    std::shared_ptr<Core::BorderStyle> style = square->GetBorderStyle();
    if (style == nullptr)
        style = std::make_shared<Core::BorderStyle>();
    style->SetWidth(static_cast<float>(width));
    square->SetBorderStyle(std::move(style));
    square->UpdateAppearance();
    ApplyChange();
    borderWidthChanged();
}

POINT GUISquareAnnotation::GetCalloutAnchor(const POINT& a1, const POINT& a2, const POINT& q1,
                                            const POINT& q2) const {
    if (annotation_ == nullptr || annotation_->GetType() != Core::Annotation::kCircle)
        return GUIMarkupAnnotation::GetCalloutAnchor(a1, a2, q1, q2);
    const POINT centre{Middle(q1.x, q2.x), Middle(q1.y, q2.y)};
    const int32_t midX = Middle(a1.x, a2.x);
    const int32_t midY = Middle(a1.y, a2.y);
    // Only where the ellipse touches its box.
    const POINT candidates[] = {{a1.x, midY}, {a2.x, midY}, {midX, a1.y}, {midX, a2.y}};
    return Nearest(centre, candidates);
}

std::shared_ptr<Properties> GUISquareAnnotation::GetProperties() {
    std::shared_ptr<Properties> properties = BuildProperties();
    const WeakOwnerBinding<GUISquareAnnotation> owner(
        std::static_pointer_cast<GUISquareAnnotation>(shared_from_this()));
    if (const std::shared_ptr<PropertyGroup> type = FindGroup(*properties, kTypeText))
        type->AddProperty(MakeReadOnlyProperty<std::u16string>(
            Localization::LoadText(kTypeText), owner.Getter(&GUISquareAnnotation::GetTypeName)));
    if (const std::shared_ptr<PropertyGroup> appearance = FindGroup(*properties, kAppearanceText)) {
        appearance->AddProperty(
            MakeProperty<bool>(Localization::LoadText(kFillInteriorText),
                               owner.Signal(&GUISquareAnnotation::fillInteriorChanged),
                               owner.Getter(&GUISquareAnnotation::IsFillInterior),
                               owner.Setter<bool>(&GUISquareAnnotation::SetFillInterior)));
        appearance->AddProperty(MakeProperty<uint32_t>(
            Localization::LoadText(kInteriorColorText),
            owner.Signal(&GUISquareAnnotation::interiorColorChanged),
            owner.Getter(&GUISquareAnnotation::GetInteriorColor),
            owner.Setter<uint32_t>(&GUISquareAnnotation::SetInteriorColor),
            owner.ReadOnly(&GUISquareAnnotation::IsInteriorColorPropertyHidden)));
        appearance->AddProperty(MakeProperty<std::shared_ptr<Core::BorderStyle>>(
            Localization::LoadText(kBorderStyleText),
            owner.Signal(&GUISquareAnnotation::borderStyleChanged),
            owner.Getter(&GUISquareAnnotation::GetBorderStyle),
            owner.Setter<std::shared_ptr<Core::BorderStyle>>(
                &GUISquareAnnotation::SetBorderStyle)));
        appearance->AddProperty(
            MakeProperty<int32_t>(Localization::LoadText(kBorderWidthText),
                                  owner.Signal(&GUISquareAnnotation::borderWidthChanged),
                                  owner.Getter(&GUISquareAnnotation::GetBorderWidth),
                                  owner.Setter<int32_t>(&GUISquareAnnotation::SetBorderWidth)));
    }
    return properties;
}

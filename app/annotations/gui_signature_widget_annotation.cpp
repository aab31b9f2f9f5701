/*
 * Draws a signature widget with a status icon over its corner and answers questions about the
 * signing state behind it. That state is read from the engine field on each call, through
 * GetSignatureField, so no cached copy has to be refreshed after signing or validation. Status
 * feeds both the icon choice and the validity test, while EditMode joins the blank test to decide
 * whether the property rows are locked. BuildRevisionTitle stands apart and works from a field
 * alone.
 */
#include "app/annotations/gui_signature_widget_annotation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/view/document_views/base_document_view.h"
#include "app/view/document_views/edit_view.h"
#include "common/localization/localization.h"
#include "engine/base/geometry/matrix.h"
#include "engine/forms/signature_form_field.h"
#include "engine/forms/widget_annotation.h"
#include "engine/render/graphics/surface.h"

namespace {

constexpr int32_t kViewMode = 0;
constexpr int32_t kEditMode = 3;
constexpr uint32_t kRevisionText = 5956;
constexpr uint32_t kOfText = 42;

// Digits and a minus sign are ASCII, so widening char by char gives valid UTF-16.
std::u16string Decimal(int32_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

GUISignatureWidgetAnnotation::GUISignatureWidgetAnnotation(
    std::shared_ptr<Core::WidgetAnnotation> widget, Core::Page* page,
    std::shared_ptr<PageView> pageView, BaseDocumentView* view)
    : GUIWidgetAnnotation(std::move(widget), page, std::move(pageView), view) {
    statusIcons_.LoadResource(kStatusIcons, u"PNG");
}

GUISignatureWidgetAnnotation::~GUISignatureWidgetAnnotation() = default;

// The cast gives null both for a widget without a field and for a field of another kind, so
// callers need a single null test.
std::shared_ptr<Core::SignatureFormField> GUISignatureWidgetAnnotation::GetSignatureField() const {
    return std::dynamic_pointer_cast<Core::SignatureFormField>(GetFormField());
}

bool GUISignatureWidgetAnnotation::IsUnsigned() const {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    return field == nullptr || field->IsBlank();
}

// Tests for one status only, so true does not mean that a validation succeeded.
bool GUISignatureWidgetAnnotation::IsNotInvalid() const {
    return Status() != kNotValidStatus;
}

void GUISignatureWidgetAnnotation::ValidateSignature() {
    if (const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField())
        field->Validate();
}

bool GUISignatureWidgetAnnotation::SaveSignedRevision(const std::filesystem::path& path) const {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    return field != nullptr && field->SaveSignedRevision(path);
}

int32_t GUISignatureWidgetAnnotation::Status() const {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    return field == nullptr ? Core::SignatureFormField::kBlank : field->GetStatus();
}

// The cast also gives null for a null view, so a widget without a view counts as being in the View
// tool and its rows are locked.
int32_t GUISignatureWidgetAnnotation::EditMode() const {
    const auto* view = dynamic_cast<const EditView*>(GetDocumentView());
    return view == nullptr ? kViewMode : view->GetEditMode();
}

bool GUISignatureWidgetAnnotation::IsPropertyLocked() const {
    return !IsUnsigned() || EditMode() == kViewMode;
}

// The base class's own lock still counts: an unsigned field can be locked here by either
// condition.
bool GUISignatureWidgetAnnotation::IsBackgroundColorPropertyLocked() const {
    return IsPropertyLocked() || GUIWidgetAnnotation::IsBackgroundColorPropertyLocked();
}

int32_t GUISignatureWidgetAnnotation::GetStatusIcon() const {
    const std::shared_ptr<Core::WidgetAnnotation>& widget = GetWidget();
    // A widget that is not visible gets an icon in the Edit tool alone.
    if (widget == nullptr || (!widget->IsVisible() && EditMode() != kEditMode))
        return -1;
    const int32_t status = Status();
    // The range check keeps the result usable as an index into the strip, with kBlank as the last
    // one accepted.
    return status >= 0 && status <= Core::SignatureFormField::kBlank ? status : -1;
}

Math::Point GUISignatureWidgetAnnotation::GetStatusIconOrigin() const {
    // The box on the screen whatever the page's turn: its smallest x and y are its top left.
    const Math::Rectangle device = GetDeviceRect();
    // On a turned page left may exceed right: with left 300 and right 100 the icon starts at x
    // 100.
    return Math::Point(std::min(device.left, device.right), std::min(device.top, device.bottom));
}

void GUISignatureWidgetAnnotation::DrawWidget(Graphics::Surface& surface) {
    if (GetWidget() == nullptr)
        return;
    surface.SaveState();
    try {
        GUIWidgetAnnotation::DrawWidget(surface);
        const int32_t icon = GetStatusIcon();
        if (icon >= 0) {
            const Math::Point origin = GetStatusIconOrigin();
            // The transform is replaced, not multiplied, so the page's zoom and turn do not reach
            // the icon. Rounding puts it on whole pixels: 10.6 becomes 11.
            surface.Transform() = Math::Matrix::MatrixFromCoefficients(
                1.0f, 0.0f, 0.0f, 1.0f, std::round(origin.x), std::round(origin.y));
            surface.ApplyTransform();
            // Status 2 cuts the strip from x 64 to 96.
            statusIcons_.Draw(surface, wxRect(kIconSize * icon, 0, kIconSize, kIconSize));
        }
    } catch (...) {
        // The saved state must be restored on this path too, or the caller's surface would keep
        // the icon's transform.
        surface.RestoreState();
        throw;
    }
    surface.RestoreState();
}

std::u16string BuildRevisionTitle(const std::shared_ptr<Core::SignatureFormField>& field,
                                  const std::u16string& title) {
    if (field == nullptr || field->IsBlank() ||
        field->GetStatus() == Core::SignatureFormField::kNotValid)
        return title;
    int32_t revision = 0;
    int32_t count = 0;
    if (!field->GetRevision(revision, count))
        return title;
    // No space is added on either side of the kOfText string, so the spacing there is whatever
    // that text carries.
    return title + u" - " + Localization::LoadText(kRevisionText) + u" " + Decimal(revision) +
           Localization::LoadText(kOfText) + Decimal(count);
}

/*
 * Builds what a signature widget shows: the signer and date lines at the bottom of the box and the
 * icon in the room above them. UpdateAppearance drives the work and hands one box through the
 * steps. AddAppearanceText lays the lines out in it and, through MoveTextToBottom, raises its
 * bottom edge above them; AddFittedImage then scales the icon into what remains. The text step
 * therefore has to run before the icon step, or the two would overlap. The signature field
 * supplies the name and date, and without a digital ID there is no text and the icon gets the
 * whole box.
 */
#include "engine/forms/signature_widget_annotation.h"

#include <algorithm>
#include <cmath>

#include "common/strings/string_helpers.h"
#include "engine/document/defaults/startup_defaults.h"
#include "engine/forms/annotation_pictures.h"
#include "engine/forms/predefined_app_streams_man.h"
#include "engine/forms/signature_form_field.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/security/signatures/signature_certificate.h"

namespace Core {

namespace {

// The text size where the default appearance leaves it automatic.
constexpr float kAutomaticSize = 14.0f;
// The room between the text and the picture above it.
constexpr float kTextGap = 3.0f;

}  // namespace

SignatureWidgetAnnotation::SignatureWidgetAnnotation(Repository* repository, CPDF_Root* catalog)
    : WidgetAnnotation(repository, catalog) {}

// The pointer is kept, not owned, and UpdateAppearance goes through it whenever the widget has no
// icon, so the source must outlive the widget. A null source is allowed and means no logo.
SignatureWidgetAnnotation::SignatureWidgetAnnotation(Repository* repository, CPDF_Root* catalog,
                                                     const Math::Rectangle& rect,
                                                     PredefinedAppStreamsMan* logoSource)
    : WidgetAnnotation(repository, catalog), logoSource_(logoSource) {
    SetRect(rect);
}

SignatureWidgetAnnotation::~SignatureWidgetAnnotation() = default;

const uint8_t* SignatureWidgetAnnotation::GetLogoContent() {
    return SignatureLogo().stream;
}

size_t SignatureWidgetAnnotation::GetLogoSize() {
    return SignatureLogo().length;
}

Math::Rectangle SignatureWidgetAnnotation::GetLogoBoundingBox() {
    return GetStartupDefaults().embeddedObjectRectangle;
}

// Empty both when the widget has no field and when its field is of another kind, so callers test
// the result.
std::shared_ptr<SignatureFormField> SignatureWidgetAnnotation::GetSignatureField() const {
    return std::dynamic_pointer_cast<SignatureFormField>(GetFormField());
}

bool SignatureWidgetAnnotation::Load(const PDFObjectDictionary& dictionary,
                                     const PDFObjectReference* reference) {
    if (!WidgetAnnotation::Load(dictionary, reference))
        return false;
    // Blank is judged by the signature bytes and the byte range, not by the ID.
    if (const std::shared_ptr<SignatureFormField> field = GetSignatureField();
        field != nullptr && field->IsBlank())
        SetBorderWidth(0.0f);
    RefreshDefaultAppearance();
    return true;
}

std::u16string SignatureWidgetAnnotation::GetAppearanceText() const {
    const std::shared_ptr<SignatureFormField> field = GetSignatureField();
    if (field == nullptr || field->GetCertificate() == nullptr)
        return std::u16string();
    const std::string date = field->GetSigningTimeText();
    // The date is widened char by char, which is right only for ASCII; the field's date text is
    // digits and punctuation.
    return u"Signed by: " + field->GetCertificate()->GetName() + u"\rDate: " +
           std::u16string(date.begin(), date.end());
}

void SignatureWidgetAnnotation::UpdateAppearance() {
    // A widget made here takes the logo as its icon first; setting it rebuilds with it.
    if (GetIcon(0) == nullptr && logoSource_ != nullptr) {
        // If the source gives no seal, or its object is not a form, control falls through and the
        // appearance is built without an icon.
        if (const std::shared_ptr<RasterImage> logo = logoSource_->GetSignatureSeal()) {
            if (auto form = std::dynamic_pointer_cast<XObjectForm>(logo->GetXObject())) {
                SetIcon(0, std::move(form));
                return;
            }
        }
    }
    std::shared_ptr<RasterImage> element =
        CreateAppearanceForm(GetAppearances().GetNormal(std::string()));
    SetAppearance(element);
    // The cast is unchecked: it relies on CreateAppearanceForm giving an element whose object is a
    // form.
    auto& form = static_cast<XObjectForm&>(*element->GetXObject());
    Math::Rectangle box = GetRotatedBox();
    // Keeps text and icon one unit clear of the border: a border of 2 deflates the box by 3.
    box.Deflate(GetEffectiveBorderWidth() + 1.0f);
    AddAppearanceText(form, box);
    if (const std::shared_ptr<XObjectForm>& icon = GetIcon(0))
        AddFittedImage(form, box, icon);
    InvalidateAppearance();
    GetAppearances().SetNormal(std::string(), element);
}

// `box` is both input and result. With no text it comes back unchanged.
void SignatureWidgetAnnotation::AddAppearanceText(XObjectForm& form, Math::Rectangle& box) {
    const std::u16string text = GetAppearanceText();
    if (text.empty())
        return;
    if (!IsDefaultAppearanceResolved())
        ResolveDefaultAppearance(form.GetResources().get());
    TextState state = TextStateForBuilding();
    if (state.font.size == 0.0f)
        state.font.size = kAutomaticSize;
    auto object = std::make_unique<TextObject>(nullptr);
    auto run = std::make_unique<CPhrase>(object.get(), state, GetTextGraphics());
    // The edges may be stored either way round, so the lower one is taken with min. The run then
    // starts one font size below the upper edge: a box from 0 to 50 at size 14 gives 36.
    const float bottom = std::min(box.top, box.bottom);
    run->params.ctm =
        Math::Matrix::MatrixFromCoefficients(1.0f, 0.0f, 0.0f, 1.0f, std::min(box.left, box.right),
                                             std::abs(box.Height()) + bottom - state.font.size);
    object->Append(std::move(run));
    // The text ends its lines with carriage returns, which the layout does not break at.
    std::u16string lines = text;
    std::replace(lines.begin(), lines.end(), u'\r', u'\n');
    Init(object.get(), lines, box, true, 1);
    Layout();
    MoveTextToBottom(*object, box);
    ClipToInterior(*object);
    // The form takes ownership here, so every step that still needs `object` comes before this.
    form.GetContent()->Append(std::move(object));
}

void SignatureWidgetAnnotation::MoveTextToBottom(TextObject& text, Math::Rectangle& box) {
    const auto& runs = text.GetRuns();
    if (runs.empty())
        return;
    // Both boxes are measured before the runs move, which is why the shift is added to `top`
    // further down.
    const Math::Rectangle first = runs.front()->GetBoundingBox();
    const Math::Rectangle last = runs.back()->GetBoundingBox();
    const float top = std::max(first.top, first.bottom);
    const float low = std::min(last.top, last.bottom);
    const float bottom = std::min(box.top, box.bottom);
    // The lines as laid out from the top: the last one's bottom goes onto the box's bottom.
    const float shift = bottom - low;
    // One shift for all runs keeps the line spacing. In a box from 0 to 100 with lines between 70
    // and 100, the shift is -70, the lines end up between 0 and 30, and the box's bottom becomes
    // 33.
    for (const auto& run : runs)
        run->params.ctm.Translate(0.0f, shift, true);
    const float raised = top + shift + kTextGap;
    // The lower edge is whichever member holds the smaller value. Text taller than the box is
    // capped at the upper edge, which leaves a height of 0, and AddFittedImage then draws no icon.
    if (box.top >= box.bottom)
        box.bottom = std::min(raised, box.top);
    else
        box.top = std::min(raised, box.bottom);
}

void SignatureWidgetAnnotation::AddFittedImage(XObjectForm& form, const Math::Rectangle& box,
                                               const std::shared_ptr<XObjectForm>& image) {
    const Math::Rectangle bounds = image->GetBoundingBox();
    const float W = std::abs(box.Width());
    const float H = std::abs(box.Height());
    const float w = std::abs(bounds.Width());
    const float h = std::abs(bounds.Height());
    // An empty box or image has no scale and would divide by zero below, so nothing is appended.
    if (W <= 0.0f || H <= 0.0f || w <= 0.0f || h <= 0.0f)
        return;
    const float left = std::min(box.left, box.right);
    const float low = std::min(box.top, box.bottom);
    float s = 0.0f;
    float x = left;
    float y = low;
    // The side with the larger ratio of image to box sets the scale. A 230 by 230 image in a 100
    // by 50 box has ratios 2.3 and 4.6, so the height decides: s is 50/230, the drawn width is 50,
    // and x moves in by 25.
    if (w / W < h / H) {
        s = H / h;
        x = left + (W - w * s) * 0.5f;
    } else {
        s = W / w;
        y = low + (H - h * s) * 0.5f;
    }
    GraphicsParameters parameters;
    // Subtracting the scaled lower left corner of the bounds puts that corner on (x, y) even when
    // the image's box does not start at 0.
    parameters.ctm = Math::Matrix::MatrixFromCoefficients(
        s, 0.0f, 0.0f, s, x - std::min(bounds.left, bounds.right) * s,
        y - std::min(bounds.top, bounds.bottom) * s);
    form.GetContent()->Append(std::make_unique<RasterImage>(std::string(), image, parameters));
}

}  // namespace Core

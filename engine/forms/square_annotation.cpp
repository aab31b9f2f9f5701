/*
 * Handles square and circle annotations in one class, where the type decides both the Subtype that
 * is saved and the outline that is drawn. Load fills the border style, interior colour, border
 * effect and rect differences from the dictionary, and Save writes back those that are set. The
 * setters for the rectangle and the colours store the value, call Touch and then run
 * UpdateAppearance, which builds a new form from the current state. That order matters, because
 * the drawing reads its values back from the members and the base class.
 */
#include "engine/forms/square_annotation.h"

#include "engine/forms/border_effect.h"
#include "engine/forms/border_style.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// Distance of the control points as a fraction of the half-axis, 4/3 * (sqrt(2) - 1), with which
// one cubic curve closely follows a quarter of an ellipse.
constexpr float kEllipseControl = 0.5522848f;

void AddRectanglePath(VectorImage& path, const Math::Rectangle& r) {
    const float top = std::max(r.top, r.bottom);
    const float bottom = std::min(r.top, r.bottom);
    path.MoveTo(r.left, top);
    path.LineTo(r.right, top);
    path.LineTo(r.right, bottom);
    path.LineTo(r.left, bottom);
    path.LineTo(r.left, top);
    path.ClosePath();
}

// Four quarter curves, starting at the top and going round by the right. For a 100 by 100 box
// centred on (50, 50), ka is about 27.6, so the first curve runs from (50, 100) to (100, 50) with
// controls at (77.6, 100) and (100, 77.6).
void AddEllipsePath(VectorImage& path, const Math::Rectangle& r) {
    const Math::Point c = r.Center();
    const float a = r.Width() / 2;
    const float b = r.Height() / 2;
    const float ka = kEllipseControl * a;
    const float kb = kEllipseControl * b;
    path.MoveTo(c.x, c.y + b);
    path.CurveTo(c.x + ka, c.y + b, c.x + a, c.y + kb, c.x + a, c.y);
    path.CurveTo(c.x + a, c.y - kb, c.x + ka, c.y - b, c.x, c.y - b);
    path.CurveTo(c.x - ka, c.y - b, c.x - a, c.y - kb, c.x - a, c.y);
    path.CurveTo(c.x - a, c.y + kb, c.x - ka, c.y + b, c.x, c.y + b);
    path.ClosePath();
}

}  // namespace

Math::Rectangle GetDefaultShapeRect() {
    return Math::Rectangle::RectangleFromWidthHeight(100.0f, 100.0f);
}

SquareAnnotation::SquareAnnotation(Repository* repository)
    : MarkupAnnotation(repository, kSquare) {}

// The border members are set directly, not through the setters, so they start no rebuild here; a
// later SetRect draws the shape with them.
std::shared_ptr<SquareAnnotation> SquareAnnotation::CreateNew(Repository* repository) {
    auto square = std::make_shared<SquareAnnotation>(repository);
    square->borderEffect_ = BorderEffect::CreateDefault();
    square->borderStyle_ = std::make_shared<BorderStyle>();
    square->AssignColor(Color::MakeRgb(1.0f, 0.0f, 0.0f));
    square->SetSubject("Rectangle");
    return square;
}

void SquareAnnotation::MakeCircle() {
    SetType(kCircle);
    SetSubject("Rectangle");
}

// False when the base class refuses the dictionary or the Subtype is anything but the names Square
// and Circle. Without a Subtype the type stays as it was. Entries of the wrong kind further down
// are passed over and do not fail the load.
bool SquareAnnotation::Load(const PDFObjectDictionary& dictionary,
                            const PDFObjectReference* reference) {
    if (!MarkupAnnotation::Load(dictionary, reference))
        return false;
    PDFObjectResolver& file = GetRepository()->GetFile();
    if (const PDFObject* subtype = dictionary.GetObject("Subtype")) {
        const PDFObjectName* name = subtype->AsName(file);
        if (name == nullptr)
            return false;
        if (name->GetValue() == "Square")
            SetType(kSquare);
        else if (name->GetValue() == "Circle")
            SetType(kCircle);
        else
            return false;
    }
    // The older Border entry is consulted only when BS is absent. A BS that is not a dictionary
    // leaves the border style untouched.
    if (const PDFObject* bs = dictionary.GetObject("BS")) {
        if (const PDFObjectDictionary* style = bs->AsDictionary(file)) {
            borderStyle_ = std::make_shared<BorderStyle>();
            borderStyle_->Load(*style, file);
        }
    } else {
        SetBorderStyleFromBorder();
    }
    if (const PDFObject* ic = dictionary.GetObject("IC")) {
        if (ic->AsArray(file) != nullptr) {
            // The colour is parsed from a copy, so the const dictionary is not handed out for
            // change.
            std::unique_ptr<PDFObject> copy = ic->Clone();
            interiorColor_ = Color::FromPDFArray(copy.get(), file);
        }
    }
    if (const PDFObject* be = dictionary.GetObject("BE")) {
        if (const PDFObjectDictionary* effect = be->AsDictionary(file)) {
            auto loaded = std::make_shared<BorderEffect>();
            // The effect is read into a separate object and kept only if that succeeds, so a
            // failed read leaves the earlier one in place.
            if (loaded->Load(*effect, file))
                borderEffect_ = std::move(loaded);
        }
    }
    if (const PDFObject* rd = dictionary.GetObject("RD")) {
        if (const PDFObjectArray* array = rd->AsArray(file))
            rectDifferences_ = std::make_shared<Math::Rectangle>(array->GetRectangle(file));
    }
    return true;
}

std::unique_ptr<PDFObjectReference> SquareAnnotation::Save(PDFObjectArray* annots,
                                                           const PDFObjectReference* inReplyTo) {
    // The lambda captures by reference, including `inReplyTo`, so it is valid only while this call
    // runs. A null member leaves its key out of the dictionary.
    StoreMarkup(
        [&] {
            std::unique_ptr<PDFObjectDictionary> dictionary = BuildMarkupDictionary(inReplyTo);
            if (GetType() == kSquare || GetType() == kCircle)
                dictionary->SetObject("Subtype", std::make_unique<PDFObjectName>(
                                                     GetType() == kSquare ? "Square" : "Circle"));
            if (borderStyle_ != nullptr)
                dictionary->SetObject("BS", borderStyle_->ToDictionary());
            if (interiorColor_ != nullptr)
                dictionary->SetObject("IC", interiorColor_->ToPDFArray());
            if (borderEffect_ != nullptr)
                dictionary->SetObject("BE", borderEffect_->ToDictionary());
            if (rectDifferences_ != nullptr)
                dictionary->SetObject("RD", std::make_unique<PDFObjectArray>(*rectDifferences_));
            return dictionary;
        },
        annots);
    return nullptr;
}

void SquareAnnotation::CollectModelledKeys(std::vector<std::string_view>& keys) const {
    MarkupAnnotation::CollectModelledKeys(keys);
    // These are the keys Save writes itself besides Subtype; the list has to stay in step with it.
    keys.insert(keys.end(), {"BS", "IC", "BE", "RD"});
}

void SquareAnnotation::SetRect(const Math::Rectangle& rect) {
    MarkupAnnotation::SetRect(rect);
    Touch();
    UpdateAppearance();
}

void SquareAnnotation::SetColor(int32_t color) {
    MarkupAnnotation::SetColor(color);
    Touch();
    UpdateAppearance();
}

void SquareAnnotation::ClearColor() {
    MarkupAnnotation::ClearColor();
    Touch();
    UpdateAppearance();
}

// A null colour is allowed and means no fill: the shape is then only stroked.
void SquareAnnotation::SetInteriorColor(std::shared_ptr<Color> color) {
    interiorColor_ = std::move(color);
    Touch();
    UpdateAppearance();
}

void SquareAnnotation::SetBorderStyle(std::shared_ptr<BorderStyle> style) {
    borderStyle_ = std::move(style);
    Change();
}

// Leaves borderStyle_ non-null on either path. A border of width 2 with a dash of [3] becomes a
// Dashed style of width 2; an empty dash gives Solid. With no border to convert, a default style
// is used.
void SquareAnnotation::SetBorderStyleFromBorder() {
    const std::shared_ptr<AnnotationBorder>& border = GetBorder();
    if (borderStyle_ == nullptr && border != nullptr) {
        borderStyle_ = std::make_shared<BorderStyle>();
        borderStyle_->SetWidth(border->width);
        borderStyle_->SetDashArray(border->dash);
        borderStyle_->SetStyle(border->dash.empty() ? BorderStyle::Solid : BorderStyle::Dashed);
    } else {
        borderStyle_ = std::make_shared<BorderStyle>();
    }
}

void SquareAnnotation::UpdateAppearance() {
    float width = 1.0f;
    GraphicsParameters parameters;
    // Without a colour the border is drawn in the default black.
    if (GetColor() != nullptr)
        parameters.strokeColor = GetColor();
    // With no border style the line is 1 wide and solid. The dash array is used only for the
    // Dashed style, so one stored with another style has no effect.
    if (borderStyle_ != nullptr) {
        width = borderStyle_->GetWidth();
        if (borderStyle_->GetStyle() == BorderStyle::Dashed)
            parameters.dashArray = borderStyle_->GetDashArray();
    }
    // The red fallback does not show in the shape, since without an interior colour the path's
    // operation below is Stroke.
    parameters.fillColor =
        interiorColor_ != nullptr ? interiorColor_ : Color::MakeRgb(1.0f, 0.0f, 0.0f);
    parameters.lineWidth = width;
    Math::Rectangle r = GetRect();
    // A stroke lies half on each side of its path, so the path moves in by half the width: a width
    // of 4 moves it in by 2, and the line's outer edge falls on the rectangle instead of being cut
    // off by the form's bbox.
    r.Deflate(width * 0.5f);
    auto path = std::make_unique<VectorImage>(parameters);
    path->SetPaintOperation(interiorColor_ != nullptr ? VectorImage::FillStroke
                                                      : VectorImage::Stroke);
    // Any type other than kSquare gets the ellipse.
    if (GetType() == kSquare)
        AddRectanglePath(*path, r);
    else
        AddEllipsePath(*path, r);
    auto form = std::make_shared<XObjectForm>();
    // The path uses the same coordinates as the annotation's rectangle, so that rectangle serves
    // as the bbox without a shift to 0.
    form->bbox = GetRect();
    form->SetResources(std::make_shared<PageResources>(GetRepository()));
    auto content = std::make_shared<PageElementSequence>();
    content->Insert(std::move(path), 0);
    form->SetContent(std::move(content));
    auto element = std::make_shared<RasterImage>(std::string(), std::move(form), parameters);
    // The same element serves as current appearance and as the normal one under the empty state
    // name. It is shared here first, because the next line moves it away.
    SetAppearance(element);
    GetAppearances().SetNormal(std::string(), std::move(element));
    SetModified(true);
}

}  // namespace Core

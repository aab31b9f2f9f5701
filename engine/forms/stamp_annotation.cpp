/*
 * Builds and stores the rubber stamp in its three kinds and makes the picture each one shows.
 * Every picture goes through Install, which sets it both as the current appearance and as the
 * normal entry of the appearance set. Standard stamps take their element from the predefined
 * appearances by index, custom ones wrap a given form, and dynamic ones are composed from a frame
 * form and a text form. The colour is kept by the markup base and mirrored into graphics_ by
 * FollowColor, so a colour change has to pass through SetColor to reach the dynamic text.
 */
#include "engine/forms/stamp_annotation.h"

#include <algorithm>

#include "engine/forms/annotation_pictures.h"
#include "engine/forms/predefined_app_streams_man.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// Windows colour values 0x00BBGGRR of the families.
constexpr int32_t kGreen = 112 | (159 << 8) | (131 << 16);
// Red sits in the low byte: red 108, green 140, blue 199 gives 0x00C78C6C.
constexpr int32_t kBlue = 108 | (140 << 8) | (199 << 16);
constexpr int32_t kOrangeRed = 255 | (126 << 8) | (0 << 16);

// Any index without a case of its own, including one out of range, gets blue, so the lookup cannot
// fail.
int32_t StandardColor(int32_t index) {
    switch (index) {
        case 0:
        case 14:
            return kGreen;
        case 2:
        case 4:
        case 11:
        case 17:
            return kOrangeRed;
        default:
            return kBlue;
    }
}

// Each call makes fresh resources and a fresh content sequence, so elements appended to one form
// do not show up in another.
std::shared_ptr<XObjectForm> EmptyForm(const Math::Rectangle& box, Repository* repository) {
    auto form = std::make_shared<XObjectForm>();
    form->bbox = box;
    form->SetResources(std::make_shared<PageResources>(repository));
    form->SetContent(std::make_shared<PageElementSequence>());
    return form;
}

}  // namespace

const StandardStampNames& BuildStandardStampNames() {
    return FillStampNameMaps();
}

Math::Rectangle StampRectAt(const Math::Point& point, int32_t index) {
    return StampRectOfSize(point, GetStampDefaultRectangle(index));
}

// Only the width and height of size count, not its position. Page y grows upwards, so the height
// is subtracted: a 300 x 100 size at (50, 700) reaches right to 350 and down to 600.
Math::Rectangle StampRectOfSize(const Math::Point& point, const Math::Rectangle& size) {
    return Math::Rectangle(point.x, point.y, point.x + size.Width(), point.y - size.Height());
}

// Size 0 stands for automatic and is turned into a real size only while the text is laid out.
// Without a repository no default font is set.
StampAnnotation::StampAnnotation(Repository* repository, PredefinedAppStreamsMan* predefined)
    : MarkupAnnotation(repository, kStamp), predefined_(predefined) {
    BuildStandardStampNames();
    if (repository != nullptr)
        textState_.font = CCore_Font(repository->GetDefaultFont(), "F1");
    textState_.font.size = 0.0f;
    FollowColor();
}

// Must run after each colour change, because the dynamic text is drawn with graphics_ and not with
// the annotation colour itself.
void StampAnnotation::FollowColor() {
    graphics_.fillColor = GetColor();
    graphics_.strokeColor = GetColor();
}

// The markup base loads first, since the choice of a built-in picture below depends on whether it
// found an appearance. A Subtype that is missing or is not a name does not stop the load.
bool StampAnnotation::Load(const PDFObjectDictionary& dictionary,
                           const PDFObjectReference* reference) {
    if (!MarkupAnnotation::Load(dictionary, reference))
        return false;
    PDFObjectResolver& file = GetRepository()->GetFile();
    if (const PDFObject* subtype = dictionary.GetObject("Subtype")) {
        if (const PDFObjectName* name = subtype->AsName(file)) {
            if (name->GetValue() != "Stamp")
                return false;
        }
    }
    if (const PDFObject* value = dictionary.GetObject("Name")) {
        if (PDFObjectName::ClassOf(*value)) {
            const StandardStampNames& names = BuildStandardStampNames();
            const auto found =
                names.indexOfName.find(static_cast<const PDFObjectName*>(value)->GetValue());
            if (found != names.indexOfName.end()) {
                standardIndex_ = found->second;
                kind_ = kStandard;
                // An appearance given by the file wins over the built-in picture.
                if (GetAppearance() == nullptr)
                    ApplyStandardAppearance();
            } else {
                // A name outside the standard table makes the stamp custom, so a later save writes
                // /Custom.
                standardIndex_ = 0;
                kind_ = kCustom;
            }
        }
    }
    // Brings the text colours in line with the colour as it stands after the markup load.
    FollowColor();
    return true;
}

// The lambda hands the finished dictionary to StoreMarkup, which takes care of storing it; the
// returned reference is always null.
std::unique_ptr<PDFObjectReference> StampAnnotation::Save(PDFObjectArray* annots,
                                                          const PDFObjectReference* inReplyTo) {
    StoreMarkup(
        [&] {
            std::unique_ptr<PDFObjectDictionary> dictionary = BuildMarkupDictionary(inReplyTo);
            dictionary->SetObject("Subtype", std::make_unique<PDFObjectName>("Stamp"));
            if (kind_ == kStandard) {
                const StandardStampNames& names = BuildStandardStampNames();
                // A standard index that has no name in the table leaves Name out.
                if (const auto found = names.nameOfIndex.find(standardIndex_);
                    found != names.nameOfIndex.end())
                    dictionary->SetObject("Name", std::make_unique<PDFObjectName>(found->second));
            } else if (kind_ == kCustom || kind_ == kDynamic) {
                dictionary->SetObject("Name", std::make_unique<PDFObjectName>("Custom"));
            }
            return dictionary;
        },
        annots);
    return nullptr;
}

// The base is called first because FollowColor reads the colour back from it. Only a dynamic stamp
// is redrawn, as its frame and text are built with the colour; the other kinds keep their picture.
void StampAnnotation::SetColor(int32_t color) {
    MarkupAnnotation::SetColor(color);
    FollowColor();
    if (kind_ == kDynamic)
        RebuildDynamicAppearance();
}

// The kind and index are set before the helpers that read them. SetStandardColor ends in SetColor,
// which would compose a dynamic picture if kind_ were still kDynamic.
void StampAnnotation::SelectStandardStamp(int32_t index) {
    kind_ = kStandard;
    standardIndex_ = index;
    SetStandardColor();
    SetSubjectFromName();
    ApplyStandardAppearance();
    Change();
}

void StampAnnotation::SetStandardColor() {
    SetColor(StandardColor(standardIndex_));
}

void StampAnnotation::SetSubjectFromName() {
    const StandardStampNames& names = BuildStandardStampNames();
    if (const auto found = names.nameOfIndex.find(standardIndex_); found != names.nameOfIndex.end())
        SetSubject(found->second);
}

// The kind changes first so that SetColor does not rebuild a dynamic picture. Blue is only a
// fallback, and a colour already set is kept.
void StampAnnotation::SetCustomAppearance(std::shared_ptr<XObjectForm> form) {
    kind_ = kCustom;
    if (GetColor() == nullptr)
        SetColor(kBlue);
    ShowForm(std::move(form));
    Change();
}

// When the colour is missing, SetColor already rebuilds the picture, because kind_ is kDynamic by
// then; the explicit rebuild serves the case where a colour was there before.
void StampAnnotation::MakeDynamic() {
    kind_ = kDynamic;
    if (GetColor() == nullptr)
        SetColor(kBlue);
    RebuildDynamicAppearance();
    Change();
}

void StampAnnotation::SetText(std::u16string text) {
    text_ = std::move(text);
    RebuildDynamicAppearance();
    SetModified(true);
}

// Compares the pointers, so setting the same font resource again neither rebuilds nor marks the
// stamp modified.
void StampAnnotation::SetFont(std::shared_ptr<FontResource> font) {
    if (font == textState_.font.font)
        return;
    textState_.font.font = std::move(font);
    RebuildDynamicAppearance();
    SetModified(true);
}

// Passing 0 goes back to automatic size.
void StampAnnotation::SetFontSize(float size) {
    if (size == textState_.font.size)
        return;
    textState_.font.size = size;
    RebuildDynamicAppearance();
    SetModified(true);
}

// Changes the kind alone; the picture, colour and subject stay as they are.
void StampAnnotation::SetKind(int32_t kind) {
    kind_ = kind;
    SetModified(true);
}

// The element is moved only in the second call. Moving it in the first would leave the normal
// appearance null.
void StampAnnotation::Install(std::shared_ptr<RasterImage> element) {
    SetAppearance(element);
    GetAppearances().SetNormal(std::string(), std::move(element));
    SetModified(true);
}

// Without predefined appearances a null element is installed, which takes the place of the present
// picture.
void StampAnnotation::ApplyStandardAppearance() {
    Install(predefined_ != nullptr ? OwnElementOf(predefined_->GetStampAppearance(standardIndex_))
                                   : nullptr);
}

void StampAnnotation::ShowForm(std::shared_ptr<XObjectForm> form) {
    Install(std::make_shared<RasterImage>(std::string(), std::move(form), GraphicsParameters()));
}

void StampAnnotation::RebuildDynamicAppearance() {
    Install(BuildDynamicAppearance());
}

// Draws a closed frame with rounded corners, stroked and not filled, so the inside stays
// transparent.
std::shared_ptr<XObjectForm> StampAnnotation::BuildDynamicBackground() {
    GraphicsParameters parameters;
    parameters.lineWidth = 10.0f;
    parameters.fillColor = GetColor();
    parameters.strokeColor = GetColor();
    Math::Rectangle box = DynamicStampBox;
    // Half the line width of 10, so the outer edge of the stroke meets the edge of the form's box
    // and is not clipped by it.
    box.Deflate(5.0f);
    const float l = box.left;
    // Taking the smaller and larger value makes the path independent of which edge the rectangle
    // calls top.
    const float d = std::min(box.bottom, box.top);
    const float r = box.right;
    const float t = std::max(box.bottom, box.top);
    // An eighth of the height: a frame 90 high gets corners of 11.25.
    const float radius = box.Height() * 0.125f;
    auto path = std::make_unique<VectorImage>(parameters);
    path->SetPaintOperation(VectorImage::Stroke);
    path->MoveTo(l, t - radius);
    // The first control point is the current point and the second is the square corner, which
    // bends the line round between the two sides.
    path->CurveTo(l, t - radius, l, t, l + radius, t);
    path->LineTo(r - radius, t);
    path->CurveTo(r - radius, t, r, t, r, t - radius);
    path->LineTo(r, d + radius);
    path->CurveTo(r, d + radius, r, d, r - radius, d);
    path->LineTo(l + radius, d);
    path->CurveTo(l + radius, d, l, d, l, d + radius);
    path->LineTo(l, t - radius);
    path->ClosePath();
    auto marked = std::make_unique<BMCElement>("Dynamic Background");
    marked->Append(std::move(path));
    std::shared_ptr<XObjectForm> form = EmptyForm(DynamicStampBox, GetRepository());
    form->GetContent()->Append(std::move(marked));
    return form;
}

// Fits the text into the form's box on one line, shrinking it when needed, and centres it. Empty
// text leaves the form without content.
void StampAnnotation::BuildDynamicText(XObjectForm& form) {
    if (text_.empty())
        return;
    const Math::Rectangle box = form.GetBBox();
    // Works on a copy, so the automatic size stays 0 in textState_ and is worked out anew at each
    // rebuild.
    TextState state = textState_;
    if (state.font.size == 0.0f)
        state.font.size = box.Height();
    auto text = std::make_unique<TextObject>(nullptr);
    auto run = std::make_unique<CPhrase>(text.get(), state, graphics_);
    for (size_t i = 0; i < text_.size(); ++i)
        run->InsertChar(i, text_[i]);
    // The widths must be current before the bounds are measured.
    run->RecalculateWidths();
    Math::Rectangle bounds = run->GetBounds();
    // The tighter direction decides: text 560 x 80 in a box 280 x 80 gives min(0.5, 1) = 0.5, so
    // it is scaled to 50 percent. The 0.0001 floor prevents a division by zero for text without
    // extent.
    const float scale = std::min(box.Width() / std::max(bounds.Width(), 0.0001f),
                                 box.Height() / std::max(bounds.Height(), 0.0001f));
    if (scale < 1.0f) {
        // Text that fits is never enlarged.
        run->params.ctm.ScalePercent(scale * 100.0f, true);
        // The centring below needs the size after scaling.
        bounds = run->GetBounds();
    }
    const Math::Matrix& m = run->params.ctm;
    const float left = std::min(box.left, box.right);
    const float bottom = std::min(box.bottom, box.top);
    // Keeps the scaling and replaces the offset. With a box 280 x 80 at (10, 10), bounds 200 x 60
    // whose lowest edge is -12, and f at 0, the offset is 10 + 40 = 50 across and 10 + 10 + 12 =
    // 32 up, which leaves 10 free below and above.
    run->params.ctm = Math::Matrix::MatrixFromCoefficients(
        m.a(), m.b(), m.c(), m.d(), left + (box.Width() - bounds.Width()) * 0.5f,
        bottom + (box.Height() - bounds.Height()) * 0.5f - std::min(bounds.bottom, bounds.top) +
            m.f());
    text->Append(std::move(run));
    form.GetContent()->Append(std::move(text));
}

// Only composes the picture and does not install it. The text gets a form of its own with a
// smaller box, drawn in by the full line width so that it stays clear of the frame.
std::shared_ptr<RasterImage> StampAnnotation::BuildDynamicAppearance() {
    std::shared_ptr<XObjectForm> background = BuildDynamicBackground();
    Math::Rectangle textBox = DynamicStampBox;
    textBox.Deflate(10.0f);
    std::shared_ptr<XObjectForm> text = EmptyForm(textBox, GetRepository());
    BuildDynamicText(*text);
    std::shared_ptr<XObjectForm> composite = EmptyForm(background->GetBBox(), GetRepository());
    // Appended before the text, so the text is painted over the frame.
    composite->GetContent()->Append(
        std::make_unique<RasterImage>(std::string(), background, GraphicsParameters()));
    composite->GetContent()->Append(
        std::make_unique<RasterImage>(std::string(), text, GraphicsParameters()));
    return std::make_shared<RasterImage>(std::string(), composite, GraphicsParameters());
}

}  // namespace Core

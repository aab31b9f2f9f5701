/*
 * Makes highlight annotations, reads text markups from a file and writes them back. A highlight
 * gets its rectangle, pop-up and colour in the constructor, which then turns its quadrilaterals
 * into a translucent appearance; a loaded markup takes its kind and QuadPoints in Load. Save works
 * from that same state: the kind decides whether anything is written and under which name, and
 * loaded QuadPoints go before those given at construction, which go before the single bounding
 * quadrilateral. The colour must be set before the appearance is built, because the bands are
 * painted with it.
 */
#include "engine/forms/text_markup_annotation.h"

#include <cmath>

#include "common/strings/string_helpers.h"
#include "engine/forms/popup_annotation.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// Indexed by Kind. Entry 0 stands for kNone and is null; Load starts its search at kHighlight and
// Save turns back kinds outside the range, so neither reads it.
constexpr const char* kKindNames[] = {nullptr, "Highlight", "Underline", "Squiggly", "StrikeOut"};

float Distance(const Math::Point& a, const Math::Point& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

Math::Point OffsetFromEdge(const Math::Point& a, const Math::Point& b, float d) {
    const float length = Distance(a, b);
    // Two equal points give no direction, and the division by length below would have a zero
    // divisor.
    if (length == 0.0f)
        return a;
    return Math::Point(a.x - d * (b.x - a.x) / length, a.y - d * (b.y - a.y) / length);
}

// The kind stays kNone until Load finds a Subtype it knows, so a markup that was never loaded is
// not saved.
TextMarkupAnnotation::TextMarkupAnnotation(Repository* repository)
    : MarkupAnnotation(repository, kTextMarkup),
      quadrilateral_(Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f)) {}

// The quadrilaterals are used for the appearance only and are not kept in quadPoints_. Save
// therefore writes one quadrilateral, that of the unwidened bounds.
TextMarkupAnnotation::TextMarkupAnnotation(const Math::Rectangle& bounds,
                                           const std::string& contents, const std::string& name,
                                           const std::string& author, int32_t color,
                                           const std::vector<Math::Tetragon>& quadrilaterals,
                                           Repository* repository)
    : MarkupAnnotation(repository, kTextMarkup), quadrilateral_(bounds), kind_(kHighlight) {
    Math::Rectangle rect = bounds;
    // The margin is a tenth of the first quadrilateral's edge from corner 0 to corner 1, the share
    // BuildHighlightAppearance uses for its control points. A run 20 high gives 2 on each side.
    if (!quadrilaterals.empty()) {
        // Room for the bulging ends of the bands.
        const float d =
            0.1f * Distance(quadrilaterals.front().corners[0], quadrilaterals.front().corners[1]);
        rect.left -= d;
        rect.right += d;
        rect.top += d;
        rect.bottom -= d;
    }
    Annotation::SetRect(rect);
    CreateDefaultPopup();
    SetContents(StringHelpers::ToWide(contents));
    SetName(name);
    SetModificationDate(PDFDate());
    SetAuthor(author);
    // Must come before BuildHighlightAppearance, which reads the colour back through GetColor.
    SetColor(color);
    BuildHighlightAppearance(rect, quadrilaterals);
}

// Unlike the selection constructor, this one keeps the quadrilaterals for Save, takes the
// rectangle without widening it and sets a creation date. The pop-up has to be made before its
// open state can be set.
TextMarkupAnnotation::TextMarkupAnnotation(const Math::Rectangle& rect, std::u16string contents,
                                           const std::string& title, int32_t color, bool popupOpen,
                                           const std::vector<Math::Tetragon>& quadrilaterals,
                                           Repository* repository)
    : MarkupAnnotation(repository, kTextMarkup),
      quadrilateral_(rect),
      quadPoints_(quadrilaterals),
      kind_(kHighlight) {
    Annotation::SetRect(rect);
    CreateDefaultPopup();
    GetPopup()->SetOpen(popupOpen);
    SetContents(std::move(contents));
    SetCreationDate(std::make_shared<PDFDate>());
    SetModificationDate(PDFDate());
    SetAuthor(title);
    SetColor(color);
    BuildHighlightAppearance(rect, quadrilaterals);
}

// Defined here, where PDFObjectArray is a complete type; the header only declares it, and the
// unique_ptr to it could not be destroyed there.
TextMarkupAnnotation::~TextMarkupAnnotation() = default;

bool TextMarkupAnnotation::Load(const PDFObjectDictionary& dictionary,
                                const PDFObjectReference* reference) {
    if (!MarkupAnnotation::Load(dictionary, reference))
        return false;
    PDFObjectResolver& file = GetRepository()->GetFile();
    if (const PDFObject* subtype = dictionary.GetObject("Subtype")) {
        if (const PDFObjectName* name = subtype->AsName(file)) {
            // A Subtype that matches none of the names leaves kind_ as it was, which is kNone for
            // a markup made for loading.
            for (int32_t kind = kHighlight; kind <= kStrikeOut; ++kind) {
                if (name->GetValue() == kKindNames[kind])
                    kind_ = kind;
            }
        }
    }
    if (const PDFObject* quads = dictionary.GetObject("QuadPoints")) {
        // The clone gives this object an array of its own, independent of the dictionary's
        // lifetime. The cast holds because the clone of an array is an array.
        if (const PDFObjectArray* array = quads->AsArray(file))
            loadedQuadPoints_.reset(static_cast<PDFObjectArray*>(array->Clone().release()));
    }
    return true;
}

// The result is null on both paths; the work is done by StoreMarkup, which gets the dictionary
// from the lambda.
std::unique_ptr<PDFObjectReference> TextMarkupAnnotation::Save(
    PDFObjectArray* annots, const PDFObjectReference* inReplyTo) {
    if (kind_ < kHighlight || kind_ > kStrikeOut)
        return nullptr;
    StoreMarkup(
        [&] {
            std::unique_ptr<PDFObjectDictionary> dictionary = BuildMarkupDictionary(inReplyTo);
            dictionary->SetObject("Subtype", std::make_unique<PDFObjectName>(kKindNames[kind_]));
            dictionary->SetObject("Subj", std::make_unique<PDFObjectLiteral>(kKindNames[kind_]));
            if (loadedQuadPoints_ != nullptr) {
                dictionary->SetObject("QuadPoints", *loadedQuadPoints_);
            } else {
                // Corners 0, 1, 3, 2: (left, bottom), (left, top), (right, bottom), (right, top).
                auto quads = std::make_unique<PDFObjectArray>();
                // Writes eight numbers per quadrilateral. A box from (10, 20) to (110, 32) becomes
                // 10 20 10 32 110 20 110 32.
                const auto add = [&quads](const Math::Tetragon& quadrilateral) {
                    for (int corner : {0, 1, 3, 2}) {
                        quads->Add(
                            std::make_unique<PDFObjectReal>(quadrilateral.corners[corner].x));
                        quads->Add(
                            std::make_unique<PDFObjectReal>(quadrilateral.corners[corner].y));
                    }
                };
                // Without quadrilaterals of its own the markup still writes one, so the array is
                // not left empty.
                if (quadPoints_.empty())
                    add(quadrilateral_);
                for (const Math::Tetragon& quadrilateral : quadPoints_)
                    add(quadrilateral);
                dictionary->SetObject("QuadPoints", std::move(quads));
            }
            return dictionary;
        },
        annots);
    return nullptr;
}

void TextMarkupAnnotation::BuildHighlightAppearance(
    const Math::Rectangle& rect, const std::vector<Math::Tetragon>& quadrilaterals) {
    if (quadrilaterals.empty())
        return;
    GraphicsParameters parameters;
    parameters.fillColor = GetColor();
    parameters.strokeColor = GetColor();
    parameters.fillAlpha = 0.35f;
    parameters.strokeAlpha = 0.35f;
    auto path = std::make_unique<VectorImage>(parameters);
    path->SetPaintOperation(VectorImage::Fill);
    // The lower left corner of the rectangle, whichever way round its sides are given. Subtracting
    // it moves the corners into the form's space, whose box starts at the origin.
    const float left = std::min(rect.left, rect.right);
    const float bottom = std::min(rect.bottom, rect.top);
    for (const Math::Tetragon& quadrilateral : quadrilaterals) {
        std::array<Math::Point, 4> t = quadrilateral.corners;
        for (Math::Point& corner : t) {
            corner.x -= left;
            corner.y -= bottom;
        }
        // The control points lie d outside the short edges, on the lines of the long ones. For a
        // band 100 by 20 with corner 0 at the origin, d is 2 and the points are (-2, 0), (-2, 20),
        // (102, 20) and (102, 0). Such a curve reaches three quarters of d, here 1.5, so it stays
        // within a margin of d.
        const float d = 0.1f * Distance(t[0], t[1]);
        const Math::Point c1 = OffsetFromEdge(t[0], t[3], d);
        const Math::Point c2 = OffsetFromEdge(t[1], t[2], d);
        const Math::Point c3 = OffsetFromEdge(t[2], t[1], d);
        const Math::Point c4 = OffsetFromEdge(t[3], t[0], d);
        path->MoveTo(t[0].x, t[0].y);
        path->CurveTo(c1.x, c1.y, c2.x, c2.y, t[1].x, t[1].y);
        path->LineTo(t[2].x, t[2].y);
        path->CurveTo(c3.x, c3.y, c4.x, c4.y, t[3].x, t[3].y);
        path->LineTo(t[0].x, t[0].y);
        path->ClosePath();
    }
    auto form = std::make_shared<XObjectForm>();
    form->bbox = Math::Rectangle(0.0f, rect.Height(), rect.Width(), 0.0f);
    form->SetResources(std::make_shared<PageResources>(GetRepository()));
    auto content = std::make_shared<PageElementSequence>();
    content->Append(std::move(path));
    form->SetContent(std::move(content));
    // The path already carries the 0.35. The element that places the form is opaque, so that the
    // translucency is not applied twice.
    parameters.fillAlpha = 1.0f;
    parameters.strokeAlpha = 1.0f;
    auto element = std::make_shared<RasterImage>(std::string(), std::move(form), parameters);
    // One element serves both as the current appearance and as the normal one of the empty state.
    // It is shared here first, because the next line moves it away.
    SetAppearance(element);
    GetAppearances().SetNormal(std::string(), std::move(element));
}

void TextMarkupAnnotation::CollectModelledKeys(std::vector<std::string_view>& keys) const {
    MarkupAnnotation::CollectModelledKeys(keys);
    keys.push_back("QuadPoints");
}

}  // namespace Core

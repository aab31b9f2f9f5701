/*
 * Reads, edits, draws and writes freehand strokes. Load or the second constructor fills the
 * strokes and the border style, and BuildAppearance turns them into a form positioned relative to
 * the annotation's rectangle. The picture is a snapshot of rectangle, colour, width, dash and
 * points, so SetRect and SetLineWidth rebuild it after their change. Save hands
 * MarkupAnnotation::StoreMarkup a function that writes the points back as flat coordinate arrays.
 */
#include "engine/forms/ink_annotation.h"

#include <algorithm>
#include <cstring>

#include "engine/forms/border_style.h"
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

InkAnnotation::InkAnnotation(Repository* repository) : MarkupAnnotation(repository, kInk) {}

// The order of the steps matters. The rectangle is fitted first because CreateDefaultPopup places
// the pop-up beside it, the colour comes after the pop-up so that MarkupAnnotation::SetColor
// reaches both, and BuildAppearance comes last because it reads the rectangle, the colour and the
// border style.
InkAnnotation::InkAnnotation(Repository* repository, std::vector<std::shared_ptr<Stroke>> strokes,
                             const std::string& author, int32_t color, float width, float opacity)
    : MarkupAnnotation(repository, kInk),
      borderStyle_(std::make_shared<BorderStyle>(width)),
      strokes_(std::move(strokes)) {
    FitRectToStrokes();
    CreateDefaultPopup();
    SetContents(std::u16string());
    SetName(std::string());
    SetModificationDate(PDFDate());
    SetAuthor(author);
    SetSubject("Pencil");
    MarkupAnnotation::SetColor(color);
    SetOpacity(opacity);
    BuildAppearance();
}

bool InkAnnotation::Load(const PDFObjectDictionary& dictionary,
                         const PDFObjectReference* reference) {
    if (!MarkupAnnotation::Load(dictionary, reference))
        return false;
    PDFObjectResolver& file = GetRepository()->GetFile();
    // The loading constructor makes no border style, so without a BS dictionary borderStyle_ stays
    // null. BuildAppearance then keeps the default line width of GraphicsParameters, GetLineWidth
    // asks the base, and Save writes no BS.
    if (const PDFObject* bs = dictionary.GetObject("BS")) {
        if (const PDFObjectDictionary* style = bs->AsDictionary(file)) {
            borderStyle_ = std::make_shared<BorderStyle>();
            borderStyle_->Load(*style, file);
        }
    }
    const PDFObject* inkList = dictionary.GetObject("InkList");
    if (inkList == nullptr)
        return false;
    const PDFObjectArray* list = inkList->AsArray(file);
    if (list == nullptr)
        return false;
    // Strokes are appended and not cleared first, so Load expects an object that holds none yet.
    // On a false return the strokes read so far stay in place.
    for (size_t i = 0; i < list->GetCount(); ++i) {
        const PDFObjectArray* coordinates = list->Get(i)->AsArray(file);
        if (coordinates == nullptr)
            return false;
        auto stroke = std::make_shared<Stroke>();
        // An odd count leaves the last x without its y: it is dropped.
        for (size_t j = 0; j + 1 < coordinates->GetCount(); j += 2) {
            const PDFObject* x = coordinates->Get(j);
            const PDFObject* y = coordinates->Get(j + 1);
            if (!PDFObjectNumber::ClassOf(*x) || !PDFObjectNumber::ClassOf(*y))
                return false;
            stroke->emplace_back(
                static_cast<float>(static_cast<const PDFObjectNumber*>(x)->GetReal()),
                static_cast<float>(static_cast<const PDFObjectNumber*>(y)->GetReal()));
        }
        // The dropped coordinate must still be a number: [10 20 30] gives the single point (10,
        // 20), while an array whose third entry is a string fails the load.
        if (coordinates->GetCount() % 2 == 1 &&
            !PDFObjectNumber::ClassOf(*coordinates->Get(coordinates->GetCount() - 1)))
            return false;
        strokes_.push_back(std::move(stroke));
    }
    // An appearance that came with the file is kept as it is. An empty InkList therefore loads
    // when there is one, and fails here when BuildAppearance has nothing to draw.
    if (GetAppearance() != nullptr)
        return true;
    return BuildAppearance();
}

std::unique_ptr<PDFObjectReference> InkAnnotation::Save(PDFObjectArray* annots,
                                                        const PDFObjectReference* inReplyTo) {
    // The function captures locals by reference. That holds because StoreMarkup runs it, if at
    // all, before returning; an unchanged annotation is not rebuilt.
    StoreMarkup(
        [&] {
            std::unique_ptr<PDFObjectDictionary> dictionary = BuildMarkupDictionary(inReplyTo);
            dictionary->SetObject("Subtype", std::make_unique<PDFObjectName>("Ink"));
            auto inkList = std::make_unique<PDFObjectArray>();
            for (const std::shared_ptr<Stroke>& stroke : strokes_) {
                auto coordinates = std::make_unique<PDFObjectArray>();
                for (const Math::Point& point : *stroke) {
                    coordinates->Add(std::make_unique<PDFObjectReal>(point.x));
                    coordinates->Add(std::make_unique<PDFObjectReal>(point.y));
                }
                inkList->Add(std::move(coordinates));
            }
            dictionary->SetObject("InkList", std::move(inkList));
            if (borderStyle_ != nullptr)
                dictionary->SetObject("BS", borderStyle_->ToDictionary());
            return dictionary;
        },
        annots);
    // The answer is null here: StoreMarkup has already appended the annotation's reference to
    // annots.
    return nullptr;
}

// Lists the entries Save adds to the markup ones. Subtype is already in the base's list.
void InkAnnotation::CollectModelledKeys(std::vector<std::string_view>& keys) const {
    MarkupAnnotation::CollectModelledKeys(keys);
    keys.insert(keys.end(), {"InkList", "BS"});
}

bool InkAnnotation::FitRectToStrokes() {
    if (strokes_.empty() || strokes_.front() == nullptr || strokes_.front()->empty())
        return false;
    // The first point seeds all four extremes, which is why the first stroke must exist and hold a
    // point.
    const Math::Point& first = strokes_.front()->front();
    float left = first.x;
    float right = first.x;
    float bottom = first.y;
    float top = first.y;
    for (const std::shared_ptr<Stroke>& stroke : strokes_) {
        for (const Math::Point& point : *stroke) {
            left = std::min(left, point.x);
            right = std::max(right, point.x);
            bottom = std::min(bottom, point.y);
            top = std::max(top, point.y);
        }
    }
    // The base's, so that no point moves.
    Annotation::SetRect(Math::Rectangle(left - 12.0f, top + 12.0f, right + 12.0f, bottom - 12.0f));
    return true;
}

bool InkAnnotation::BuildAppearance() {
    if (strokes_.empty())
        return false;
    GraphicsParameters parameters;
    parameters.strokeColor = GetColor();
    parameters.fillColor = GetColor();
    if (borderStyle_ != nullptr) {
        parameters.lineWidth = borderStyle_->GetWidth();
        if (borderStyle_->GetStyle() == BorderStyle::Dashed)
            parameters.dashArray = borderStyle_->GetDashArray();
    }
    auto path = std::make_unique<VectorImage>(parameters);
    path->SetPaintOperation(VectorImage::Stroke);
    Math::Rectangle box = GetRect();
    // The form has its origin at the rectangle's lower left corner, so box and points are shifted
    // by the same amount. With the rectangle 88 to 152 by 188 to 272 the box becomes 0 to 64 by 0
    // to 84, and the point (100, 200) is drawn at (12, 12).
    const float dx = box.left;
    const float dy = box.bottom;
    box.left -= dx;
    box.right -= dx;
    box.bottom -= dy;
    box.top -= dy;
    for (const std::shared_ptr<Stroke>& stroke : strokes_) {
        for (size_t i = 0; i < stroke->size(); ++i) {
            const float x = (*stroke)[i].x - dx;
            const float y = (*stroke)[i].y - dy;
            // Each stroke starts its own subpath, so no line joins the end of one to the start of
            // the next.
            if (i == 0) {
                path->MoveTo(x, y);
                // A single tap shows as a small square.
                if (stroke->size() == 1)
                    path->AddRect(x - 0.5f, y - 0.5f, 0.5f, 0.5f);
            } else {
                path->LineTo(x, y);
            }
        }
    }
    auto form = std::make_shared<XObjectForm>();
    form->bbox = box;
    auto content = std::make_shared<PageElementSequence>();
    content->Append(std::move(path));
    form->SetContent(std::move(content));
    form->SetResources(std::make_shared<PageResources>(GetRepository()));
    // Opacity is left out here: MarkupAnnotation::DrawAppearance writes it into this element's
    // parameters at each drawing.
    auto element = std::make_shared<RasterImage>(std::string(), std::move(form), parameters);
    // One element serves as both current and normal appearance. The pointer is copied first and
    // moved second, so these two lines cannot change places.
    SetAppearance(element);
    GetAppearances().SetNormal(std::string(), std::move(element));
    return true;
}

void InkAnnotation::SetRect(const Math::Rectangle& rect) {
    // A copy, because the old corners are still needed after Annotation::SetRect has replaced
    // them. The comparison is bit by bit, so only an identical rectangle returns early.
    const Math::Rectangle old = GetRect();
    if (std::memcmp(&old.left, &rect.left, sizeof(float)) == 0 &&
        std::memcmp(&old.bottom, &rect.bottom, sizeof(float)) == 0 &&
        std::memcmp(&old.right, &rect.right, sizeof(float)) == 0 &&
        std::memcmp(&old.top, &rect.top, sizeof(float)) == 0)
        return;
    // Along a side of zero length the points cannot be scaled: they only move.
    const float sx = old.Width() != 0.0f ? rect.Width() / old.Width() : 1.0f;
    const float sy = old.Height() != 0.0f ? rect.Height() / old.Height() : 1.0f;
    Annotation::SetRect(rect);
    for (const std::shared_ptr<Stroke>& stroke : strokes_) {
        for (Math::Point& point : *stroke) {
            // The distance from the old corner is scaled and added to the new one: going from left
            // 88, width 64 to left 0, width 128, x = 100 becomes 0 + 12 * 2 = 24. Points change in
            // place, so whoever shares the strokes sees them move.
            point.x = rect.left + (point.x - old.left) * sx;
            point.y = rect.bottom + (point.y - old.bottom) * sy;
        }
    }
    BuildAppearance();
}

float InkAnnotation::GetLineWidth() const {
    return borderStyle_ != nullptr ? borderStyle_->GetWidth() : GetBorderWidth();
}

// Replaces the style object, so a dash set before is lost and holders of the old style keep the
// old width. The rectangle is not refitted.
void InkAnnotation::SetLineWidth(float width) {
    borderStyle_ = std::make_shared<BorderStyle>(width);
    BuildAppearance();
    Change();
}

}  // namespace Core

#include "convert/working_sequence.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "convert/field_texts.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/resources/soft_mask.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"

namespace Converter {

WorkingSequence::~WorkingSequence() {
    ReleaseElements();
}

void WorkingSequence::ReleaseElements() noexcept {
    // The paths are the sequence's own; the rest belongs to the page and is only let go.
    while (!empty()) {
        std::unique_ptr<Core::PageElement> element = Release(size() - 1);
        if (element != nullptr && element->GetType() != Core::PageElement::kVectorImage)
            static_cast<void>(element.release());
    }
    held_.clear();
}

void WorkingSequence::AppendHeld(std::unique_ptr<Core::PageElement> element) {
    held_.push_back(std::move(element));
    Append(std::unique_ptr<Core::PageElement>(held_.back().get()));
}

namespace {

void AppendFormContent(FormContent content, WorkingSequence& elements) {
    if (content.picture != nullptr)
        elements.AppendHeld(std::move(content.picture));
    for (std::unique_ptr<Core::TextObject>& text : content.texts)
        elements.AppendHeld(std::move(text));
}

// Pixels a page unit when the colour under a mask's letters is sampled; the largest side of
// that picture.
constexpr float kSampleScale = 4.0f;
constexpr float kLargestSampleSide = 1024.0f;

// The soft masks met so far on the page, by whether their letters were taken as text.
struct MaskTexts {
    std::unordered_set<const Core::SoftMask*> text;
    std::unordered_set<const Core::SoftMask*> other;
};

// The colour the element shows on paper where its mask lets it through most: the element is
// drawn through its mask over the letters' box and its well covered pixels averaged over
// white. Black when nothing shows.
uint32_t ColourUnderLetters(Core::GraphicsObject& element, const Math::Rectangle& letters) {
    const float left = std::min(letters.left, letters.right);
    const float right = std::max(letters.left, letters.right);
    const float bottom = std::min(letters.bottom, letters.top);
    const float top = std::max(letters.bottom, letters.top);
    const float side = std::max(right - left, top - bottom);
    if (!(side > 0.0f) || !std::isfinite(side))
        return 0;
    const float scale = std::min(kSampleScale, kLargestSampleSide / side);
    const auto width = static_cast<uint32_t>(std::ceil((right - left) * scale));
    const auto height = static_cast<uint32_t>(std::ceil((top - bottom) * scale));
    if (width == 0 || height == 0)
        return 0;
    Graphics::CairoImage image(width, height, Graphics::kImageFormatArgb32);
    {
        Graphics::CairoSurface surface(image);
        surface.Clear(0);
        surface.Transform() = Math::Matrix::MatrixFromCoefficients(scale, 0.0f, 0.0f, -scale,
                                                                   -scale * left, scale * top);
        Core::DrawContext context(&surface, Math::Rectangle(), false);
        const Core::CancelFlag cancel{false};
        element.Draw(&context, cancel);
    }
    const Graphics::LockedBits bits = image.LockBits(false);
    if (bits.second == nullptr)
        return 0;
    std::vector<uint32_t> pixels;
    uint32_t strongest = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t argb = 0;
            std::memcpy(&argb, bits.second + static_cast<size_t>(bits.first) * y + 4 * x, 4);
            strongest = std::max(strongest, argb >> 24);
            pixels.push_back(argb);
        }
    }
    image.UnlockBits();
    // The letters' insides, not their antialiased edges.
    double sums[3] = {0.0, 0.0, 0.0};
    size_t count = 0;
    for (const uint32_t argb : pixels) {
        const uint32_t alpha = argb >> 24;
        if (alpha == 0 || 10 * alpha < 9 * strongest)
            continue;
        // Premultiplied: the paper shows through as much as the pixel lets it.
        const double paper = 255.0 - alpha;
        sums[0] += ((argb >> 16) & 0xFF) + paper;
        sums[1] += ((argb >> 8) & 0xFF) + paper;
        sums[2] += (argb & 0xFF) + paper;
        ++count;
    }
    if (count == 0)
        return 0;
    const auto channel = [count](double sum) {
        return static_cast<uint8_t>(std::clamp(std::lround(sum / count), 0l, 255l));
    };
    return Core::PackRGB(channel(sums[0]), channel(sums[1]), channel(sums[2]));
}

// Whether the element is shown by the text its soft mask is made of: the text is appended
// for the first element drawn through the mask, in the colour that element shows under the
// letters; every element through that mask is then left out, its paint seen only in the
// letters the text draws.
bool TakeMaskText(Core::GraphicsObject& element, WorkingSequence& elements, MaskTexts& masks) {
    const Core::SoftMask* mask = element.params.softMask.get();
    if (mask == nullptr || masks.other.count(mask) != 0)
        return false;
    if (masks.text.count(mask) != 0)
        return true;
    std::vector<std::unique_ptr<Core::TextObject>> texts = ReadMaskText(*mask);
    if (texts.empty()) {
        masks.other.insert(mask);
        return false;
    }
    masks.text.insert(mask);
    Math::Rectangle letters;
    bool first = true;
    for (const auto& text : texts) {
        for (const auto& run : text->GetRuns()) {
            if (first)
                letters = run->GetBoundingBox();
            else
                letters.Unite(run->GetBoundingBox());
            first = false;
        }
    }
    const uint32_t colour = ColourUnderLetters(element, letters);
    for (auto& text : texts) {
        for (const auto& run : text->GetRuns()) {
            run->params.fillColor =
                Core::Color::MakeRgb(Core::GetRed(colour) / 255.0f, Core::GetGreen(colour) / 255.0f,
                                     Core::GetBlue(colour) / 255.0f);
            run->params.fillAlpha = 1.0f;
        }
        elements.AppendHeld(std::move(text));
    }
    return true;
}

void CollectElements(const Core::PageElementSequence& content, WorkingSequence& elements,
                     MaskTexts& masks) {
    for (const std::unique_ptr<Core::PageElement>& child : content.GetChildren()) {
        // Paths, images, forms and shadings: what a mask of letters lets through.
        if (child->GetType() >= Core::PageElement::kVectorImage &&
            child->GetType() <= Core::PageElement::kShadingImage) {
            auto* graphic = dynamic_cast<Core::GraphicsObject*>(child.get());
            if (graphic != nullptr && TakeMaskText(*graphic, elements, masks))
                continue;
        }
        switch (child->GetType()) {
            case Core::PageElement::kSequence:
            case Core::PageElement::kMarkedSequence:
            case Core::PageElement::kMarkedSequenceWithProperties:
                CollectElements(static_cast<const Core::PageElementSequence&>(*child), elements,
                                masks);
                break;
            case Core::PageElement::kPhrase:
                break;
            case Core::PageElement::kVectorImage:
                elements.Append(static_cast<const Core::VectorImage&>(*child).Clone());
                break;
            case Core::PageElement::kRasterImage: {
                // A form's text is read as text, drawn over the rest of the form.
                const auto& image = static_cast<const Core::RasterImage&>(*child);
                FormContent parts =
                    SplitFormContent(image.GetResourceName(), image.GetXObject(), image.params);
                if (parts.texts.empty())
                    elements.Append(std::unique_ptr<Core::PageElement>(child.get()));
                else
                    AppendFormContent(std::move(parts), elements);
                break;
            }
            default:
                if (child->GetType() <= Core::PageElement::kShadingImage)
                    elements.Append(std::unique_ptr<Core::PageElement>(child.get()));
                break;
        }
    }
}

}  // namespace

void CollectPageElements(const Core::PageElementSequence& content, WorkingSequence& elements) {
    MaskTexts masks;
    CollectElements(content, elements, masks);
}

void CollectPageElements(Core::Page& page, WorkingSequence& elements) {
    std::lock_guard content(page.GetContentLock());
    CollectPageElements(page.GetContent(), elements);
    for (FormContent& field : CollectFieldContent(page))
        AppendFormContent(std::move(field), elements);
}

void ReleasePageElements(WorkingSequence& elements, OwnedParts& ownedParts) noexcept {
    elements.ReleaseElements();
    ownedParts.clear();
}

}  // namespace Converter

/*
 * Turns page elements into extracted objects that pair a placement with encoded picture bytes, a
 * temporary picture file or drawing commands. Raster images, element groups, shadings and tall
 * glyphs end in SaveToFile, except a raster image whose encoded data can be used as it is; vector
 * elements become commands. For tall glyphs, Takes judges a text range, FindStacks gathers
 * delimiters built from several runs, WithoutRuns cuts given runs out of a range, and Extract
 * draws the runs it is given. These share the ink helpers, which measure font outlines.
 */
#include "convert/word/page_element_extractors.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "common/filelock/file_locker.h"
#include "convert/preprocessing/image_renderer.h"
#include "convert/preprocessing/page_transform.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/document/model/page.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/elements/shading_image.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/resources/shading.h"
#include "engine/render/graphics/image.h"
#include "engine/render/graphics/path.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::WordConverter {

namespace {

// Shear below this magnitude counts as none, so the picture can be placed by its angle and box
// instead of being redrawn.
constexpr float kLargestSkew = 0.001f;

std::u16string PathText(const std::filesystem::path& path) {
    return path.u16string();
}

// The picture saved to a new temporary file of the extension, held by the locker first; none
// for a path that cannot be made.
std::shared_ptr<ExtractedObject> SaveToFile(Graphics::Image& image,
                                            const ObjectPlacement& placement,
                                            const std::u16string& extension,
                                            Common::FileLocker& locker) {
    const std::filesystem::path path = Core::PDFCore::MakeTempFilePath(extension);
    if (path.empty())
        return nullptr;
    locker.CreateAndLock(PathText(path));
    image.Save(path);
    return std::make_shared<RasterImageObject>(placement, path);
}

// Sets the bounds and no angle or flip, for pictures whose pixels already show the element as it
// stands on the page.
ObjectPlacement Unturned(const Math::Rectangle& rectangle) {
    ObjectPlacement placement;
    placement.bounds = rectangle;
    return placement;
}

// Taller than this many ems, a sign cannot stand for itself as a letter of its run's size: TeX's
// extension font has its parentheses at 1.2, 1.8, 2.4 and 3 em, its display integral at 2.2.
constexpr float kTallGlyphEms = 1.5f;
// Pixels of the picture for each unit of the page: sharp at the zoom a reader uses.
constexpr float kGlyphPicturePercent = 800.0f;
// Ink a picture keeps round the outline's box, in page units (antialiased edges).
constexpr float kGlyphPictureMargin = 0.5f;
// The pieces of a delimiter are as wide as one another and touch, within this share of the
// narrower one's width and this many ems.
constexpr float kStackOverlap = 0.5f;
// At a font size of 10 this lets pieces lie 2.5 units apart and still count as touching.
constexpr float kStackRoom = 0.25f;

// Also true for a run without glyphs; a glyph with no Unicode value counts as a space here.
bool OnlySpaces(const Core::CPhrase& run) {
    return std::all_of(run.GetChars().begin(), run.GetChars().end(),
                       [](const std::unique_ptr<Core::PhraseGlyph>& glyph) {
                           return glyph->unicode == 0 || glyph->IsSpaceChar();
                       });
}

// The outline of the run's glyphs as its font gives it, in the run's own space; none for a font
// without outlines (the boxes that stand in for them say nothing of the ink).
std::shared_ptr<Graphics::Path> FontOutline(const Core::CPhrase& run) {
    Core::FontResource* font = run.GetTextState().font.font.get();
    return font != nullptr ? font->GetPhraseOutline(run.MakeGlyphRun()) : nullptr;
}

// The page box of the run's ink; false without outline points.
bool InkBox(const Core::CPhrase& run, Math::Rectangle& box) {
    const std::shared_ptr<Graphics::Path> outline = FontOutline(run);
    if (outline == nullptr)
        return false;
    // The outline comes in the run's own space, so it has to go through the run's matrix before
    // its points can be compared with those of other runs.
    outline->TransformPoints(run.params.ctm);
    const std::vector<Math::Point> points = outline->GetPoints();
    if (points.empty())
        return false;
    box = Math::Rectangle::RectangleFromPointList(points);
    return true;
}

// The box with its left below its right and its bottom below its top.
Math::Rectangle Ordered(const Math::Rectangle& box) {
    return Math::Rectangle(std::min(box.left, box.right), std::max(box.bottom, box.top),
                           std::max(box.left, box.right), std::min(box.bottom, box.top));
}

// How many ems the run's ink stands across its baseline.
float InkEms(const Core::CPhrase& run) {
    // A run without an outline, without points or with a size of zero or less gives 0, which is
    // below kTallGlyphEms, so it never counts as tall.
    const float size = run.GetFontSize();
    const std::shared_ptr<Graphics::Path> outline = FontOutline(run);
    if (outline == nullptr || size <= 0.0f)
        return 0.0f;
    const std::vector<Math::Point> points = outline->GetPoints();
    if (points.empty())
        return 0.0f;
    const Math::Rectangle ink = Math::Rectangle::RectangleFromPointList(points);
    // The unit square shows how far the run's unrotated matrix stretches heights. Ink 12 high, a
    // stretch of 2 and a size of 12 give 12 * 2 / 12 = 2 ems, which is over the limit of 1.5.
    Math::Rectangle unit(0.0f, 1.0f, 1.0f, 0.0f);
    run.GetUnrotatedMatrix().TransformRectangle(unit);
    return (ink.top - ink.bottom) * std::fabs(unit.Height()) / size;
}

}  // namespace

void PageElementExtractor::ResolveGroups() {
    ResolveGroupList(MixedGroups(), kMixedGroupLimit,
                     [this](Preprocessing::ElementGroup& group) { ResolveMixedGroup(group); });
    ResolveGroupList(VectorGroups(), kVectorGroupLimit,
                     [this](Preprocessing::ElementGroup& group) { CollectVectorGroup(group); });
}

// Leaves the bounds for the caller to fill in. The angle is the page rotation less the element's
// own, and fmod keeps its sign: rotation 0 with an own turn of 90 gives -90, while 90 with -300
// gives 390 and so 30.
ObjectPlacement PlaceElement(const Core::GraphicsObject& element, int32_t rotation) {
    const Math::MatrixDecomposition parts = element.params.ctm.GetScale();
    ObjectPlacement placement;
    placement.angle = static_cast<float>(
        std::fmod(static_cast<double>(static_cast<float>(rotation) - parts.rotation), 360.0));
    placement.flipped = parts.mirrored;
    return placement;
}

// Takes one of three ways: forms and scaled-up images are drawn as page content, images without
// skew or mirror keep their own pixels and get an angle, and the remaining ones are rendered with
// their turn in the pixels. PostScript objects give null, as does a picture that cannot be
// obtained.
std::shared_ptr<ExtractedObject> RasterImageExtractor::Extract(Core::GraphicsObject& element,
                                                               const Math::Matrix& page,
                                                               int32_t rotation,
                                                               Common::FileLocker& locker) const {
    const Math::MatrixDecomposition parts = element.params.ctm.GetScale();
    if (Preprocessing::GetPostScriptXObject(element) != nullptr)
        return nullptr;
    std::shared_ptr<Graphics::Image> image;
    ObjectPlacement placement;
    if (Preprocessing::GetFormXObject(element) != nullptr || Preprocessing::IsScaledUp(element)) {
        Preprocessing::RenderedImage drawn =
            Preprocessing::RenderElements({&element}, page, rotation);
        if (drawn.image == nullptr)
            return nullptr;
        image = drawn.image;
        placement = Unturned(drawn.rect);
    } else if (std::fabs(parts.shear) < kLargestSkew && !parts.mirrored) {
        placement = PlaceElement(element, rotation);
        // The bounds must be those of the picture before its turn, because the angle is stored
        // beside them. A 100 by 50 picture turned by a quarter covers a 50 by 100 box; turning its
        // corners back about the centre of that box gives 100 by 50 at the same centre.
        Math::Tetragon corners = element.GetCornerTetragon();
        page.TransformTetragon(corners);
        Math::Matrix upright;
        upright.RotateAt(-placement.angle, corners.GetBoundingRectangle().Center(), false);
        upright.TransformTetragon(corners);
        placement.bounds = corners.GetBoundingRectangle();
        std::swap(placement.bounds.bottom, placement.bounds.top);
        placement.flipped = false;
        // Existing encoded bytes are passed on directly, so no temporary file or lock is needed;
        // the image is extracted and saved only when there are none.
        const Preprocessing::ImageDataSource::EncodedData data = source_.GetEncodedData(element);
        if (data.size > 0)
            return std::make_shared<RasterImageObject>(placement, data.bytes,
                                                       static_cast<int32_t>(data.size));
        image = Preprocessing::ExtractImage(element);
    } else {
        // The drawing holds the turn and the mirror.
        image = Preprocessing::RenderImage(element, rotation);
        // The box around the turned element is the right one here, since the rendered picture
        // fills it with the turn included and the placement carries no angle.
        Math::Rectangle box = element.GetBoundingBox();
        page.TransformRectangle(box);
        std::swap(box.bottom, box.top);
        placement = Unturned(box);
    }
    if (image == nullptr)
        return nullptr;
    auto object = SaveToFile(*image, placement,
                             Preprocessing::ImageDataSource::GetPreferredType(element), locker);
    Preprocessing::ReleaseXObjectCache(element);
    return object;
}

// Draws all the elements together into one PNG, so their overlaps end up in the pixels. The
// XObject caches are released after the drawing has been saved, and a failed drawing returns null
// before that.
std::shared_ptr<ExtractedObject> ComplexImageExtractor::Extract(
    const std::vector<Core::GraphicsObject*>& elements, const Math::Matrix& page, int32_t rotation,
    Common::FileLocker& locker) const {
    const Preprocessing::RenderedImage drawn =
        Preprocessing::RenderElements(elements, page, rotation);
    if (drawn.image == nullptr)
        return nullptr;
    auto object = SaveToFile(*drawn.image, Unturned(drawn.rect), u"png", locker);
    for (Core::GraphicsObject* element : elements)
        Preprocessing::ReleaseXObjectCache(*element);
    return object;
}

// Never returns null: an element that is not a VectorImage, or has no path, gives an object with
// its placement and graphics parameters, a paint operation of 0 in the first case, and no commands
// added from a path.
std::shared_ptr<ExtractedObject> VectorImageExtractor::Extract(Core::GraphicsObject& element,
                                                               const Math::Matrix& page,
                                                               int32_t rotation) const {
    ObjectPlacement placement = PlaceElement(element, rotation);
    Math::Rectangle box = element.GetBoundingBox();
    page.TransformRectangle(box);
    std::swap(box.bottom, box.top);
    placement.bounds = box;
    auto object = std::make_shared<VectorImageObject>(placement);
    auto* path = dynamic_cast<Core::VectorImage*>(&element);
    int32_t paint = 0;
    if (path != nullptr) {
        paint = path->GetPaintOperation();
        if (Core::CPE_Subpath* root = path->GetPath()) {
            // The visitor writes into the object's own command list, so the walk has to come
            // before TransformCommands, which works on the commands gathered so far.
            PathVisitor visitor(object->Commands());
            root->Accept(visitor);
        }
    }
    object->SetGraphicsParametrs(element.params, paint);
    object->TransformCommands(page, element.params.ctm, rotation);
    return object;
}

// True when the range has at least one tall run and every other run that isn't blank passes as a
// piece of one. A range that is empty or holds only spaces gives false.
bool TallGlyphExtractor::Takes(const Preprocessing::TextRange& range) {
    struct Tall {
        const Core::FontResource* font;
        Math::Rectangle ink;
    };
    std::vector<Tall> talls;
    std::vector<const Core::CPhrase*> others;
    for (Core::TextBlockIterator at = range.start; !at.Equals(range.end); at.Next()) {
        const Core::CPhrase& run = *at.GetPhrase();
        if (OnlySpaces(run))
            continue;
        Math::Rectangle ink;
        if (InkEms(run) > kTallGlyphEms && InkBox(run, ink))
            talls.push_back({run.GetTextState().font.font.get(), Ordered(ink)});
        else
            others.push_back(&run);
    }
    // A tall sign's pieces (the straight middle of a long parenthesis) are short ones of its
    // font set over or under it; the letters of a formula whose one font has the tall sign too
    // (an OpenType math font) stand beside it and are words of the line.
    const auto piece = [&talls](const Core::CPhrase* run) {
        Math::Rectangle ink;
        // A run without measurable ink cannot speak against the range, so it passes.
        if (!InkBox(*run, ink))
            return true;
        ink = Ordered(ink);
        return std::any_of(talls.begin(), talls.end(), [&](const Tall& tall) {
            // The overlap is horizontal and turns negative for runs side by side. With a tall sign
            // from 10 to 16, a piece from 11 to 15 overlaps by 4 and needs 2, so it passes; a
            // letter from 18 to 24 gets 16 - 18 = -2 and makes the whole range fail.
            const float overlap =
                std::min(tall.ink.right, ink.right) - std::max(tall.ink.left, ink.left);
            return tall.font == run->GetTextState().font.font.get() &&
                   overlap >= kStackOverlap * std::min(tall.ink.Width(), ink.Width());
        });
    };
    return !talls.empty() && std::all_of(others.begin(), others.end(), piece);
}

// Finds delimiters assembled from several runs, even when the pieces lie in different text blocks.
// Each stack grows from a tall sign and takes in signs of the same font, tall or short, that lie
// over or under it; a run belongs to at most one stack.
std::vector<std::vector<Core::CPhrase*>> TallGlyphExtractor::FindStacks(
    const std::vector<const Core::TextBlock*>& blocks) {
    struct Sign {
        Core::CPhrase* run;
        Math::Rectangle ink;
        const Core::FontResource* font;
        bool tall;
    };
    std::vector<Sign> signs;
    // Keeps a run that is met again from becoming a second sign. Two entries for one tall run
    // would overlap fully and pass for a stack of two pieces.
    std::unordered_set<const Core::CPhrase*> seen;
    for (const Core::TextBlock* block : blocks) {
        for (Core::TextBlockIterator at = block->Begin(); !at.Equals(block->End()); at.Next()) {
            Core::CPhrase* run = at.GetPhrase();
            Math::Rectangle ink;
            if (run == nullptr || !seen.insert(run).second || OnlySpaces(*run) ||
                !InkBox(*run, ink))
                continue;
            signs.push_back({run, Ordered(ink), run->GetTextState().font.font.get(),
                             InkEms(*run) > kTallGlyphEms});
        }
    }
    std::vector<std::vector<Core::CPhrase*>> stacks;
    std::vector<bool> stacked(signs.size(), false);
    for (size_t first = 0; first < signs.size(); ++first) {
        if (!signs[first].tall || stacked[first])
            continue;
        std::vector<size_t> members = {first};
        Math::Rectangle box = signs[first].ink;
        // The pieces of a delimiter touch; a little room for the rounding of their places.
        const float room = kStackRoom * signs[first].run->GetFontSize();
        // Passes repeat until one adds nothing, because a grown box can reach signs turned down
        // earlier. With a room of 2.5, a top piece at 100 to 130 rejects a bottom piece at 50 to
        // 80, since 80 is below 97.5. Once the middle piece at 80 to 100 has joined, the limit
        // falls to 77.5 and the next pass takes the bottom one.
        for (bool grown = true; grown;) {
            grown = false;
            for (size_t other = 0; other < signs.size(); ++other) {
                const Sign& sign = signs[other];
                if (stacked[other] || sign.font != signs[first].font ||
                    std::find(members.begin(), members.end(), other) != members.end())
                    continue;
                const float overlap =
                    std::min(box.right, sign.ink.right) - std::max(box.left, sign.ink.left);
                const float narrower = std::min(box.Width(), sign.ink.Width());
                if (overlap < kStackOverlap * narrower || sign.ink.bottom > box.top + room ||
                    sign.ink.top < box.bottom - room)
                    continue;
                members.push_back(other);
                // The width and gap tests above rely on ordered edges, so the box is put in order
                // again after each union.
                box.Unite(sign.ink);
                box = Ordered(box);
                grown = true;
            }
        }
        // A tall sign with no partner is no stack. It is not marked as stacked, so a later tall
        // sign may still take it in.
        if (members.size() < 2)
            continue;
        std::vector<Core::CPhrase*> stack;
        for (const size_t member : members) {
            stacked[member] = true;
            stack.push_back(signs[member].run);
        }
        stacks.push_back(std::move(stack));
    }
    return stacks;
}

// Splits the range at the given runs and leaves those out. For runs A, B, X, C with X given, the
// parts are A to B and C alone. Parts that hold only spaces are dropped, so the result can be
// empty; a range with none of the runs comes back unchanged, order key included.
std::vector<Preprocessing::TextRange> TallGlyphExtractor::WithoutRuns(
    const Preprocessing::TextRange& range, const std::unordered_set<const Core::CPhrase*>& runs,
    const Preprocessing::ExtractionResult& result) {
    bool any = false;
    for (Core::TextBlockIterator at = range.start; !any && !at.Equals(range.end); at.Next())
        any = runs.count(at.GetPhrase()) != 0;
    if (!any)
        return {range};
    std::vector<Preprocessing::TextRange> parts;
    bool open = false;
    bool shown = false;
    Preprocessing::TextRange part = range;
    // The end is exclusive, as in the range itself: a part closed at a removed run stops just
    // before it. Calling this with no part open does nothing, which covers removed runs that
    // follow one another.
    const auto close = [&](const Core::TextBlockIterator& end) {
        if (open && shown) {
            part.end = end;
            parts.push_back(part);
        }
        open = false;
    };
    for (Core::TextBlockIterator at = range.start; !at.Equals(range.end); at.Next()) {
        const Core::CPhrase* run = at.GetPhrase();
        if (runs.count(run) != 0) {
            close(at);
            continue;
        }
        if (!open) {
            part.start = at;
            // INT32_MAX stands for no key found yet. The part ends up with the smallest key among
            // its runs, so keys 7 and 4 give 4.
            part.orderKey = INT32_MAX;
            open = true;
            shown = false;
        }
        shown = shown || !OnlySpaces(*run);
        // Positions at a space add no key, so a space cannot pull the part forward in the order.
        if (!at.IsAtSpace()) {
            const auto key = result.phraseOrder.find(run);
            if (key != result.phraseOrder.end())
                part.orderKey = std::min(part.orderKey, key->second);
        }
    }
    close(range.end);
    // A part whose runs have no entry in phraseOrder falls back to the key of the whole range,
    // instead of sorting last.
    for (Preprocessing::TextRange& each : parts) {
        if (each.orderKey == INT32_MAX)
            each.orderKey = range.orderKey;
    }
    return parts;
}

std::shared_ptr<ExtractedObject> TallGlyphExtractor::Extract(const Preprocessing::TextRange& range,
                                                             const Math::Matrix& page,
                                                             int32_t rotation,
                                                             Common::FileLocker& locker) const {
    std::vector<Core::CPhrase*> runs;
    for (Core::TextBlockIterator at = range.start; !at.Equals(range.end); at.Next())
        runs.push_back(at.GetPhrase());
    // A run that comes up at several positions may be in the list more than once; the overload
    // below skips the repeats.
    return Extract(runs, page, rotation, locker);
}

// Draws the runs into one PNG and places it over their joint ink. Blank runs, runs without ink and
// repeats are skipped, and null is returned when nothing is left or the drawing fails.
std::shared_ptr<ExtractedObject> TallGlyphExtractor::Extract(
    const std::vector<Core::CPhrase*>& signs, const Math::Matrix& page, int32_t rotation,
    Common::FileLocker& locker) const {
    std::vector<Core::PageElement*> runs;
    Math::Rectangle drawn;
    bool found = false;
    for (Core::CPhrase* run : signs) {
        Math::Rectangle ink;
        if (OnlySpaces(*run) || !InkBox(*run, ink) ||
            std::find(runs.begin(), runs.end(), run) != runs.end())
            continue;
        runs.push_back(run);
        // The first ink starts the box, since a union with the default rectangle could take in an
        // area where nothing is drawn.
        if (found)
            drawn.Unite(ink);
        else
            drawn = ink;
        found = true;
    }
    if (!found)
        return nullptr;
    // Each edge moves outwards by the margin, so ink 10 wide gets a box 11 wide. The widened box
    // serves both the picture and its placement, which keeps the two in register.
    drawn.left -= kGlyphPictureMargin;
    drawn.bottom -= kGlyphPictureMargin;
    drawn.right += kGlyphPictureMargin;
    drawn.top += kGlyphPictureMargin;
    Math::Rectangle placed;
    // BoxToPicture also fills in the placed box, which gives the bitmap its size. Rounding up
    // keeps the last partial pixel, so 88.3 becomes 89, and the height is taken without its sign
    // because the box may run downwards.
    const Math::Matrix toPicture =
        Preprocessing::BoxToPicture(drawn, rotation, kGlyphPicturePercent, placed);
    const std::shared_ptr<Graphics::Image> image = Preprocessing::DrawOnBitmap(
        runs, toPicture, std::ceil(placed.Width()), std::ceil(std::fabs(placed.Height())));
    if (image == nullptr)
        return nullptr;
    Math::Rectangle box = drawn;
    page.TransformRectangle(box);
    // The placement wants the bottom as the larger value. Whether the page matrix already turned
    // the edges round depends on the matrix, hence the test.
    if (box.bottom < box.top)
        std::swap(box.bottom, box.top);
    return SaveToFile(*image, Unturned(box), u"png", locker);
}

std::shared_ptr<ExtractedObject> ShadingImageExtractor::Extract(Core::ShadingImage& element,
                                                                const Math::Matrix& page,
                                                                Core::Page& pdfPage,
                                                                Common::FileLocker& locker) const {
    // A shading with a bounding box of its own is drawn over the element's box; without one it has
    // no limit to go by, so the whole media box is drawn.
    const bool ownBox =
        element.GetShading() != nullptr && !element.GetShading()->GetBoundingBox().IsEmpty();
    Math::Rectangle area = ownBox ? element.GetBoundingBox() : Preprocessing::GetMediaBox(pdfPage);
    std::swap(area.bottom, area.top);
    const std::shared_ptr<Graphics::Image> image =
        Preprocessing::RenderArea(element, area, pdfPage.GetRotate());
    // The area is transformed only after the drawing, because RenderArea is given it in the
    // coordinates from before the page matrix, while the placement needs the transformed ones.
    page.TransformRectangle(area);
    if (image == nullptr)
        return nullptr;
    if (area.bottom < area.top)
        std::swap(area.bottom, area.top);
    return SaveToFile(*image, Unturned(area), u"png", locker);
}

}  // namespace Converter::WordConverter

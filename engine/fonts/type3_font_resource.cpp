#include "engine/fonts/type3_font_resource.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/fonts/face_font_support.h"
#include "engine/fonts/font_entries.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/graphics/brush.h"
#include "engine/render/graphics/pen.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

std::atomic<int32_t> type3Instances{0};

// Glyph procedures being parsed or drawn on this thread, across every Type 3 font, so that
// fonts showing each other's glyphs end too.
thread_local int glyphNesting = 0;
// Glyphs drawn inside other glyphs since the outermost text run began: a procedure that shows a
// string of its own glyphs would otherwise multiply the work by the string's length per level.
thread_local int nestedGlyphDraws = 0;

class NestingGuard {
public:
    NestingGuard() { ++glyphNesting; }
    ~NestingGuard() { --glyphNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    static bool Exhausted() { return glyphNesting >= Type3FontResource::kMaxGlyphNesting; }
};

}  // namespace

Type3FontResource::Type3FontResource(CFree_Type& freeType,
                                     std::shared_ptr<Type3ContentLoader> loader)
    : SimpleFontResource(freeType), instance_(type3Instances++), loader_(std::move(loader)) {}

std::string Type3FontResource::GetGeneratedName() const {
    return "Type3_" + std::to_string(instance_);
}

void Type3FontResource::CheckBaseFont(const FontDescription& /*description*/,
                                      const std::optional<std::string>& /*baseFont*/) {}

Type3FontResource::DescriptionPtr Type3FontResource::DescriptionFromBaseFont(
    const std::optional<std::string>& /*baseFont*/) {
    return nullptr;
}

Type3GlyphsDescription Type3FontResource::LoadGlyphProgram(PDFObjectDictionary& dictionary,
                                                           ResourceContext* context,
                                                           const DescriptionPtr& /*description*/) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    const auto required = [&](std::string_view key) -> PDFObject* {
        PDFObject* entry = FontEntries::Optional(dictionary, file, key);
        if (entry == nullptr)
            FontEntries::ThrowMissingEntry(key);
        return entry;
    };
    Type3GlyphsDescription glyphs;
    glyphs.boundingBox = required("FontBBox")->Require<PDFObjectArray>(file)->GetRectangle(file);
    glyphs.fontMatrix = required("FontMatrix")->Require<PDFObjectArray>(file)->GetMatrix(file);
    auto* procedures = required("CharProcs")->Require<PDFObjectDictionary>(file);
    for (const auto& [name, value] : procedures->GetEntries()) {
        glyphs.procedures.emplace(name,
                                  std::make_shared<PDFObjectReference>(*value->AsReference()));
    }
    if (auto* resources = FontEntries::Optional<PDFObjectDictionary>(dictionary, file, "Resources");
        resources != nullptr && loader_ != nullptr) {
        glyphs.resources = loader_->MakeResources(*resources, context);
    }
    context_ = context;
    return glyphs;
}

Type3FontResource::EncodingPtr Type3FontResource::LoadEncoding(const DescriptionPtr& description,
                                                               const Type3GlyphsDescription& glyphs,
                                                               PDFObject& entry,
                                                               ResourceContext* context) {
    auto encoding = std::make_shared<Type3Encoding>();
    PDFObjectResolver& file = PdfValues::FileOf(context);
    encoding->encodingMap = LoadEncodingEntry(entry, file, description, glyphs);
    if (PDFObject* resolved = entry.Resolve(file); resolved != nullptr) {
        if (auto* dictionary = resolved->As<PDFObjectDictionary>(file)) {
            if (const std::optional<std::string> base =
                    FontEntries::OptionalName(*dictionary, file, "BaseEncoding")) {
                encoding->baseNames = Type3Encoding::GetNamedEncoding(*base);
            }
        }
    }
    return encoding;
}

char16_t Type3FontResource::UnicodeTextForCode(std::string_view codes, GlyphText& text) const {
    const char16_t unit = SimpleFontResource::UnicodeTextForCode(codes, text);
    const EncodingPtr& encoding = GetEncoding();
    if (unit != 0 || codes.empty() || encoding == nullptr)
        return unit;
    const auto code = static_cast<uint8_t>(codes.front());
    const auto named = encoding->encodingMap.find(code);
    if (named == encoding->encodingMap.end() || named->second == StandardEncodings::NotDef)
        return unit;
    return SimpleFontCodes::UnicodeTextOfCode(encoding->baseNames, code, text);
}

Type3FontResource::EncodingPtr Type3FontResource::DefaultEncoding(
    const DescriptionPtr& /*description*/, const Type3GlyphsDescription& /*glyphs*/) {
    throw std::runtime_error("Type3 font hasn't standard encoding.");
}

int32_t Type3FontResource::GetGlyphIndex(std::string_view codes) {
    std::string_view name = ".notdef";
    if (const EncodingPtr& encoding = GetEncoding(); encoding != nullptr && !codes.empty()) {
        const auto found = encoding->encodingMap.find(static_cast<uint8_t>(codes.front()));
        if (found != encoding->encodingMap.end())
            name = found->second;
    }
    int32_t index = 0;
    for (const auto& entry : glyphs_) {
        if (entry.first == name)
            break;
        ++index;
    }
    return index;
}

float Type3FontResource::BoxExtent(float y) const {
    Math::Point point{0.0f, y};
    GetGlyphSource().fontMatrix.TransformPoint(point);
    return point.y;
}

float Type3FontResource::BoxTopOrBottom(bool top) const {
    const Math::Rectangle& box = GetGlyphSource().boundingBox;
    // Text-space units per glyph-space unit upwards.
    const float scale = std::fabs(BoxExtent(1.0f) - BoxExtent(0.0f));
    float widest = 0.0f;
    for (const float width : GetWidths().widths)
        widest = std::max(widest, std::fabs(width));
    // Some writers put a unit box of 1000 in place of the glyphs' own where the glyphs are a few
    // dozen units wide: glyphs ten times as tall as wide would join every line of the text with
    // the lines around it. Such a box stands for glyphs as tall as the widest is wide, a quarter
    // of that below the baseline.
    if (scale > 0.0f && widest > 0.0f &&
        std::fabs(box.top - box.bottom) * scale > kMaxBoxToWidth * widest) {
        return top ? widest / scale : -0.25f * widest / scale;
    }
    return top ? box.top : box.bottom;
}

float Type3FontResource::GetAscent() const {
    if (GetDescription() != nullptr && GetDescription()->ascent != 0.0f)
        return SimpleFontResource::GetAscent();
    return BoxExtent(BoxTopOrBottom(true));
}

float Type3FontResource::GetDescent() const {
    if (GetDescription() != nullptr && GetDescription()->descent != 0.0f)
        return SimpleFontResource::GetDescent();
    return BoxExtent(BoxTopOrBottom(false));
}

float Type3FontResource::GetProgramSpaceWidth() const {
    std::vector<float> advances;
    for (const float width : GetWidths().widths) {
        if (width != 0.0f && std::isfinite(width))
            advances.push_back(std::fabs(width));
    }
    if (advances.empty())
        return 0.0f;
    const auto middle = advances.begin() + static_cast<std::ptrdiff_t>(advances.size() / 2);
    std::nth_element(advances.begin(), middle, advances.end());
    return 2.0f * *middle / 3.0f;
}

FontFamilyHandle Type3FontResource::GetName() {
    if (name_.empty() && GetDescription() == nullptr)
        name_ = GetGeneratedName();
    nameKind_ = kFamilyKindType3;
    return FaceFonts::NameOf(name_, GetDescription().get(), kFamilyKindType3);
}

void Type3FontResource::UpdateGlyphDescription(PageResources& resources) {
    // A procedure that selects its own font comes back here while the cache is being filled.
    if (!glyphs_.empty() || filling_ || loader_ == nullptr || NestingGuard::Exhausted())
        return;
    filling_ = true;
    NestingGuard nesting;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{filling_};
    // Without a dictionary of its own the font reads the selecting content's names into a table
    // of its own: uses counted on a page would go back when that page unloads, while the font
    // keeps the procedures that draw them.
    if (GetGlyphSource().resources == nullptr)
        MutableGlyphSource().resources = loader_->InheritResources(resources);
    const Type3GlyphsDescription& source = GetGlyphSource();
    PageResources& used = source.resources != nullptr ? *source.resources : resources;
    for (const auto& [name, procedure] : source.procedures)
        glyphs_.emplace(name, loader_->LoadGlyph(*procedure, used));
}

void Type3FontResource::DoUnload() {
    glyphs_.clear();
    if (const std::shared_ptr<PageResources>& resources = GetGlyphSource().resources;
        resources != nullptr && loader_ != nullptr)
        loader_->ReleaseResources(*resources);
    SimpleFontResource::DoUnload();
}

void Type3FontResource::ReleaseGlyphs() noexcept {
    glyphs_.clear();
    MutableGlyphSource().resources.reset();
}

void Type3FontResource::DrawPhrase(Graphics::Surface& surface, const GlyphRun& run) {
    if (((run.renderMode % 4) + 4) % 4 == 3 || NestingGuard::Exhausted())
        return;
    if (glyphNesting == 0)
        nestedGlyphDraws = 0;
    NestingGuard nesting;
    const bool nested = glyphNesting > 1;
    // A procedure's elements may throw; the surface state is put back on every way out.
    struct StateScope {
        Graphics::Surface& surface;
        explicit StateScope(Graphics::Surface& drawn) : surface(drawn) { surface.SaveState(); }
        ~StateScope() { surface.RestoreState(); }
        StateScope(const StateScope&) = delete;
        StateScope& operator=(const StateScope&) = delete;
    } state(surface);
    surface.SetAntialiasing(true);
    const Math::Matrix base = run.matrix * surface.GetTransform();
    surface.SetHighQualityInterpolation(true);
    const Math::Matrix inverse = run.textStateMatrix.GetInverted();
    if (run.pen)
        run.pen->Transform() = inverse;
    if (run.brush)
        run.brush->Transform() = inverse;
    // Before each procedure: one that paints in its own colours leaves them on the surface, and
    // the next, if it paints in the text's, must find those again.
    const auto setTextColours = [&] {
        if (run.pen)
            surface.SetPen(run.pen);
        if (run.brush)
            surface.SetBrush(run.brush);
    };
    const Math::Matrix glyphMatrix = Math::Matrix::MatrixFromCoefficients(
        run.fontSize * run.horizontalScaling / 100.0f, 0.0f, 0.0f, run.fontSize, 0.0f, run.rise);
    const Math::Matrix fontMatrix = GetGlyphSource().fontMatrix * glyphMatrix;
    Math::Matrix position = base;
    for (const GlyphRun::Glyph& glyph : run.glyphs) {
        if (glyph.index >= 0 && static_cast<size_t>(glyph.index) < glyphs_.size()) {
            auto entry = glyphs_.begin();
            std::advance(entry, glyph.index);
            if (entry->second != nullptr &&
                (!nested || nestedGlyphDraws++ < kMaxNestedGlyphDraws)) {
                setTextColours();
                surface.Transform() = fontMatrix * position;
                entry->second->Draw(surface, run.incomplete);
            }
        }
        position.Translate(glyph.displacement, 0.0f, true);
    }
}

}  // namespace Core

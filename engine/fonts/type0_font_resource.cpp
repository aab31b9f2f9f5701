/*
 * Turns the strings shown in a composite font into CIDs, glyphs, advances and Unicode values.
 * LoadFont must run first: it loads the descendant, the encoding map and, for a font without
 * /ToUnicode, a fallback source of Unicode values. After that the per-string queries decode
 * through the encoding map and use the CID to ask the descendant, or the fallback maps, for the
 * answer. The bodies are compiled here for two kinds of descendant, which differ in whether a CID
 * must be mapped to a glyph index.
 */
#include "engine/fonts/type0_font_resource.h"

#include <stdexcept>
#include <type_traits>

#include "engine/fonts/font_entries.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

[[noreturn]] void ThrowNoCode() {
    throw std::out_of_range("invalid vector<T> subscript");
}

// An absent key throws with its name, so a /CIDSystemInfo without /Registry or /Ordering stops the
// load.
std::string RequiredString(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                           std::string_view key) {
    PDFObject* entry = FontEntries::Optional(dictionary, file, key);
    if (entry == nullptr)
        FontEntries::ThrowMissingEntry(key);
    return entry->Require<PDFObjectString>(file)->GetValue();
}

}  // namespace

template <class Descendant>
Type0FontResource<Descendant>::~Type0FontResource() {
    ordering_.clear();
    registry_.clear();
    ucs2_.reset();
    encoding_.Clear();
}

// Without the encoding map codes can no longer be decoded, so LoadFont has to run again before the
// font is used.
template <class Descendant>
void Type0FontResource<Descendant>::DoUnload() {
    encoding_.Clear();
    descendant_.DoUnload();
}

template <class Descendant>
CidSystemInfo Type0FontResource<Descendant>::ReadSystemInfo(PDFObjectDictionary& info,
                                                            PDFObjectResolver& file) {
    CidSystemInfo result;
    result.registry = RequiredString(info, file, "Registry");
    result.ordering = RequiredString(info, file, "Ordering");
    // Only the supplement has a default; an absent one counts as 0.
    result.supplement = FontEntries::OptionalInteger(info, file, "Supplement").value_or(0);
    return result;
}

template <class Descendant>
void Type0FontResource<Descendant>::LoadFont(PDFObjectDictionary& dictionary,
                                             ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObject* descendants = FontEntries::Optional(dictionary, file, "DescendantFonts");
    if (descendants == nullptr)
        FontEntries::ThrowMissingEntry("DescendantFonts");
    // Only the first entry of the array is used.
    auto* first =
        descendants->Require<PDFObjectArray>(file)->Get(0)->Require<PDFObjectDictionary>(file);
    // The descendant is loaded before anything else because its program source is copied next, and
    // its face may be read at the end for Unicode values.
    descendant_.DoLoad(first, context);
    SetProgramSource(descendant_.GetProgramSource());

    auto* info = FontEntries::Optional<PDFObjectDictionary>(*first, file, "CIDSystemInfo");
    if (info == nullptr)
        FontEntries::ThrowMissingEntry("CIDSystemInfo");
    CidSystemInfo system = ReadSystemInfo(*info, file);
    registry_ = std::move(system.registry);
    ordering_ = std::move(system.ordering);
    supplement_ = system.supplement;

    PDFObject* encoding = FontEntries::Optional(dictionary, file, "Encoding");
    if (encoding == nullptr)
        FontEntries::ThrowMissingEntry("Encoding");
    encoding_.Clear();
    if (!encoding_.Load(*encoding, file, false))
        throw std::runtime_error("Bad font encoding");

    // Both fallbacks are emptied before the early return, so a repeated load keeps no values from
    // the dictionary before it.
    ucs2_.reset();
    glyphUnicode_.clear();
    // /ToUnicode must already have been read at this point. When it is there, both fallbacks stay
    // empty.
    if (GetToUnicode() != nullptr)
        return;
    // Identity names no character collection, so there is no map to look for. Otherwise the name
    // is put together from both strings: Adobe and Japan1 give Adobe-Japan1-UCS2.
    if (ordering_ != "Identity") {
        auto ucs2 = std::make_shared<FontCMap>();
        PDFObjectName name(registry_ + "-" + ordering_ + "-UCS2");
        // A map that does not load is no error; ucs2_ stays null and the next source is tried.
        if (ucs2->Load(name, file, false))
            ucs2_ = std::move(ucs2);
    }
    // Without a map of the collection, the embedded TrueType program's own character maps are
    // the only source of its glyphs' values (a substitute's glyphs are not the file's, and the
    // glyphs of a CID-keyed CFF program are numbered apart from their CIDs).
    if (!std::is_same_v<Descendant, Type2CIDFontResource> || ucs2_ != nullptr ||
        descendant_.GetGlyphSource() == nullptr || GetProgramSource() != kProgramSourceOwn)
        return;
    try {
        for (const auto& [unicode, glyph] : descendant_.GetGlyphSource()->UnicodeToGlyph()) {
            // Glyph 0 is .notdef and value 0 means unknown, so neither is stored. Where several
            // values share a glyph, emplace keeps the first one met, so keeping the smallest
            // relies on the map running upward: with 0x20 and 0xA0 both on glyph 3, 0x20 stays.
            if (glyph > 0 && unicode != 0)
                glyphUnicode_.emplace(static_cast<uint32_t>(glyph), static_cast<char16_t>(unicode));
        }
    } catch (const std::runtime_error&) {
        // A program whose charmaps cannot be read still loads; UnicodeForCode then falls back to
        // the CID.
        glyphUnicode_.clear();
    }
}

// Decodes the whole string but answers for its first code only: under a two-byte identity map the
// bytes 00 41 00 42 give 0x41. Callers with several codes have to split them first.
template <class Descendant>
uint32_t Type0FontResource<Descendant>::FirstCid(std::string_view codes) const {
    const std::vector<CMapCodeCid> pairs = encoding_.Decode(codes);
    if (pairs.empty())
        ThrowNoCode();
    return static_cast<uint32_t>(pairs.front().second);
}

template <class Descendant>
std::vector<GlyphRecord> Type0FontResource<Descendant>::SplitIntoGlyphs(std::string_view codes,
                                                                        const GlyphSpacing& spacing,
                                                                        Math::Matrix& textMatrix) {
    std::vector<GlyphRecord> records;
    if (codes.empty())
        return records;
    const std::vector<CMapCodeCid> pairs = encoding_.Decode(codes);
    records.reserve(pairs.size());
    for (const CMapCodeCid& pair : pairs) {
        // The record is made from the code's bytes, not its CID, which lets JoinCodes rebuild the
        // string later.
        records.push_back(GlyphRecord::Make(*this, spacing, pair.first));
        // The matrix belongs to the caller and moves on by each advance, so it ends behind the
        // last glyph. An empty string leaves it untouched.
        textMatrix.Translate(records.back().advance, 0.0f, true);
    }
    return records;
}

// Gives back the bytes of the decoded codes only; bytes that Decode dropped are not restored.
template <class Descendant>
std::string Type0FontResource<Descendant>::JoinCodes(
    const std::vector<GlyphRecord>& records) const {
    std::string codes;
    for (const GlyphRecord& record : records)
        codes += record.codes;
    return codes;
}

template <class Descendant>
float Type0FontResource<Descendant>::GetWidth(std::string_view codes) const {
    // Widths are looked up by CID, not by the glyph index that GetGlyphIndex returns.
    return descendant_.GetWidths().WidthOf(FirstCid(codes));
}

template <class Descendant>
int32_t Type0FontResource<Descendant>::GetGlyphIndex(std::string_view codes) {
    const uint32_t cid = FirstCid(codes);
    // The test is made at compile time, so the descendant without a glyph map need not offer
    // GlyphIndexForCid. For it, CID 65 is simply answered as 65.
    if constexpr (std::is_same_v<Descendant, Type2CIDFontResource>)
        return static_cast<int32_t>(descendant_.GlyphIndexForCid(cid));
    else
        return static_cast<int32_t>(cid);
}

template <class Descendant>
bool Type0FontResource<Descendant>::IsSerif() const {
    const auto& description = descendant_.GetDescription();
    return description != nullptr && description->serif;
}

template <class Descendant>
void Type0FontResource<Descendant>::DrawPhrase(Graphics::Surface& surface, const GlyphRun& run) {
    if (descendant_.GetGlyphSource() != nullptr)
        FaceFonts::DrawRun(surface, run, descendant_.GetGlyphSource(), outlines_);
}

// Shares the outline cache with DrawPhrase, so a glyph used by both can be taken from the same
// entry.
template <class Descendant>
std::shared_ptr<Graphics::Path> Type0FontResource<Descendant>::GetPhraseOutline(
    const GlyphRun& run) {
    return FaceFonts::PlacedRunOutline(run, descendant_.GetGlyphSource(), outlines_);
}

template <class Descendant>
int32_t Type0FontResource<Descendant>::GetStyle() {
    // The value -1 marks a style not yet worked out; any other value is the kept result.
    if (style_ != -1)
        return style_;
    const auto& face = descendant_.GetGlyphSource();
    if (face == nullptr)
        return -1;
    style_ = FaceFonts::StyleOfFlags(face->StyleFlags());
    return style_;
}

// Goes backwards through two maps, from value to CID in the UCS2 map and from CID to code in the
// encoding. It needs the UCS2 map, so a font with /ToUnicode or an Identity ordering gets an empty
// string here.
template <class Descendant>
std::string Type0FontResource<Descendant>::CodeForUnicode(char16_t unicode) const {
    if (ucs2_ == nullptr)
        return {};
    const uint32_t cid = ucs2_->GetNumberForUnicode(unicode);
    // CID 0 is .notdef: no code of the font shows the value.
    return cid == 0 ? std::string() : encoding_.GetCodeForCid(static_cast<int32_t>(cid));
}

template <class Descendant>
char16_t Type0FontResource<Descendant>::UnicodeForCode(std::string_view codes) const {
    const uint32_t cid = FirstCid(codes);
    // Once a UCS2 map is loaded its answer is final, and the later sources are not tried.
    if (ucs2_ != nullptr)
        return ucs2_->GetUnicodeUnitForNumber(cid);
    uint32_t glyph = cid;
    // glyphUnicode_ is keyed by glyph index, so the CID has to be mapped first. For the other
    // descendant the table is never filled and the search always misses.
    if constexpr (std::is_same_v<Descendant, Type2CIDFontResource>)
        glyph = descendant_.GlyphIndexForCid(cid);
    const auto found = glyphUnicode_.find(glyph);
    if (found != glyphUnicode_.end())
        return found->second;
    // Some producers choose the CIDs as the characters' values and map them to glyphs; a
    // control character is no glyph's value (a subset's first glyphs under Identity-H).
    const auto unit = static_cast<char16_t>(cid & 0xFFFF);
    // CID 0x41 gives A, while CID 3 gives 0, meaning unknown.
    return unit < 0x20 ? u'\0' : unit;
}

// The header declares these two instantiations extern, so their code comes from here. Another
// descendant type would need its own line, or its members would not link.
template class Type0FontResource<Type0CIDFontResource>;
template class Type0FontResource<Type2CIDFontResource>;

}  // namespace Core

/*
 * Answers PDF font names with installed families by looking a normalised name up in ordered maps.
 * The constructor fills one map from family names and one from face names; MapFontName tries them
 * in turn and caches the answer, and the MapRunFamily overloads refine that answer by the run's
 * text. Both maps are keyed by NormaliseFontName, and requests pass through the same function, so
 * a change to it shifts both sides of a comparison together.
 */
#include "convert/font_mapper.h"

#include "common/strings/string_helpers.h"
#include "engine/fonts/system_font_list.h"

namespace Converter {

namespace {

// The C locale's isspace and ispunct, without asking the process's locale, which the GUI
// toolkit sets to the user's.
constexpr bool IsSpaceOrPunctuation(char16_t c) {
    if (c == u' ' || (c >= u'\t' && c <= u'\r'))
        return true;
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
           (c >= u'{' && c <= u'~');
}

}  // namespace

std::u16string NormaliseFontName(std::u16string_view name) {
    std::u16string normalised;
    normalised.reserve(name.size());
    for (const char16_t c : name) {
        if (!IsSpaceOrPunctuation(c))
            normalised.push_back(c);
    }
    return normalised;
}

FontMapper::FontMapper(const std::set<std::u16string>& familyNames,
                       const Core::SystemFontList* systemFonts)
    : systemFonts_(systemFonts), widths_(systemFonts) {
    // The set iterates in code unit order, so of "Foo Bar" and "Foo-Bar", which share the key
    // "FooBar", the space sorts first and "Foo Bar" is kept.
    for (const std::u16string& family : familyNames)
        families_.emplace(NormaliseFontName(family), family);  // The first of a key stays.
    if (systemFonts_ == nullptr)
        return;
    for (const Core::SystemFontEntry& entry : *systemFonts_) {
        if (entry.familyName.empty())
            continue;
        const std::u16string family = StringHelpers::ToWide(entry.familyName);
        for (const std::string& name : {entry.postScriptName, entry.baseFontName}) {
            if (!name.empty())
                faces_.emplace(NormaliseFontName(StringHelpers::ToWide(name)), family);
        }
    }
}

std::u16string FontMapper::MapFontName(const std::u16string& requested, bool serif) {
    // The key is the request as written, without the serif flag, so a later call with the other
    // flag gets the first answer.
    if (const auto cached = cache_.find(requested); cached != cache_.end())
        return cached->second;
    const std::u16string normalised = NormaliseFontName(requested);
    std::u16string family;
    // A name of nothing but spaces and punctuation is contained in every key: it names no
    // family and takes the fallback.
    if (!normalised.empty()) {
        if (const auto exact = families_.find(normalised); exact != families_.end()) {
            family = exact->second;
        } else {
            // The request must lie inside the key, not the reverse: "Black" is found in
            // "ArialBlack", but "TimesNewRomanPSBoldMT" is longer than "TimesNewRoman" and is not
            // found in it. Keys are visited in sorted order, so the first hit is the same on each
            // run.
            for (const auto& [key, name] : families_) {
                if (key.find(normalised) != std::u16string::npos) {
                    family = name;
                    break;
                }
            }
        }
        // A PDF names a styled font by its face's PostScript name.
        if (family.empty()) {
            if (const auto face = faces_.find(normalised); face != faces_.end())
                family = face->second;
        }
    }
    if (family.empty())
        family = serif ? u"Times New Roman" : u"Arial";
    cache_.emplace(requested, family);
    return family;
}

std::u16string FontMapper::MapRunFamily(const std::u16string& requested, bool serif,
                                        std::u16string_view text) {
    std::u16string family = MapFontName(requested, serif);
    std::u16string lower = NormaliseFontName(family);
    // Only this copy is lowered, for the search below; the family is returned in its own spelling.
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    if (lower.find(u"symbol") == std::u16string::npos)
        return family;
    // One private code is enough to keep the symbol family; an empty text has none and takes the
    // fallback.
    for (const char16_t c : text) {
        if (c >= 0xE000 && c <= 0xF8FF)
            return family;
    }
    return serif ? u"Times New Roman" : u"Arial";
}

std::u16string FontMapper::MapRunFamily(const std::u16string& requested, bool serif, bool bold,
                                        bool italic, std::u16string_view text) {
    return widths_.FamilyHolding(MapRunFamily(requested, serif, text), bold, italic, text);
}

std::shared_ptr<FontMapper> MakeFontMapper() {
    const Core::SystemFontList& fonts = Core::SystemFonts();
    std::set<std::u16string> families;
    for (const Core::SystemFontEntry& entry : fonts) {
        if (!entry.familyName.empty())
            families.insert(StringHelpers::ToWide(entry.familyName));
    }
    return std::make_shared<FontMapper>(families, &fonts);
}

std::shared_ptr<FontMapper> CreateFontRepository(Core::Repository*) {
    return MakeFontMapper();
}

}  // namespace Converter

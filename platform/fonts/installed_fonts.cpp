#include "platform/fonts/installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace Platform {

namespace {

struct PatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetRelease {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct ObjectSetRelease {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct CharSetRelease {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
struct StrListRelease {
    void operator()(FcStrList* list) const { FcStrListDone(list); }
};

std::string StringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return {};
    return reinterpret_cast<const char*>(value);
}

InstalledFont Describe(FcPattern* pattern) {
    return InstalledFont{StringOf(pattern, FC_FILE), StringOf(pattern, FC_FAMILY),
                         StringOf(pattern, FC_STYLE), StringOf(pattern, FC_FONTFORMAT)};
}

bool HasCharacter(FcPattern* font, std::optional<char32_t> character) {
    if (!character)
        return true;
    FcCharSet* has = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch && has != nullptr &&
           FcCharSetHasChar(has, *character);
}

std::optional<InstalledFont> MatchWith(const std::string& family, bool bold, bool italic,
                                       std::optional<char32_t> character, Type1Files type1) {
    std::unique_ptr<FcPattern, PatternRelease> pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (character) {
        std::unique_ptr<FcCharSet, CharSetRelease> characters(FcCharSetCreate());
        if (!characters || !FcCharSetAddChar(characters.get(), *character))
            return std::nullopt;
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters.get());
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternRelease> match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch)
        return std::nullopt;
    InstalledFont font = Describe(match.get());
    if (type1 == Type1Files::kPassedOver && IsType1Format(font.format)) {
        // The same order fontconfig chose in, the Type 1 files left out.
        std::unique_ptr<FcFontSet, FontSetRelease> sorted(
            FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
        if (!sorted)
            return std::nullopt;
        for (int i = 0; i < sorted->nfont; ++i) {
            InstalledFont next = Describe(sorted->fonts[i]);
            if (!next.path.empty() && !IsType1Format(next.format) &&
                HasCharacter(sorted->fonts[i], character))
                return next;
        }
        return std::nullopt;
    }
    // The best match may still lack the character when no font has it.
    if (!HasCharacter(match.get(), character) || font.path.empty())
        return std::nullopt;
    return font;
}

}  // namespace

std::vector<InstalledFont> InstalledFonts() {
    std::unique_ptr<FcPattern, PatternRelease> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetRelease> objects(
        FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, FC_FONTFORMAT, FC_INDEX, nullptr));
    if (!pattern || !objects)
        return {};
    std::unique_ptr<FcFontSet, FontSetRelease> set(
        FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set)
        return {};

    struct Face {
        InstalledFont font;
        int index;
    };
    std::vector<Face> faces;
    faces.reserve(static_cast<size_t>(std::max(set->nfont, 0)));
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        Face face{Describe(font), index};
        if (!face.font.path.empty())
            faces.push_back(std::move(face));
    }
    // The first face of each file describes it.
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        return a.font.path != b.font.path ? a.font.path < b.font.path : a.index < b.index;
    });
    std::vector<InstalledFont> fonts;
    fonts.reserve(faces.size());
    for (Face& face : faces) {
        if (fonts.empty() || fonts.back().path != face.font.path)
            fonts.push_back(std::move(face.font));
    }
    return fonts;
}

std::optional<InstalledFont> MatchFont(const std::string& family, bool bold, bool italic,
                                       Type1Files type1) {
    return MatchWith(family, bold, italic, std::nullopt, type1);
}

std::optional<InstalledFont> MatchFontFor(char32_t character, const std::string& family, bool bold,
                                          bool italic, Type1Files type1) {
    return MatchWith(family, bold, italic, character, type1);
}

std::vector<InstalledFont> FontsHolding(const std::u32string& characters, const std::string& family,
                                        bool bold, bool italic, Type1Files type1) {
    std::unique_ptr<FcPattern, PatternRelease> pattern(FcPatternCreate());
    std::unique_ptr<FcCharSet, CharSetRelease> wanted(FcCharSetCreate());
    if (!pattern || !wanted)
        return {};
    for (const char32_t character : characters) {
        if (!FcCharSetAddChar(wanted.get(), character))
            return {};
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FontSetRelease> sorted(
        FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted)
        return {};
    std::vector<InstalledFont> fonts;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            has == nullptr || !FcCharSetIsSubset(wanted.get(), has))
            continue;
        InstalledFont font = Describe(sorted->fonts[i]);
        if (font.path.empty() || (type1 == Type1Files::kPassedOver && IsType1Format(font.format)))
            continue;
        fonts.push_back(std::move(font));
    }
    return fonts;
}

bool IsType1Format(const std::string& format) {
    return format == "Type 1" || format == "CID Type 1";
}

std::filesystem::path FontsFolder() {
    std::unique_ptr<FcStrList, StrListRelease> folders(FcConfigGetFontDirs(nullptr));
    if (!folders)
        return {};
    const FcChar8* first = FcStrListNext(folders.get());
    if (first == nullptr)
        return {};
    return reinterpret_cast<const char*>(first);
}

}  // namespace Platform

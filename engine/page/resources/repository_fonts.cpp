// The font side of the repository: font families, fonts by family and the standard fonts,
// and the embedding of installed font files in the font repository.

#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/face_font_support.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/resources/font_embedding.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

const FontFamilyHandle kDefaultFamily{"Times New Roman", kFamilyKindTrueType};

bool IsStyle(int32_t style) {
    return style >= kStyleRegular && style <= kStyleBoldItalic;
}

// The standard Type 1 families, each with its base font names of regular, bold, italic and
// bold italic.
constexpr std::array<std::array<const char*, 4>, 3> kStandardFamilies{{
    {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
    {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
}};

// The standard family of a font name: its base names, or any of their style names, or
// "Times"; -1 for none.
int32_t StandardFamilyOf(const std::string& name) {
    for (size_t family = 0; family < kStandardFamilies.size(); ++family) {
        if (family == 1 && name == "Times")
            return 1;
        for (const char* styled : kStandardFamilies[family]) {
            if (name == styled)
                return static_cast<int32_t>(family);
        }
    }
    return -1;
}

}  // namespace

std::shared_ptr<FontResource> FontRepository::LoadFontFile(const FontHandle& handle) {
    if (handle.path.empty())
        return nullptr;
    std::lock_guard lock(SharedLock());
    if (const auto found = embeddedFiles_.find(handle.path); found != embeddedFiles_.end()) {
        if (std::shared_ptr<FontResource> font = found->second.lock()) {
            for (const std::shared_ptr<FontResource>& present : GetAll()) {
                if (present == font)
                    return font;
            }
        }
        embeddedFiles_.erase(found);
    }
    std::shared_ptr<FontResource> font = EmbedFontFile(handle);
    if (font != nullptr)
        embeddedFiles_[handle.path] = font;
    return font;
}

std::shared_ptr<FontResource> FontRepository::EmbedFontFile(const FontHandle& handle) {
    const std::optional<std::string> bytes = ReadFontFile(handle.path);
    if (!bytes || bytes->empty())
        return nullptr;
    // The face reads the bytes in place; they outlive it here.
    const std::shared_ptr<FreeTypeFace> face = freeType_.OpenMemoryFace(*bytes);
    if (face == nullptr)
        return nullptr;
    const std::optional<EmbeddedProgram> program = EmbeddedProgramOf(*face, *bytes);
    if (!program)
        return nullptr;
    return *program == EmbeddedProgram::kTrueType ? EmbedTrueTypeFace(*face, *bytes)
                                                  : EmbedPostScriptFace(*face, *bytes);
}

std::shared_ptr<FontResource> FontRepository::EmbedTrueTypeFace(FreeTypeFace& face,
                                                                const std::string& bytes) {
    return EmbedWholeFace(face, bytes, EmbeddedProgram::kTrueType);
}

std::shared_ptr<FontResource> FontRepository::EmbedPostScriptFace(FreeTypeFace& face,
                                                                  const std::string& bytes) {
    const std::optional<EmbeddedProgram> program = EmbeddedProgramOf(face, bytes);
    if (!program || *program == EmbeddedProgram::kTrueType)
        return nullptr;
    if (*program == EmbeddedProgram::kType1)
        return LoadEmbedded(WriteEmbeddedFont(Owner(), face, bytes, *program));
    return EmbedWholeFace(face, bytes, *program);
}

std::shared_ptr<FontResource> FontRepository::EmbedWholeFace(FreeTypeFace& face,
                                                             const std::string& bytes,
                                                             EmbeddedProgram program) {
    std::shared_ptr<const EmbeddedFace> described = DescribeEmbeddedFace(face, bytes, program);
    if (described == nullptr)
        return nullptr;
    std::shared_ptr<FontResource> font = LoadEmbedded(WriteEmbeddedFace(Owner(), *described));
    if (font != nullptr) {
        std::lock_guard lock(SharedLock());
        wholeFaces_.push_back({font, std::move(described)});
    }
    return font;
}

void FontRepository::WriteSubsets() {
    std::lock_guard lock(SharedLock());
    for (auto it = wholeFaces_.begin(); it != wholeFaces_.end();) {
        const std::shared_ptr<FontResource> font = it->font.lock();
        if (font == nullptr || !font->HasReference()) {
            it = wholeFaces_.erase(it);
            continue;
        }
        // The font's objects as the file holds them now: a document reads its file anew after
        // a save, under the same numbers, and the font keeps its whole program in memory.
        WriteSubset(Owner(), *it->face, *font->GetReference(), font->GetEncodedCharacters());
        ++it;
    }
}

std::shared_ptr<FontResource> FontRepository::LoadEmbedded(
    const std::shared_ptr<PDFObjectReference>& font) {
    if (font == nullptr)
        return nullptr;
    try {
        return GetResource(font.get());
    } catch (const std::runtime_error&) {
        // A font that cannot be read back cannot show text: the caller takes the default.
        return nullptr;
    }
}

FontFamilyTable Repository::GetFontFamilies() {
    return *FontFamilies();
}

std::shared_ptr<const FontFamilyTable> Repository::FontFamilies() {
    const SystemFontList& installed = installedFonts_ != nullptr ? *installedFonts_ : SystemFonts();
    const std::vector<std::shared_ptr<FontResource>> fonts = fonts_.GetAll();
    std::lock_guard hold(familiesLock_);
    // The installed list is read-only once built; one given in its place (SetInstalledFonts,
    // or a list assigned anew) has other entries.
    const SystemFontEntry* first = installed.empty() ? nullptr : &installed[0];
    bool same = families_ != nullptr && familiesInstalled_ == &installed &&
                familiesFirstInstalled_ == first && familiesInstalledCount_ == installed.size() &&
                familiesFonts_.size() == fonts.size();
    for (size_t i = 0; same && i < fonts.size(); ++i)
        same = familiesFonts_[i].lock() == fonts[i];
    if (!same) {
        families_ = std::make_shared<const FontFamilyTable>(BuildFontFamilyTable(fonts, installed));
        familiesFonts_.assign(fonts.begin(), fonts.end());
        familiesInstalled_ = &installed;
        familiesFirstInstalled_ = first;
        familiesInstalledCount_ = installed.size();
    }
    return families_;
}

namespace {

// Documents name a family as its PostScript name does ("DejaVuSans"), the system as its family
// name ("DejaVu Sans"): the two are one family when they agree but for the blanks.
std::string WithoutBlanks(const std::string& name) {
    std::string compact;
    for (const char c : name) {
        if (c != ' ')
            compact += c;
    }
    return compact;
}

bool SameFamilyName(const std::string& a, const std::string& b) {
    return a == b || WithoutBlanks(a) == WithoutBlanks(b);
}

}  // namespace

bool Repository::FindFontFamily(const FontFamilyHandle& family, FontStyles& styles) {
    const std::shared_ptr<const FontFamilyTable> families = FontFamilies();
    const FontFamilyTable& table = *families;
    bool known = false;
    styles = FontStyles{};
    // The family's own entry first, then the styles it lacks from the entries of the same kind
    // whose names differ only by blanks.
    if (const auto found = table.find(family); found != table.end()) {
        styles = found->second;
        known = true;
    }
    for (const auto& [handle, entryStyles] : table) {
        if (handle.kind != family.kind || handle.name == family.name ||
            !SameFamilyName(handle.name, family.name))
            continue;
        known = true;
        for (size_t style = 0; style < styles.size(); ++style) {
            if (styles[style] == nullptr)
                styles[style] = entryStyles[style];
        }
    }
    return known;
}

FamilyFaces Repository::FindFamilyFaces(const std::string& name) {
    FamilyFaces faces;
    const std::shared_ptr<const FontFamilyTable> families = FontFamilies();
    for (const auto& [handle, styles] : *families) {
        if (!SameFamilyName(handle.name, name))
            continue;
        faces.known = true;
        for (size_t style = 0; style < styles.size(); ++style)
            faces.faces[style] = faces.faces[style] || styles[style] != nullptr;
    }
    return faces;
}

std::shared_ptr<FontResource> Repository::FindFontByFamily(const FontFamilyHandle& family,
                                                           int32_t style) {
    FontStyles styles;
    if (!IsStyle(style) || !FindFontFamily(family, styles))
        return nullptr;
    const std::shared_ptr<FontHandle>& handle = styles[static_cast<size_t>(style)];
    if (handle == nullptr)
        return nullptr;
    if (handle->font != nullptr)
        return handle->font;
    return fonts_.LoadFontFile(*handle);
}

std::shared_ptr<FontResource> Repository::GetInstalledFontWithGlyph(const std::string& name,
                                                                    int32_t style,
                                                                    char16_t character) {
    std::shared_ptr<FontResource> font = InstalledFace(name, style, character);
    if (font != nullptr)
        font->MarkStandIn();
    return font;
}

std::shared_ptr<FontResource> Repository::GetDefaultInstalledFontWithGlyph(int32_t style,
                                                                           char16_t character) {
    return GetInstalledFontWithGlyph(kDefaultFamily.name, style, character);
}

std::shared_ptr<FontResource> Repository::GetInstalledFont(const std::string& name, int32_t style) {
    return InstalledFace(name, style, std::nullopt);
}

bool Repository::IsSubset(const FontResource& font) {
    const PDFObject* object = font.GetFontObject();
    try {
        const auto* dictionary =
            object != nullptr ? object->As<PDFObjectDictionary>(file_) : nullptr;
        const PDFObject* base = dictionary != nullptr ? dictionary->GetObject("BaseFont") : nullptr;
        const auto* name = base != nullptr ? base->As<PDFObjectName>(file_) : nullptr;
        return name != nullptr && FaceFonts::HasSubsetTag(name->GetValue());
    } catch (const std::runtime_error&) {
        // A font object the file no longer gives is no subset that can be told.
        return false;
    }
}

bool Repository::Draws(FontResource& font, char16_t character) {
    if (!font.CanEncode(character))
        return false;
    const std::string code = font.CodeOf(character);
    // Codes of more bytes are looked up through the CMap of a composite font.
    if (code.size() != 1 || !IsSubset(font))
        return true;
    try {
        return font.GetGlyphIndex(code) > 0;
    } catch (const std::exception&) {
        return true;
    }
}

std::shared_ptr<FontResource> Repository::InstalledFace(const std::string& name, int32_t style,
                                                        std::optional<char16_t> character) {
    if (name.empty() || !IsStyle(style))
        return nullptr;
    const SystemFontList& installed = installedFonts_ != nullptr ? *installedFonts_ : SystemFonts();
    const std::string family = name.substr(0, name.find_first_of("-,"));
    std::vector<const SystemFontEntry*> candidates;
    for (const SystemFontEntry& entry : installed) {
        if (entry.postScriptName == name)
            candidates.insert(candidates.begin(), &entry);
        else if (entry.style == style && (SameFamilyName(entry.familyName, family) ||
                                          SameFamilyName(entry.familyName, name)))
            candidates.push_back(&entry);
    }
    for (const SystemFontEntry* entry : candidates) {
        if (character) {
            // Looked at before it is embedded: a face without the glyph adds nothing to the
            // file.
            const std::shared_ptr<FreeTypeFace> face = fonts_.GetFreeType().OpenFace(entry->path);
            if (face == nullptr)
                continue;
            const std::map<uint16_t, int32_t> glyphs = face->UnicodeToGlyph();
            const auto glyph = glyphs.find(*character);
            if (glyph == glyphs.end() || glyph->second <= 0)
                continue;
        }
        FontHandle handle;
        handle.path = entry->path;
        std::shared_ptr<FontResource> font = fonts_.LoadFontFile(handle);
        if (font != nullptr && (!character || font->CanEncode(*character)))
            return font;
    }
    return nullptr;
}

std::shared_ptr<FontResource> Repository::StandardFamilyFont(const FontFamilyHandle& family,
                                                             int32_t style) {
    const int32_t standard = family.kind == kFamilyKindType1 ? StandardFamilyOf(family.name) : -1;
    if (standard < 0 || !IsStyle(style))
        return nullptr;
    std::lock_guard lock(lock_);
    const auto index = static_cast<size_t>(standard * 4 + style);
    return StandardFont(standardFaces_[index], kStandardFamilies[standard][style]);
}

std::shared_ptr<FontResource> Repository::GetFontByFamily(const FontFamilyHandle& family,
                                                          int32_t style) {
    std::shared_ptr<FontResource> font = FindFontByFamily(family, style);
    // A style that a file's standard font has no face of on this system is the standard font
    // of that style, which every reader shows, rather than the default font: bold Helvetica
    // stays a bold sans serif.
    if (font == nullptr)
        font = StandardFamilyFont(family, style);
    return font != nullptr ? font : GetDefaultFont();
}

bool Repository::IsInFile(const std::shared_ptr<PDFObjectReference>& reference) {
    return reference != nullptr && file_.HasObject(*reference);
}

std::shared_ptr<FontResource> Repository::StandardFont(StandardFontCache& cache,
                                                       const char* baseFont) {
    if (!IsInFile(cache.reference)) {
        auto dictionary = std::make_shared<PDFObjectDictionary>();
        dictionary->SetObject("Type", PDFObjectName("Font"));
        dictionary->SetObject("Subtype", PDFObjectName("Type1"));
        dictionary->SetObject("BaseFont", PDFObjectName(baseFont));
        // Text in a standard face is written in WinAnsi, which has the accented letters of
        // the Western languages; without an /Encoding the face's built-in one has none of them.
        // The dingbats keep their own.
        if (std::string_view(baseFont) != "ZapfDingbats" && std::string_view(baseFont) != "Symbol")
            dictionary->SetObject("Encoding", PDFObjectName("WinAnsiEncoding"));
        cache.reference = AddIndirectObject(dictionary);
        cache.font.reset();
    }
    if (cache.font == nullptr)
        cache.font = GetFont(cache.reference.get());
    return cache.font;
}

std::shared_ptr<FontResource> Repository::GetDefaultFont() {
    std::lock_guard lock(lock_);
    if (defaultFont_.font != nullptr && defaultFont_.font->HasReference() &&
        file_.HasObject(*defaultFont_.font->GetReference()))
        return defaultFont_.font;
    if (!IsInFile(defaultFont_.reference)) {
        if (std::shared_ptr<FontResource> font = FindFontByFamily(kDefaultFamily, kStyleRegular)) {
            defaultFont_.font = font;
            defaultFont_.reference.reset();
            return font;
        }
    }
    return StandardFont(defaultFont_, "Times-Roman");
}

std::shared_ptr<FontResource> Repository::GetHelveticaFont() {
    std::lock_guard lock(lock_);
    return StandardFont(helvetica_, "Helvetica");
}

std::shared_ptr<FontResource> Repository::GetZapfDingbatsFont() {
    std::lock_guard lock(lock_);
    return StandardFont(zapfDingbats_, "ZapfDingbats");
}

}  // namespace Core

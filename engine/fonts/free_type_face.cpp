/*
 * Wraps one open FreeType face and turns its names, metrics, outlines and charmaps into strings,
 * numbers, paths and maps. The constructor reads the names and the bounding box once; glyph and
 * charmap queries go to FreeType on each call. A face has one glyph slot and one current charmap,
 * so a method that loads a glyph or walks a charmap also reads the result under the same recursive
 * lock. Several charmap methods leave the charmap they used selected, and CharIndex answers from
 * whichever one is current.
 */
#include "engine/fonts/free_type_face.h"

#include <ft2build.h>
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TYPE1_TABLES_H

#include <cstring>
#include <locale>
#include <stdexcept>

#include "common/strings/string_helpers.h"
#include "engine/fonts/character_encodings.h"
#include "engine/fonts/code_converter.h"
#include "engine/render/graphics/cairo_path.h"

namespace Core {

namespace {

// Hinting would fit lengths to the pixel grid, and embedded bitmaps would take the place of
// outlines; the callers need plain scaled design shapes.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// 3 Macintosh Roman, 2 Windows Unicode, 1 Adobe Latin-1, 0 a platform names are not read from.
int NamePlatformPreference(const SfntNameRecord& record) {
    if (record.platformId == 1 && record.encodingId == 0)
        return 3;
    if (record.platformId == 3 && record.encodingId == 1)
        return 2;
    if (record.platformId == 7 && record.encodingId == 3)
        return 1;
    return 0;
}

// Keeps in `best` the preferred record with the wanted name ID. Only a strictly higher preference
// replaces it, so the first of equals stays: (3,1) gives way to a later (1,0), but a second (1,0)
// in another language changes nothing.
void OfferName(SfntNameRecord& best, const SfntNameRecord& candidate, uint16_t nameId) {
    if (candidate == best || candidate.nameId != nameId)
        return;
    const int preference = NamePlatformPreference(candidate);
    // The first record with the ID fills an empty `best` even at preference 0; NameText then gives
    // no text for it unless a better one follows.
    if (best.nameId == 0xFFFF || (preference > 0 && preference > NamePlatformPreference(best))) {
        best = candidate;
    }
}

std::string NameText(const SfntNameRecord& record) {
    switch (NamePlatformPreference(record)) {
        case 3:
            // Macintosh Roman bytes are returned as stored, without conversion.
            return record.text;
        case 2:
        case 1:
            return StringHelpers::NarrowByLocale(StringHelpers::FromUtf16BigEndian(record.text),
                                                 '?', std::locale());
        default:
            return {};
    }
}

// FreeType hands each callback only the new points, while AddLine and AddBezier also want the
// start point, so the current point is carried here between callbacks.
struct OutlineContext {
    Graphics::Path* path;
    float x = 0.0f;
    float y = 0.0f;
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* context = static_cast<OutlineContext*>(user);
    // FreeType reports no end of a contour, so the start of the next one closes the previous
    // figure.
    context->path->CloseFigure();
    context->path->StartFigure();
    context->x = static_cast<float>(to->x);
    context->y = static_cast<float>(to->y);
    // A value other than 0 would make FreeType stop the decomposition; this holds for the four
    // callbacks.
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto* context = static_cast<OutlineContext*>(user);
    const auto x = static_cast<float>(to->x);
    const auto y = static_cast<float>(to->y);
    context->path->AddLine(context->x, context->y, x, y);
    context->x = x;
    context->y = y;
    return 0;
}

// The quadratic control point becomes the first cubic control point and the end point the
// second.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* context = static_cast<OutlineContext*>(user);
    const auto x = static_cast<float>(to->x);
    const auto y = static_cast<float>(to->y);
    context->path->AddBezier(context->x, context->y, static_cast<float>(control->x),
                             static_cast<float>(control->y), x, y, x, y);
    context->x = x;
    context->y = y;
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto* context = static_cast<OutlineContext*>(user);
    const auto x = static_cast<float>(to->x);
    const auto y = static_cast<float>(to->y);
    context->path->AddBezier(context->x, context->y, static_cast<float>(control1->x),
                             static_cast<float>(control1->y), static_cast<float>(control2->x),
                             static_cast<float>(control2->y), x, y);
    context->x = x;
    context->y = y;
    return 0;
}

// Replays the outline's contours into a new path; null when there are no points or contours, as
// for a space.
std::shared_ptr<Graphics::Path> OutlineToPath(FT_Outline& outline) {
    if (outline.n_points <= 0 || outline.n_contours <= 0)
        return nullptr;
    auto path = std::make_shared<Graphics::CairoPath>(true);
    path->StartFigure();
    OutlineContext context{path.get()};
    FT_Outline_Funcs callbacks{};
    callbacks.move_to = MoveTo;
    callbacks.line_to = LineTo;
    callbacks.conic_to = ConicTo;
    callbacks.cubic_to = CubicTo;
    // With shift and delta at 0 the callbacks receive the outline's coordinates unchanged.
    callbacks.shift = 0;
    callbacks.delta = 0;
    FT_Outline_Decompose(&outline, &callbacks, &context);
    // The last contour has no following MoveTo to close it.
    path->CloseFigure();
    return path;
}

}  // namespace

FaceNames NameTableFaceNames(const std::vector<SfntNameRecord>& records) {
    FaceNames names;
    if (records.empty())
        return names;
    SfntNameRecord family;
    SfntNameRecord postScript;
    SfntNameRecord full;
    for (const SfntNameRecord& record : records) {
        OfferName(family, record, 1);
        OfferName(postScript, record, 6);
        OfferName(full, record, 4);
    }
    names.family = NameText(family);
    names.postScript = NameText(postScript);
    // Without a readable full name, `styled` stays empty and the PostScript name gets no
    // substitute.
    if (NamePlatformPreference(full) > 0) {
        const std::string& f = names.family;
        const std::string fullText = NameText(full);
        std::string styled;
        // A full name that does not begin with the family name is dropped and the family name
        // alone is used.
        if (fullText.size() < f.size() || fullText.compare(0, f.size(), f) != 0)
            styled = f;
        else if (fullText == f)
            styled = fullText;
        else
            styled = f + "," + fullText.substr(f.size());
        std::erase(styled, ' ');
        names.styled = std::move(styled);
        // The test is on the record's platform, not its text: a readable PostScript record with an
        // empty text keeps the name empty.
        if (NamePlatformPreference(postScript) == 0)
            names.postScript = names.styled;
    }
    return names;
}

// The lock must be recursive: GlyphNames, for one, holds it while it calls GlyphName, which takes
// it again.
CriticalSection& FreeTypeFace::FaceLock() {
    static CriticalSection lock;
    return lock;
}

FreeTypeFace::FreeTypeFace(FT_Face face, std::shared_ptr<FT_LibraryRec_> library)
    : face_(face), library_(std::move(library)) {
    MakeFaceNames();
    Locker lock(FaceLock());
    const float s = Scale();
    const FT_BBox& box = face_->bbox;
    // The box is in font design units, so it needs the scale: at 2048 units per em, a yMax of 1536
    // becomes 750.
    bbox_ = Math::Rectangle(static_cast<float>(box.xMin) * s, static_cast<float>(box.yMax) * s,
                            static_cast<float>(box.xMax) * s, static_cast<float>(box.yMin) * s);
}

// The face is closed in the body, before the members are destroyed; library_ may be the last
// reference to the library, which has to outlive the face.
FreeTypeFace::~FreeTypeFace() {
    Locker lock(FaceLock());
    FT_Done_Face(face_);
}

void FreeTypeFace::MakeFaceNames() {
    int32_t kind = -1;
    try {
        kind = FaceKind();
    } catch (const std::runtime_error&) {
    }
    if (kind == kFaceKindType1OrCff)
        MakePostScriptNames();
    else if (kind == kFaceKindTrueType)
        MakeNameTableNames();
}

// The full name serves as both PostScript and styled name, with its spaces kept, unlike the styled
// name built from a name table.
void FreeTypeFace::MakePostScriptNames() {
    Locker lock(FaceLock());
    PS_FontInfoRec info{};
    if (FT_Get_PS_Font_Info(face_, &info) != 0)
        return;
    if (info.family_name != nullptr)
        names_.family = info.family_name;
    if (info.full_name != nullptr) {
        names_.postScript = info.full_name;
        names_.styled = info.full_name;
    }
}

void FreeTypeFace::MakeNameTableNames() {
    Locker lock(FaceLock());
    std::vector<SfntNameRecord> records;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face_);
    records.reserve(count);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name{};
        if (FT_Get_Sfnt_Name(face_, i, &name) != 0)
            continue;
        SfntNameRecord record;
        record.platformId = name.platform_id;
        record.encodingId = name.encoding_id;
        record.nameId = name.name_id;
        record.languageId = name.language_id;
        // The string FreeType returns is not null-terminated, so its length must be passed.
        if (name.string != nullptr)
            record.text.assign(reinterpret_cast<const char*>(name.string), name.string_len);
        records.push_back(std::move(record));
    }
    names_ = NameTableFaceNames(records);
}

int32_t FreeTypeFace::FaceKind() const {
    Locker lock(FaceLock());
    const char* format = FT_Get_Font_Format(face_);
    if (format != nullptr && std::strcmp(format, "TrueType") == 0)
        return kFaceKindTrueType;
    if (format != nullptr &&
        (std::strcmp(format, "Type 1") == 0 || std::strcmp(format, "CFF") == 0)) {
        return kFaceKindType1OrCff;
    }
    throw std::runtime_error("bad font face type");
}

// Factor from design units to 1000 per em: 2048 units per em give 0.48828125.
float FreeTypeFace::Scale() const {
    // A face without units per em is read as 1000 units.
    const double unitsPerEm = face_->units_per_EM != 0 ? face_->units_per_EM : 1000.0;
    return static_cast<float>(1000.0 / unitsPerEm);
}

float FreeTypeFace::Ascender() const {
    return static_cast<float>(face_->ascender) * Scale();
}

float FreeTypeFace::Descender() const {
    return static_cast<float>(face_->descender) * Scale();
}

Math::Rectangle FreeTypeFace::FontBBox() const {
    return bbox_;
}

float FreeTypeFace::GlyphAdvance(uint32_t glyph) const {
    Locker lock(FaceLock());
    if (FT_Load_Glyph(face_, glyph, kLoadFlags) != 0 || face_->glyph == nullptr)
        return 0.0f;
    // No Scale() here: CFree_Type::Admit set a size at which 26.6 values already count thousandths
    // of an em. An advance of 1024 at 2048 units per em arrives as 500.
    return static_cast<float>(face_->glyph->advance.x);
}

std::shared_ptr<Graphics::Path> FreeTypeFace::GlyphOutline(uint32_t glyph) const {
    // Each load overwrites the face's single glyph slot, so the lock is held until the outline has
    // been copied into the path.
    Locker lock(FaceLock());
    if (FT_Load_Glyph(face_, glyph, kLoadFlags) != 0 || face_->glyph == nullptr ||
        face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return nullptr;
    }
    return OutlineToPath(face_->glyph->outline);
}

std::string FreeTypeFace::GlyphName(uint32_t glyph) const {
    Locker lock(FaceLock());
    char buffer[64] = {};
    if (FT_Get_Glyph_Name(face_, glyph, buffer, sizeof buffer) != 0)
        return {};
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::vector<std::string> FreeTypeFace::GlyphNames() const {
    Locker lock(FaceLock());
    std::vector<std::string> names;
    const FT_Long count = face_->num_glyphs > 0 ? face_->num_glyphs : 0;
    names.reserve(static_cast<size_t>(count));
    // A glyph without a name adds an empty string, which keeps each position equal to its glyph
    // index.
    for (FT_Long glyph = 0; glyph < count; ++glyph)
        names.push_back(GlyphName(static_cast<uint32_t>(glyph)));
    return names;
}

std::map<uint8_t, std::string> FreeTypeFace::BuiltInEncoding() {
    Locker lock(FaceLock());
    std::map<uint8_t, std::string> encoding;
    const int count = face_->num_charmaps;
    if (count <= 0 || (count == 1 && face_->charmaps[0]->platform_id != 7))
        return encoding;
    // Index 1 is read only when a second charmap exists, since a lone charmap of another platform
    // has already returned above.
    face_->charmap = face_->charmaps[0]->platform_id == 7 ? face_->charmaps[0] : face_->charmaps[1];
    for (FT_ULong code = 0; code < 256; ++code) {
        // Glyph 0 means the code has no glyph, so such codes are left out of the map.
        if (const FT_UInt glyph = FT_Get_Char_Index(face_, code); glyph != 0)
            encoding[static_cast<uint8_t>(code)] = GlyphName(glyph);
    }
    return encoding;
}

template <class Step>
void FreeTypeFace::WalkCurrentCharmap(Step step) const {
    FT_UInt glyph = 0;
    FT_ULong code = FT_Get_First_Char(face_, &glyph);
    step(code, glyph);
    // FreeType walks a charmap in increasing code order; a count bound guards damaged tables.
    for (uint64_t steps = 0; glyph != 0 && steps < 0x110000u; ++steps) {
        code = FT_Get_Next_Char(face_, code, &glyph);
        if (glyph == 0)
            break;
        step(code, glyph);
    }
}

// Later sources overwrite earlier ones: a later charmap wins over an earlier one for the same
// Unicode value, and glyph names win over charmaps. The last charmap walked stays current.
std::map<uint16_t, int32_t> FreeTypeFace::UnicodeToGlyph() {
    Locker lock(FaceLock());
    std::map<uint16_t, int32_t> map;
    for (int i = 0; i < face_->num_charmaps; ++i) {
        FT_CharMap charmap = face_->charmaps[i];
        if (charmap->encoding == FT_ENCODING_NONE)
            continue;
        const std::shared_ptr<CodeConverter> converter = CreateCodeConverter(charmap);
        FT_Set_Charmap(face_, charmap);
        // A code beyond 16 bits has no key of its own: cut to 16 bits it would take the place
        // of another character.
        WalkCurrentCharmap([&](FT_ULong code, FT_UInt glyph) {
            // Cut to 16 bits, 0x1F600 would land on 0xF600.
            if (code <= 0xFFFF)
                map[converter->Convert(static_cast<uint32_t>(code))] = static_cast<int32_t>(glyph);
        });
    }
    if (HasGlyphNames()) {
        const GlyphNameList& glyphList = CharacterEncodings::Instance()->GlyphList();
        const std::vector<std::string> names = GlyphNames();
        for (size_t glyph = 0; glyph < names.size(); ++glyph) {
            const auto found = glyphList.find(names[glyph]);
            if (found != glyphList.end())
                map[found->second] = static_cast<int32_t>(glyph);
        }
    }
    return map;
}

std::map<uint16_t, float> FreeTypeFace::GlyphAdvances() {
    Locker lock(FaceLock());
    std::map<uint16_t, float> advances;
    FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
    // The walk goes by code but the result is keyed by glyph: a glyph reached from several codes
    // has one entry, and a glyph that no code reaches is absent.
    WalkCurrentCharmap([&](FT_ULong, FT_UInt glyph) {
        advances[static_cast<uint16_t>(glyph)] = GlyphAdvance(glyph);
    });
    return advances;
}

// BuiltInEncoding, UnicodeToGlyph, GlyphAdvances, CharmapCodes and the Select methods can all
// change the current charmap, so the same code may give another glyph after them.
uint32_t FreeTypeFace::CharIndex(uint32_t code) const {
    return FT_Get_Char_Index(face_, code);
}

uint32_t FreeTypeFace::UnicodeGlyph(uint32_t unicode) const {
    Locker lock(FaceLock());
    const FT_CharMap current = face_->charmap;
    uint32_t glyph = 0;
    // The search goes on past a Unicode charmap that lacks the value and stops at the first
    // nonzero glyph.
    for (int i = 0; i < face_->num_charmaps && glyph == 0; ++i) {
        if (face_->charmaps[i]->encoding != FT_ENCODING_UNICODE)
            continue;
        face_->charmap = face_->charmaps[i];
        glyph = FT_Get_Char_Index(face_, unicode);
    }
    // There is no return between saving and restoring, so the caller's charmap is put back whether
    // or not a glyph was found.
    face_->charmap = current;
    return glyph;
}

// A result of 0 is ambiguous: it also comes back when the name is that of glyph 0 itself.
uint32_t FreeTypeFace::GlyphIndexByName(const std::string& name) const {
    return FT_Get_Name_Index(face_, name.c_str());
}

int32_t FreeTypeFace::FindCharmap(uint16_t platformId, uint16_t encodingId) const {
    Locker lock(FaceLock());
    for (int i = 0; i < face_->num_charmaps; ++i) {
        const FT_CharMap charmap = face_->charmaps[i];
        if (charmap->platform_id == platformId && charmap->encoding_id == encodingId)
            return i;
    }
    return -1;
}

std::map<uint8_t, int32_t> FreeTypeFace::CharmapCodes(int32_t index) {
    Locker lock(FaceLock());
    std::map<uint8_t, int32_t> codes;
    // Takes in the -1 of FindCharmap: a missing charmap gives an empty map and leaves the current
    // one selected.
    if (index < 0 || index >= face_->num_charmaps)
        return codes;
    face_->charmap = face_->charmaps[index];
    WalkCurrentCharmap([&](FT_ULong code, FT_UInt glyph) {
        // Symbol fonts often place codes at 0xF000 and up, so 0xF041 is stored under 0x41. Where
        // two codes share a low byte, the higher code, walked later, wins.
        codes[static_cast<uint8_t>(code & 0xFF)] = static_cast<int32_t>(glyph);
    });
    return codes;
}

bool FreeTypeFace::HasSymbolCharmap() const {
    return FindCharmap(3, 0) != -1;
}

std::map<uint8_t, int32_t> FreeTypeFace::SymbolCharmapCodes() {
    return CharmapCodes(FindCharmap(3, 0));
}

// Looks for exactly platform 3, encoding 1, which is narrower than UnicodeGlyph, which accepts any
// charmap FreeType tags as Unicode.
bool FreeTypeFace::HasUnicodeCharmap() const {
    return FindCharmap(3, 1) != -1;
}

// Makes the (3,1) charmap current for later CharIndex calls; without one, the selection stays as
// it was.
void FreeTypeFace::SelectUnicodeCharmap() {
    Locker lock(FaceLock());
    if (const int32_t index = FindCharmap(3, 1); index != -1)
        face_->charmap = face_->charmaps[index];
}

bool FreeTypeFace::HasMacRomanCharmap() const {
    return FindCharmap(1, 0) != -1;
}

std::map<uint8_t, int32_t> FreeTypeFace::MacRomanCharmapCodes() {
    return CharmapCodes(FindCharmap(1, 0));
}

// As with the Unicode charmap, a face without (1,0) keeps its selection and the caller is not
// told; HasMacRomanCharmap answers that beforehand.
void FreeTypeFace::SelectMacRomanCharmap() {
    Locker lock(FaceLock());
    if (const int32_t index = FindCharmap(1, 0); index != -1)
        face_->charmap = face_->charmaps[index];
}

}  // namespace Core

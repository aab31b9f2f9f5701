/*
 * Turns a font program into PDF font objects and can later cut it down to the characters used. A
 * Type 1 program becomes a simple font at once; the other kinds are first described in an
 * EmbeddedFace, from which WriteEmbeddedFace adds a Type0 font with its descendant, widths and
 * CMaps. WriteSubset finds those objects again through the font's reference and replaces their
 * contents in place, so the keys and the structure that one writes must match what the other looks
 * up.
 */
#include "engine/page/resources/font_embedding.h"

#include <hb-subset.h>
#include <hb.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <new>
#include <set>

#include "engine/base/runtime/critical_section.h"
#include "engine/fonts/cmap_writer.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/parsed_cmap_cache.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// A new stream of the bytes, compressed when the file is written.
std::shared_ptr<PDFObjectStream> NewStream(std::string_view bytes) {
    auto stream = std::make_shared<PDFObjectStream>(bytes);
    stream->SetDataState(StreamDataState::Decoded);
    // Nothing could read the data again before the file is written: readers must not drop it.
    stream->SetReleasable(false);
    return stream;
}

std::shared_ptr<PDFObjectReference> AddObject(ResourceContext& context,
                                              std::shared_ptr<PDFObject> object) {
    return context.AddIndirectObject(std::move(object));
}

// The face's name as a PDF font name: its PostScript name, else its family without spaces.
std::string BaseFontName(const FreeTypeFace& face) {
    std::string name;
    {
        Locker lock(FreeTypeFace::FaceLock());
        // The name belongs to the FreeType face, so it is copied while the lock is held.
        if (const char* postScript = FT_Get_Postscript_Name(face.GetFace()))
            name = postScript;
    }
    if (name.empty()) {
        name = face.FamilyName();
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    }
    // A font dictionary needs some name, so a face with neither gets a fixed one.
    return name.empty() ? std::string("Embedded") : name;
}

// Codes are Unicode values and CIDs glyph indexes; glyphs FreeType numbers negatively are
// left out.
std::map<uint16_t, uint32_t> CodeToGlyph(FreeTypeFace& face) {
    // The ordered map gives the CMap writers their codes in ascending order. Glyph 0 passes the
    // test below and is kept.
    std::map<uint16_t, uint32_t> map;
    for (const auto& [unicode, glyph] : face.UnicodeToGlyph())
        if (glyph >= 0)
            map.emplace(unicode, static_cast<uint32_t>(glyph));
    return map;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that IsHexDigit accepted. Digits sort below letters in ASCII, and setting
// bit 0x20 folds upper case to lower: 'F' becomes 'f', and 'f' - 'a' + 10 is 15.
int HexValue(char c) {
    if (c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// Builds the value from the highest byte down, so the bytes 10 02 00 00 give 0x0210, or 528. The
// caller makes sure that four bytes exist at the position.
uint32_t ReadLittleEndian32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// The segments of a PFB file: 0x80, a type (1 text, 2 binary, 3 end) and, for the first two,
// a little-endian length.
std::optional<Type1Parts> SplitPfb(std::string_view bytes) {
    Type1Parts parts;
    size_t at = 0;
    int texts = 0;
    // A file that ends without the type 3 mark is accepted: the loop also stops when fewer than
    // two bytes remain or the next one is not 0x80.
    while (at + 2 <= bytes.size() && static_cast<uint8_t>(bytes[at]) == 0x80) {
        const uint8_t type = static_cast<uint8_t>(bytes[at + 1]);
        if (type == 3)
            break;
        // A text or binary header takes six bytes: the marker, the type and four bytes of length.
        if (at + 6 > bytes.size() || (type != 1 && type != 2))
            return std::nullopt;
        const uint32_t length = ReadLittleEndian32(bytes, at + 2);
        at += 6;
        // Comparing the length with what remains cannot overflow, as the position is at most the
        // size after the check above.
        if (length > bytes.size() - at)
            return std::nullopt;
        const std::string_view segment = bytes.substr(at, length);
        at += length;
        // Binary segments are joined, however many there are. The first text segment and those
        // before any binary data are clear text, later ones the trailer, so a file of text,
        // binary, text fills the three parts in order.
        if (type == 2)
            parts.encrypted.append(segment);
        else if (texts++ == 0 || parts.encrypted.empty())
            parts.clearText.append(segment);
        else
            parts.trailer.append(segment);
    }
    // The trailer may be missing; the other two parts may not.
    if (parts.clearText.empty() || parts.encrypted.empty())
        return std::nullopt;
    return parts;
}

bool IsSpace(char c) {
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

// Where the trailer starts: the 512 zeros (with their line ends) before "cleartomark", and the
// white space before them. Counting the zeros keeps encrypted bytes that happen to be '0'.
size_t TrailerStart(std::string_view bytes, size_t start, size_t end) {
    constexpr int kTrailerZeros = 512;
    // Walks back from the end and stops after the 512th zero. When the encrypted text ends in
    // "3A00" before the 512 zeros, the two zeros of "00" stay with the encrypted part.
    size_t at = end;
    int zeros = 0;
    while (at > start && zeros < kTrailerZeros &&
           (bytes[at - 1] == '0' || IsSpace(bytes[at - 1]))) {
        zeros += bytes[at - 1] == '0';
        --at;
    }
    while (at > start && IsSpace(bytes[at - 1]))
        --at;
    return at;
}

// A PFA text or its binary form: clear text up to the white space after "eexec", the encrypted
// part (hexadecimal or binary), and the trailer of zeros and "cleartomark".
std::optional<Type1Parts> SplitPfa(std::string_view bytes) {
    const size_t eexec = bytes.find("eexec");
    if (eexec == std::string_view::npos)
        return std::nullopt;
    size_t start = eexec + 5;
    // White space after "eexec" goes with the clear text and is counted in its length.
    while (start < bytes.size() && IsSpace(bytes[start]))
        ++start;
    // The last occurrence is taken. When there is none after "eexec", the zeros are looked for
    // from the end of the data.
    size_t end = bytes.rfind("cleartomark");
    if (end == std::string_view::npos || end < start)
        end = bytes.size();
    const size_t trailerStart = TrailerStart(bytes, start, end);
    Type1Parts parts;
    parts.clearText.assign(bytes.substr(0, start));
    parts.trailer.assign(bytes.substr(trailerStart));
    const std::string_view encrypted = bytes.substr(start, trailerStart - start);
    // The first four bytes other than white space tell the hexadecimal form from the binary one.
    bool hex = true;
    int seen = 0;
    for (size_t i = 0; i < encrypted.size() && seen < 4 && hex; ++i) {
        if (IsSpace(encrypted[i]))
            continue;
        hex = IsHexDigit(encrypted[i]);
        ++seen;
    }
    // An encrypted part with fewer than four such bytes counts as binary.
    hex = hex && seen == 4;
    if (!hex) {
        parts.encrypted.assign(encrypted);
    } else {
        // Two digits make one byte, with white space allowed between them: "4 f" gives 4 * 16 + 15
        // = 79. The value -1 means that no first digit is waiting. Any other character fails the
        // whole split.
        int high = -1;
        for (const char c : encrypted) {
            if (IsSpace(c))
                continue;
            if (!IsHexDigit(c))
                return std::nullopt;
            if (high < 0) {
                high = HexValue(c);
            } else {
                parts.encrypted.push_back(static_cast<char>(high * 16 + HexValue(c)));
                high = -1;
            }
        }
    }
    if (parts.encrypted.empty())
        return std::nullopt;
    return parts;
}

// Type 1: a simple font over the program's own encoding, with the widths of its codes.
std::shared_ptr<PDFObjectReference> WriteType1Font(ResourceContext& context, FreeTypeFace& face,
                                                   const std::string& bytes) {
    // A program that cannot be split gives null before anything is added to the context.
    const std::optional<Type1Parts> parts = SplitType1Program(bytes);
    if (!parts)
        return nullptr;
    auto fontFile = NewStream(parts->clearText + parts->encrypted + parts->trailer);
    // The lengths are those of the split parts, not of the file: PFB headers are gone by now, and
    // hexadecimal data has become half as many bytes.
    fontFile->SetObject("Length1", PDFObjectInt(static_cast<int64_t>(parts->clearText.size())));
    fontFile->SetObject("Length2", PDFObjectInt(static_cast<int64_t>(parts->encrypted.size())));
    fontFile->SetObject("Length3", PDFObjectInt(static_cast<int64_t>(parts->trailer.size())));
    const std::shared_ptr<PDFObjectReference> fontFileReference = AddObject(context, fontFile);

    const std::map<uint8_t, std::string> encoding = face.BuiltInEncoding();
    // Widths are indexed by code minus FirstChar, so the array must cover every code from the
    // first to the last encoded, gaps included. An empty encoding gives the range 0 to 0 and a
    // single zero width.
    const int32_t first = encoding.empty() ? 0 : encoding.begin()->first;
    const int32_t last = encoding.empty() ? 0 : encoding.rbegin()->first;
    auto widths = std::make_unique<PDFObjectArray>();
    // The counter is wider than a byte, so a last code of 255 ends the loop instead of wrapping to
    // 0.
    for (int32_t code = first; code <= last; ++code) {
        const auto glyphName = encoding.find(static_cast<uint8_t>(code));
        float width = 0.0f;
        if (glyphName != encoding.end()) {
            // A name that yields glyph 0 leaves the width at 0, just as a code missing from the
            // encoding does.
            if (const uint32_t glyph = face.GlyphIndexByName(glyphName->second); glyph != 0)
                width = face.GlyphAdvance(glyph);
        }
        widths->Add(std::make_unique<PDFObjectReal>(width));
    }

    auto font = std::make_shared<PDFObjectDictionary>();
    font->SetObject("Type", PDFObjectName("Font"));
    font->SetObject("Subtype", PDFObjectName("Type1"));
    font->SetObject("BaseFont", PDFObjectName(BaseFontName(face)));
    font->SetObject("FirstChar", PDFObjectInt(first));
    font->SetObject("LastChar", PDFObjectInt(last));
    font->SetObject("Widths", std::move(widths));
    font->SetObject("FontDescriptor",
                    MakeFontDescriptor(MeasureFace(face), "FontFile", *fontFileReference));
    return AddObject(context, font);
}

}  // namespace

// Takes the length by seeking to the end, then reads it all at once. Failing to open, measure or
// fully read the file gives none, while an empty file gives an empty string.
std::optional<std::string> ReadFontFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0)
        return std::nullopt;
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!bytes.empty() && !in.read(bytes.data(), length))
        return std::nullopt;
    return bytes;
}

std::optional<EmbeddedProgram> EmbeddedProgramOf(FreeTypeFace& face, std::string_view bytes) {
    const char* format = nullptr;
    {
        Locker lock(FreeTypeFace::FaceLock());
        format = FT_Get_Font_Format(face.GetFace());
    }
    if (format == nullptr)
        return std::nullopt;
    if (std::strcmp(format, "TrueType") == 0)
        return EmbeddedProgram::kTrueType;
    if (std::strcmp(format, "Type 1") == 0)
        return EmbeddedProgram::kType1;
    // FreeType reports "CFF" both for a bare CFF program and for one inside an OpenType file; the
    // signature "OTTO" tells the second, which needs another Subtype on its stream.
    if (std::strcmp(format, "CFF") == 0)
        return bytes.starts_with("OTTO") ? EmbeddedProgram::kOpenType : EmbeddedProgram::kCff;
    // Other formats, such as PCF bitmaps, are not embedded.
    return std::nullopt;
}

// The first byte alone decides: 0x80 opens a PFB segment, and anything else is split as PFA. Empty
// bytes take the second path and give none there for want of "eexec".
std::optional<Type1Parts> SplitType1Program(std::string_view bytes) {
    if (!bytes.empty() && static_cast<uint8_t>(bytes[0]) == 0x80)
        return SplitPfb(bytes);
    return SplitPfa(bytes);
}

// Font units become thousandths of the em, the unit of PDF font metrics. With 2048 units per em
// the scale is 0.48828125: an ascender of 1854 gives 905.27 and is stored as 905, a descender of
// -434 gives -211.91 and is stored as -211, since the cast drops the fraction. The box keeps its
// fractions. An em of 0 units counts as 1000, which avoids a division by zero.
FaceMetrics MeasureFace(FreeTypeFace& face) {
    const FT_Face record = face.GetFace();
    // Single precision first, as the metrics are multiplied by it.
    const float scale =
        1000.0f / static_cast<float>(record->units_per_EM == 0 ? 1000 : record->units_per_EM);
    const auto scaled = [scale](FT_Short value) {
        return static_cast<int64_t>(scale * static_cast<float>(value));
    };
    FaceMetrics metrics;
    metrics.fontName = BaseFontName(face);
    metrics.familyName = face.FamilyName();
    const FT_BBox& box = record->bbox;
    metrics.boundingBox = {
        static_cast<float>(box.xMin) * scale, static_cast<float>(box.yMin) * scale,
        static_cast<float>(box.xMax) * scale, static_cast<float>(box.yMax) * scale};
    metrics.ascent = scaled(record->ascender);
    metrics.descent = scaled(record->descender);
    return metrics;
}

// The key names the entry for the program: FontFile for Type 1, FontFile2 for TrueType, FontFile3
// for the CFF kinds. The names, box, ascent and descent come from the metrics, and the ascent also
// fills CapHeight; flags, italic angle and stem width are the same for every face.
std::unique_ptr<PDFObjectDictionary> MakeFontDescriptor(const FaceMetrics& metrics,
                                                        std::string_view fontFileKey,
                                                        const PDFObjectReference& fontFile) {
    auto descriptor = std::make_unique<PDFObjectDictionary>();
    descriptor->SetObject("Type", PDFObjectName("FontDescriptor"));
    descriptor->SetObject("FontName", PDFObjectName(metrics.fontName));
    descriptor->SetObject("FontFamily", PDFObjectLiteral(metrics.familyName));
    descriptor->SetObject("Flags", PDFObjectInt(6));
    auto box = std::make_unique<PDFObjectArray>();
    for (const float value : metrics.boundingBox)
        box->Add(std::make_unique<PDFObjectReal>(value));
    descriptor->SetObject("FontBBox", std::move(box));
    descriptor->SetObject("ItalicAngle", PDFObjectInt(0));
    descriptor->SetObject("Ascent", PDFObjectInt(metrics.ascent));
    descriptor->SetObject("Descent", PDFObjectInt(metrics.descent));
    descriptor->SetObject("CapHeight", PDFObjectInt(metrics.ascent));
    descriptor->SetObject("StemV", PDFObjectInt(1000));
    descriptor->SetObject(fontFileKey, fontFile);
    return descriptor;
}

// The descendant font uses this as it stands; for the encoding CMap, WriteEmbeddedFace changes
// Ordering to "UCS".
std::unique_ptr<PDFObjectDictionary> MakeCidSystemInfo() {
    auto info = std::make_unique<PDFObjectDictionary>();
    info->SetObject("Registry", PDFObjectLiteral("Adobe"));
    info->SetObject("Ordering", PDFObjectLiteral("Identity"));
    info->SetObject("Supplement", PDFObjectInt(0));
    return info;
}

// Advances of 500, 600 and 250 for glyphs 3, 4 and 9 give [3 [500 600] 9 [250]]. Finding the runs
// relies on the map's ascending order. An empty map gives an empty array.
std::unique_ptr<PDFObjectArray> MakeWidthArray(const std::map<uint16_t, float>& advances) {
    // Each run of consecutive glyphs as its first glyph and the list of their widths: a third
    // of the objects of a glyph-by-glyph list, for the writer and for every reader.
    auto widths = std::make_unique<PDFObjectArray>();
    std::unique_ptr<PDFObjectArray> run;
    // No glyph equals -1, so the first one always opens a run. The type also holds 65536, the
    // successor of the highest glyph index, without wrapping.
    int64_t next = -1;
    for (const auto& [glyph, advance] : advances) {
        // At a gap the finished list goes in before the number that starts the next run.
        if (glyph != next) {
            if (run != nullptr)
                widths->Add(std::move(run));
            widths->Add(std::make_unique<PDFObjectInt>(glyph));
            run = std::make_unique<PDFObjectArray>();
        }
        run->Add(std::make_unique<PDFObjectReal>(advance));
        next = int64_t{glyph} + 1;
    }
    // The last run has no gap after it, so it is added here.
    if (run != nullptr)
        widths->Add(std::move(run));
    return widths;
}

// The descriptor is held directly in this dictionary, while the widths are a separate object
// behind a reference. WriteSubset counts on this when it marks what it changed.
std::unique_ptr<PDFObjectDictionary> MakeCidFont(const std::string& baseFont, bool trueType,
                                                 std::unique_ptr<PDFObjectDictionary> descriptor,
                                                 const PDFObjectReference& widths) {
    auto font = std::make_unique<PDFObjectDictionary>();
    font->SetObject("Type", PDFObjectName("Font"));
    font->SetObject("Subtype", PDFObjectName(trueType ? "CIDFontType2" : "CIDFontType0"));
    font->SetObject("BaseFont", PDFObjectName(baseFont));
    font->SetObject("CIDSystemInfo", MakeCidSystemInfo());
    font->SetObject("FontDescriptor", std::move(descriptor));
    font->SetObject("W", widths);
    return font;
}

// Gathers what the writers need, with a copy of the program's bytes, so that WriteEmbeddedFace and
// WriteSubset work without the FreeType face. Type 1 gives null, as it is written by
// WriteType1Font instead.
std::shared_ptr<const EmbeddedFace> DescribeEmbeddedFace(FreeTypeFace& face,
                                                         const std::string& bytes,
                                                         EmbeddedProgram program) {
    if (program == EmbeddedProgram::kType1)
        return nullptr;
    auto described = std::make_shared<EmbeddedFace>();
    described->bytes = bytes;
    described->program = program;
    described->metrics = MeasureFace(face);
    described->advances = face.GlyphAdvances();
    described->codeToGlyph = CodeToGlyph(face);
    const std::map<uint16_t, uint32_t>& codeToGlyph = described->codeToGlyph;
    described->encodingCMap = WriteEncodingCMap(codeToGlyph);
    described->toUnicodeCMap = WriteToUnicodeCMap(codeToGlyph);
    // Entered here rather than in WriteEmbeddedFace, so writing a described face again does not
    // repeat it.
    ParsedCMapCache::Instance().Enter(described->encodingCMap);
    ParsedCMapCache::Instance().Enter(described->toUnicodeCMap);
    return described;
}

// Objects are added from the parts up to the whole, because each dictionary needs the reference
// its part was given: program, widths, descendant, the two CMaps and last the Type0 font, whose
// reference is returned.
std::shared_ptr<PDFObjectReference> WriteEmbeddedFace(ResourceContext& context,
                                                      const EmbeddedFace& face) {
    const bool trueType = face.program == EmbeddedProgram::kTrueType;
    auto fontFile = NewStream(face.bytes);
    fontFile->SetObject("Length1", PDFObjectInt(static_cast<int64_t>(face.bytes.size())));
    // FontFile3 serves several formats, so its stream must name its own in Subtype; FontFile2
    // means TrueType by itself.
    if (!trueType)
        fontFile->SetObject(
            "Subtype", PDFObjectName(face.program == EmbeddedProgram::kOpenType ? "OpenType"
                                                                                : "CIDFontType0C"));
    const std::shared_ptr<PDFObjectReference> fontFileReference = AddObject(context, fontFile);
    std::unique_ptr<PDFObjectDictionary> descriptor =
        MakeFontDescriptor(face.metrics, trueType ? "FontFile2" : "FontFile3", *fontFileReference);
    const std::shared_ptr<PDFObjectReference> widths =
        AddObject(context, std::shared_ptr<PDFObject>(MakeWidthArray(face.advances)));
    const std::shared_ptr<PDFObjectReference> descendant =
        AddObject(context, std::shared_ptr<PDFObject>(MakeCidFont(face.metrics.fontName, trueType,
                                                                  std::move(descriptor), *widths)));

    auto font = std::make_shared<PDFObjectDictionary>();
    font->SetObject("Type", PDFObjectName("Font"));
    font->SetObject("Subtype", PDFObjectName("Type0"));
    font->SetObject("BaseFont", PDFObjectName(face.metrics.fontName));
    auto descendants = std::make_unique<PDFObjectArray>();
    // WriteSubset accepts a font with exactly one descendant, as written here.
    descendants->Add(*descendant);
    font->SetObject("DescendantFonts", std::move(descendants));

    // A CMap stream names itself in its dictionary as its program does.
    auto encoding = NewStream(face.encodingCMap);
    encoding->SetObject("Type", PDFObjectName("CMap"));
    encoding->SetObject("CMapName", PDFObjectName("Adobe-Identity-UCS"));
    auto encodingInfo = MakeCidSystemInfo();
    encodingInfo->SetObject("Ordering", PDFObjectLiteral("UCS"));
    encoding->SetObject("CIDSystemInfo", *encodingInfo);
    font->SetObject("Encoding", *AddObject(context, encoding));
    font->SetObject("ToUnicode", *AddObject(context, NewStream(face.toUnicodeCMap)));
    return AddObject(context, font);
}

// HarfBuzz reads the program in place, so the string must outlive the face made from it. None is
// returned when the subset cannot be made or is empty.
std::optional<std::string> SubsetProgram(const std::string& program,
                                         const std::set<uint32_t>& glyphs,
                                         const std::set<char16_t>& characters) {
    hb_blob_t* blob = hb_blob_create(program.data(), static_cast<unsigned int>(program.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    // The face keeps its own reference to the blob, so this one can go at once.
    hb_blob_destroy(blob);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    std::optional<std::string> subset;
    if (input != nullptr) {
        hb_set_t* keep = hb_subset_input_glyph_set(input);
        // Glyph 0 is drawn for missing characters and stays in every subset, even when no glyph
        // was asked for.
        hb_set_add(keep, 0);
        for (const uint32_t glyph : glyphs)
            hb_set_add(keep, glyph);
        // The characters are requested as well as the glyphs, which keeps their entries in the
        // program's own character map.
        hb_set_t* unicodes = hb_subset_input_unicode_set(input);
        for (const char16_t character : characters)
            hb_set_add(unicodes, character);
        // The glyphs keep their indexes: the text's CIDs are glyph indexes.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
        if (hb_face_t* cut = hb_subset_or_fail(face, input)) {
            hb_blob_t* bytes = hb_face_reference_blob(cut);
            unsigned int length = 0;
            // The data belongs to the blob, so it is copied before the blob is released.
            const char* data = hb_blob_get_data(bytes, &length);
            if (data != nullptr && length > 0)
                subset.emplace(data, length);
            hb_blob_destroy(bytes);
            hb_face_destroy(cut);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    return subset;
}

// The set is ordered, so the same glyphs give the same tag whatever order the text used them in.
// Each index is hashed as four bytes, lowest first: glyph 300, or 0x12C, goes in as 2C, 01, 00,
// 00.
std::string SubsetTag(const std::set<uint32_t>& glyphs) {
    // FNV-1a over the glyph indexes, spread over six letters.
    uint64_t hash = 14695981039346656037ull;
    for (const uint32_t glyph : glyphs) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (glyph >> shift) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    std::string tag;
    // Each turn makes a letter of the remainder by 26, from 0 for A to 25 for Z, and divides it
    // away. Six capitals and a plus sign are the form PDF gives to the names of subset fonts.
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag + "+";
}

namespace {

// Follows a reference when the entry is one. A null entry or an object of another type gives null,
// so look-ups can be chained and checked once at the end.
template <class Kind>
Kind* Resolved(PDFObjectResolver& file, PDFObject* entry) {
    if (auto* reference = dynamic_cast<PDFObjectReference*>(entry))
        entry = file.LoadObjByRef(*reference);
    return dynamic_cast<Kind*>(entry);
}

// Gives 0 for an entry that is null or held directly in its parent; no object in use has that
// number in a PDF file.
uint32_t NumberOf(PDFObject* entry) {
    auto* reference = dynamic_cast<PDFObjectReference*>(entry);
    return reference != nullptr ? reference->GetObjectNumber() : 0;
}

// The stream holds the bytes, written compressed at the next save.
void Replace(PDFObjectStream& stream, std::string_view bytes) {
    // At least one byte is asked for, because malloc(0) may return null and would then pass for a
    // lack of memory. The buffer is handed to the stream by SetData and not freed here.
    auto* data = static_cast<uint8_t*>(std::malloc(std::max<size_t>(bytes.size(), 1)));
    if (data == nullptr)
        throw std::bad_alloc();
    std::memcpy(data, bytes.data(), bytes.size());
    // The new bytes are not encoded, so the old filters and their parameters must go, or a reader
    // would try to decode plain data.
    stream.SetFilterName(nullptr);
    stream.SetFilterArray(nullptr);
    stream.SetDecodeParmsDictionary(nullptr);
    stream.SetDecodeParmsArray(nullptr);
    stream.SetData(data, static_cast<uint32_t>(bytes.size()));
    stream.SetDataState(StreamDataState::Decoded);
    stream.SetReleasable(false);
}

}  // namespace

// Every object is looked up and the subset made before the first change, so a return of false
// leaves the font as it was. The subset is cut from face.bytes, the full program, and not from the
// stream in the document, so a later call with more characters still finds their glyphs.
bool WriteSubset(ResourceContext& context, const EmbeddedFace& face,
                 const PDFObjectReference& fontReference, const std::set<char16_t>& characters) {
    if (face.program == EmbeddedProgram::kType1 || face.program == EmbeddedProgram::kCff)
        return false;
    PDFObjectResolver& file = context.GetFile();
    auto* font = dynamic_cast<PDFObjectDictionary*>(file.LoadObjByRef(fontReference));
    auto* descendants = font != nullptr
                            ? Resolved<PDFObjectArray>(file, font->GetObject("DescendantFonts"))
                            : nullptr;
    PDFObject* descendant =
        descendants != nullptr && descendants->GetCount() == 1 ? descendants->Get(0) : nullptr;
    auto* cidFont = Resolved<PDFObjectDictionary>(file, descendant);
    auto* descriptor = cidFont != nullptr ? Resolved<PDFObjectDictionary>(
                                                file, cidFont->GetObject("FontDescriptor"))
                                          : nullptr;
    // The key must be the one WriteEmbeddedFace chose for this kind of program.
    const char* programKey = face.program == EmbeddedProgram::kTrueType ? "FontFile2" : "FontFile3";
    PDFObject* programEntry = descriptor != nullptr ? descriptor->GetObject(programKey) : nullptr;
    auto* program = Resolved<PDFObjectStream>(file, programEntry);
    PDFObject* widthsEntry = cidFont != nullptr ? cidFont->GetObject("W") : nullptr;
    auto* widths = Resolved<PDFObjectArray>(file, widthsEntry);
    PDFObject* encodingEntry = font != nullptr ? font->GetObject("Encoding") : nullptr;
    PDFObject* toUnicodeEntry = font != nullptr ? font->GetObject("ToUnicode") : nullptr;
    auto* encoding = Resolved<PDFObjectStream>(file, encodingEntry);
    auto* toUnicode = Resolved<PDFObjectStream>(file, toUnicodeEntry);
    // A program that was found implies the font, the descendant and the descriptor on the way to
    // it, so those are used below without a check of their own.
    if (program == nullptr || widths == nullptr || encoding == nullptr || toUnicode == nullptr)
        return false;

    std::map<uint16_t, uint32_t> used;
    std::set<uint32_t> glyphs;
    // Characters without a glyph in the face are skipped. When two characters share a glyph, both
    // stay in the map for the CMaps, while the set holds the glyph once for the widths and the
    // tag.
    for (const char16_t character : characters) {
        if (const auto found = face.codeToGlyph.find(character); found != face.codeToGlyph.end()) {
            used.emplace(found->first, found->second);
            glyphs.insert(found->second);
        }
    }
    const std::optional<std::string> subset = SubsetProgram(face.bytes, glyphs, characters);
    if (!subset)
        return false;
    std::map<uint16_t, float> advances;
    for (const uint32_t glyph : glyphs) {
        if (const auto found = face.advances.find(static_cast<uint16_t>(glyph));
            found != face.advances.end())
            advances.emplace(found->first, found->second);
    }
    Replace(*program, *subset);
    program->SetObject("Length1", PDFObjectInt(static_cast<int64_t>(subset->size())));
    // The array is emptied and refilled, not replaced, because the descendant's W entry leads to
    // this very object.
    while (widths->GetCount() > 0)
        widths->Remove(widths->GetCount() - 1);
    const std::unique_ptr<PDFObjectArray> subsetWidths = MakeWidthArray(advances);
    for (size_t i = 0; i < subsetWidths->GetCount(); ++i)
        widths->Add(*subsetWidths->Get(i));
    Replace(*encoding, WriteEncodingCMap(used));
    Replace(*toUnicode, WriteToUnicodeCMap(used));
    // The tag goes before the face's untagged name, so subsetting again replaces the old tag
    // instead of adding a second one. The three entries below must carry the same name.
    const std::string name = SubsetTag(glyphs) + face.metrics.fontName;
    font->SetObject("BaseFont", PDFObjectName(name));
    cidFont->SetObject("BaseFont", PDFObjectName(name));
    descriptor->SetObject("FontName", PDFObjectName(name));
    // The objects changed are marked by number, and entries held directly are passed over. The
    // descriptor is not listed: WriteEmbeddedFace puts it inside the descendant, whose mark covers
    // it.
    for (const uint32_t number :
         {fontReference.GetObjectNumber(), NumberOf(descendant), NumberOf(programEntry),
          NumberOf(widthsEntry), NumberOf(encodingEntry), NumberOf(toUnicodeEntry)}) {
        if (number != 0)
            context.MarkObjectChanged(number);
    }
    return true;
}

// Type 1 must branch off first, as DescribeEmbeddedFace gives null for it and its result is
// dereferenced below. Null is returned for a Type 1 program that cannot be split.
std::shared_ptr<PDFObjectReference> WriteEmbeddedFont(ResourceContext& context, FreeTypeFace& face,
                                                      const std::string& bytes,
                                                      EmbeddedProgram program) {
    if (program == EmbeddedProgram::kType1)
        return WriteType1Font(context, face, bytes);
    return WriteEmbeddedFace(context, *DescribeEmbeddedFace(face, bytes, program));
}

}  // namespace Core

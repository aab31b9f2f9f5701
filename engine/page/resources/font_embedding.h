#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

class FreeTypeFace;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectReference;
class PDFObjectStream;
class ResourceContext;

// The builders of the font dictionaries written when an installed font file is embedded. Every
// object marked new is added to the context's file as a new indirect object; every stream is
// written Flate-compressed.

// How a font program is embedded, by what FreeType opened it as and the file's signature.
enum class EmbeddedProgram : int32_t {
    kTrueType = 0,  // FontFile2, under CIDFontType2
    kCff = 1,       // a bare CFF table: FontFile3 /CIDFontType0C, under CIDFontType0
    kOpenType = 2,  // an OpenType file with CFF outlines: FontFile3 /OpenType, under CIDFontType0
    kType1 = 3,     // FontFile, in a simple Type1 font
};

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFontFile(const std::string& path);
// How the face opened from `bytes` is embedded; none for a format that is not embedded.
std::optional<EmbeddedProgram> EmbeddedProgramOf(FreeTypeFace& face, std::string_view bytes);

// The parts of a Type 1 program as FontFile holds them: the clear-text part, the encrypted
// part in binary, and the trailer of zeros and "cleartomark". Read from the segments of a PFB
// file or from a PFA text whose encrypted part is hexadecimal.
struct Type1Parts {
    std::string clearText;
    std::string encrypted;
    std::string trailer;
};
std::optional<Type1Parts> SplitType1Program(std::string_view bytes);

// What a face's descriptor says of it, in thousandths of an em.
struct FaceMetrics {
    std::string fontName;
    std::string familyName;
    std::array<float, 4> boundingBox{};
    int64_t ascent = 0;
    int64_t descent = 0;
};
FaceMetrics MeasureFace(FreeTypeFace& face);

// The direct descriptor of an embedded face: its metrics, Flags 6, StemV 1000 and the font file
// under `fontFileKey`.
std::unique_ptr<PDFObjectDictionary> MakeFontDescriptor(const FaceMetrics& metrics,
                                                        std::string_view fontFileKey,
                                                        const PDFObjectReference& fontFile);
// Adobe-Identity-0.
std::unique_ptr<PDFObjectDictionary> MakeCidSystemInfo();
// [g [w ...] ...] for every glyph of `advances` (by glyph index): each run of consecutive glyphs
// as its first glyph and the list of their widths, in ascending glyph index.
std::unique_ptr<PDFObjectArray> MakeWidthArray(const std::map<uint16_t, float>& advances);
// The descendant CIDFontType2 (TrueType) or CIDFontType0 font without CIDToGIDMap, so that a
// CID is a glyph index.
std::unique_ptr<PDFObjectDictionary> MakeCidFont(const std::string& baseFont, bool trueType,
                                                 std::unique_ptr<PDFObjectDictionary> descriptor,
                                                 const PDFObjectReference& widths);

// Everything a TrueType, CFF or OpenType program writes when it is embedded as a Type0 font
// whose two-byte codes are Unicode values, worked out from its face once: each document that
// embeds the same file writes the same objects from it. Read-only once made.
struct EmbeddedFace {
    std::string bytes;  // the whole file
    EmbeddedProgram program = EmbeddedProgram::kTrueType;
    FaceMetrics metrics;
    // The advance of every glyph the Unicode map reaches, by glyph index.
    std::map<uint16_t, float> advances;
    // Unicode value (the code) to glyph index (the CID).
    std::map<uint16_t, uint32_t> codeToGlyph;
    std::string encodingCMap;
    std::string toUnicodeCMap;
};
// The face opened from `bytes` as it is embedded; none for a Type 1 program. Its CMap texts are
// entered in ParsedCMapCache, so that reading them back is done once per process.
std::shared_ptr<const EmbeddedFace> DescribeEmbeddedFace(FreeTypeFace& face,
                                                         const std::string& bytes,
                                                         EmbeddedProgram program);
// Writes the described face as a Type0 font with its encoding and ToUnicode CMaps; answers the
// reference of the font dictionary, the last object written.
std::shared_ptr<PDFObjectReference> WriteEmbeddedFace(ResourceContext& context,
                                                      const EmbeddedFace& face);

// The TrueType or OpenType program cut down to glyph 0 and the glyphs given, each keeping its
// index (so that CIDs stay glyph indexes), its character map holding the characters given;
// none when the program cannot be cut.
std::optional<std::string> SubsetProgram(const std::string& program,
                                         const std::set<uint32_t>& glyphs,
                                         const std::set<char16_t>& characters);
// The subset tag of the glyphs: six capitals, the same for the same glyphs, and "+".
std::string SubsetTag(const std::set<uint32_t>& glyphs);
// Writes the objects of the font WriteEmbeddedFace wrote for the face (found from the font
// dictionary's reference, as the file holds them now) again for the characters given: the
// program cut to their glyphs, widths and CMaps of those characters alone, the font's names
// with the subset tag; the objects are marked changed. False, with nothing changed, when the
// objects are not the ones written for a face or the program cannot be cut.
bool WriteSubset(ResourceContext& context, const EmbeddedFace& face, const PDFObjectReference& font,
                 const std::set<char16_t>& characters);

// Writes the program as a Type0 font (as WriteEmbeddedFace does), or as a simple Type1 font;
// answers the reference of the font dictionary, the last object written.
std::shared_ptr<PDFObjectReference> WriteEmbeddedFont(ResourceContext& context, FreeTypeFace& face,
                                                      const std::string& bytes,
                                                      EmbeddedProgram program);

}  // namespace Core

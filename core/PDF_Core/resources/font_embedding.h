#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Core {

class FreeTypeFace;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectReference;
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

// The direct descriptor of an embedded face: its metrics in thousandths of an em, Flags 6,
// StemV 1000 and the font file under `fontFileKey`.
std::unique_ptr<PDFObjectDictionary> MakeFontDescriptor(FreeTypeFace& face,
                                                        std::string_view fontFileKey,
                                                        const PDFObjectReference& fontFile);
// Adobe-Identity-0.
std::unique_ptr<PDFObjectDictionary> MakeCidSystemInfo();
// [g g w ...] for every glyph the face's Unicode map reaches, in ascending glyph index.
std::unique_ptr<PDFObjectArray> MakeWidthArray(FreeTypeFace& face);
// The descendant CIDFontType2 (TrueType) or CIDFontType0 font without CIDToGIDMap, so that a
// CID is a glyph index.
std::unique_ptr<PDFObjectDictionary> MakeCidFont(FreeTypeFace& face, bool trueType,
                                                 std::unique_ptr<PDFObjectDictionary> descriptor,
                                                 const PDFObjectReference& widths);

// Writes the program as a Type0 font whose two-byte codes are Unicode values (with its
// encoding and ToUnicode CMaps), or as a simple Type1 font; answers the reference of the
// font dictionary, the last object written.
std::shared_ptr<PDFObjectReference> WriteEmbeddedFont(ResourceContext& context, FreeTypeFace& face,
                                                      const std::string& bytes,
                                                      EmbeddedProgram program);

}  // namespace Core

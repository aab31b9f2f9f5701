#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/fonts/font_resource.h"
#include "engine/fonts/free_type.h"
#include "engine/page/resources/font_embedding.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/resource_repository.h"
#include "engine/page/resources/shading.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/pattern.h"

namespace Core {

class FreeTypeFace;
class PDFObjectReference;

// The loaders of the six resource kinds: each decides from the object which class it needs,
// builds it and loads it with the owner.

// A dictionary becomes a graphics state.
class GraphicsStateRepository final : public ResourceRepository<CGraphics_State> {
public:
    using ResourceRepository::ResourceRepository;
    std::shared_ptr<CGraphics_State> CreateResource(PDFObject* object) override;
};

// Names and arrays by their family name; the device spaces and the pattern space without a
// base are the process-wide instances, every other space is a new instance loaded from the
// whole array.
class ColorSpaceRepository final : public ResourceRepository<ColorSpace> {
public:
    using ResourceRepository::ResourceRepository;
    std::shared_ptr<ColorSpace> CreateResource(PDFObject* object) override;
};

// A dictionary whose "PatternType" has the integer value 2 (shading pattern), or a stream
// whose "PatternType" is the integer 1 (tiling pattern).
class PatternRepository final : public ResourceRepository<Pattern> {
public:
    using ResourceRepository::ResourceRepository;
    std::shared_ptr<Pattern> CreateResource(PDFObject* object) override;
};

// A dictionary of "ShadingType" 1 to 3 or a stream of type 4 to 7, the type read as a direct
// number.
class ShadingRepository final : public ResourceRepository<Shading> {
public:
    using ResourceRepository::ResourceRepository;
    std::shared_ptr<Shading> CreateResource(PDFObject* object) override;
};

// A stream, by its "Subtype": images, PostScript objects and forms (any other subtype or none).
// An XObject that fails to load is absent: its error goes no further.
class XObjectRepository final : public ResourceRepository<XObject> {
public:
    using ResourceRepository::ResourceRepository;
    std::shared_ptr<XObject> CreateResource(PDFObject* object) override;
};

struct FontHandle;

// Holds the FreeType library of a font repository in a base that is built before the
// repository's entries and destroyed after them, so that every font and face the entries hold
// is released while the library still exists.
class FontLibraryHolder {
protected:
    CFree_Type freeType_;
};

// The fonts the owner's factory makes for font dictionaries, with the one FreeType library
// they open their faces through for the life of the repository. Constructing it fails with
// the font exception when FreeType cannot start.
class FontRepository final : private FontLibraryHolder, public ResourceRepository<FontResource> {
public:
    using ResourceRepository::ResourceRepository;
    // Type 3 fonts let go of their parsed glyphs first: a glyph may show text in its own font.
    ~FontRepository();

    // A resolved dictionary becomes the font of its /Subtype through the factory and is loaded;
    // any other object gives none. Errors of the factory and of the load pass on.
    std::shared_ptr<FontResource> CreateResource(PDFObject* object) override;

    CFree_Type& GetFreeType() noexcept { return freeType_; }

    // The installed file of the handle embedded as a new font of the document, loaded and
    // entered here; none when the file cannot be read or opened as a TrueType, Type 1 or CFF
    // program, or when the written font does not load.
    std::shared_ptr<FontResource> LoadFontFile(const FontHandle& handle);
    // A TrueType program as a composite font (Type0 over CIDFontType2) whose codes are Unicode
    // values; `bytes` are the whole file the face was opened from.
    std::shared_ptr<FontResource> EmbedTrueTypeFace(FreeTypeFace& face, const std::string& bytes);
    // A CFF or OpenType program as a composite font over CIDFontType0, a Type 1 program as a
    // simple Type1 font with its built-in encoding.
    std::shared_ptr<FontResource> EmbedPostScriptFace(FreeTypeFace& face, const std::string& bytes);

    // Every font embedded from an installed file that is still in use is written as a subset
    // of the characters its text was given (TrueType and OpenType programs; the others stay
    // whole): the program, widths and CMaps of those characters, the names tagged. The save
    // calls it before it writes the objects; the whole program is kept for the next save.
    void WriteSubsets();

private:
    std::shared_ptr<FontResource> EmbedFontFile(const FontHandle& handle);
    // Writes the face whole and keeps what WriteSubsets needs of it.
    std::shared_ptr<FontResource> EmbedWholeFace(FreeTypeFace& face, const std::string& bytes,
                                                 EmbeddedProgram program);
    // The written font loaded and entered under its object number; none when it fails to load.
    std::shared_ptr<FontResource> LoadEmbedded(const std::shared_ptr<PDFObjectReference>& font);

    // The fonts written from installed files, by path: a file is embedded once, however often
    // its family is asked for (each typed letter asks), while its font is one of the document's.
    std::map<std::string, std::weak_ptr<FontResource>> embeddedFiles_;
    struct WholeFace {
        std::weak_ptr<FontResource> font;
        std::shared_ptr<const EmbeddedFace> face;
    };
    std::vector<WholeFace> wholeFaces_;
};

}  // namespace Core

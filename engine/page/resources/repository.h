#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/page/resources/font_families.h"
#include "engine/page/resources/resource_repositories.h"
#include "engine/render/colour/resource_context.h"

namespace Core {

class OptionalContent;
class PDFFile;
class Resource;
class ResourceFactory;
class SystemFontList;
struct SystemFontEntry;

// The document-wide cache of the resource objects that content refers to: one repository per
// kind, each keeping the resources of indirect objects by object number, so that every page
// shares one instance and counts its uses. Resources load and save through it (it gives them
// the file and the colour spaces they nest).
//
// Loads nest (a colour space's base, a form's resources); they are limited to kMaxLoadDepth
// levels.
class Repository final : public ResourceContext {
public:
    static constexpr int32_t kMaxLoadDepth = 64;

    // The factory makes the objects of the kinds whose classes stand above the repositories;
    // without one, the base factory.
    explicit Repository(PDFFile& file, std::shared_ptr<ResourceFactory> factory = nullptr);
    ~Repository();
    Repository(const Repository&) = delete;
    Repository& operator=(const Repository&) = delete;

    // The repository that a resource's load or save was given as its context, or null.
    static Repository* FromContext(ResourceContext* context) {
        return dynamic_cast<Repository*>(context);
    }

    PDFFile& GetPDFFile() noexcept { return file_; }
    ResourceFactory& GetFactory() noexcept { return *factory_; }

    // The resource of the object through the kind's repository; none for a null pointer.
    std::shared_ptr<ColorSpace> GetColorSpace(PDFObject* object) override;
    std::shared_ptr<CGraphics_State> GetGraphicsState(PDFObject* object);
    std::shared_ptr<FontResource> GetFont(PDFObject* object);
    std::shared_ptr<XObject> GetXObject(PDFObject* object);
    std::shared_ptr<Shading> GetShading(PDFObject* object);
    std::shared_ptr<Pattern> GetPattern(PDFObject* object);

    // A use more or less in the repository of the resource's kind; an empty pointer and the
    // kinds without a repository (property lists) change nothing.
    void AddUse(const std::shared_ptr<Resource>& resource);
    void ReleaseUse(const std::shared_ptr<Resource>& resource);
    // The resource becomes the entry of the object number in the repository of its kind, for
    // a resource just written as that new object; false for an empty pointer or another kind.
    bool Register(const std::shared_ptr<Resource>& resource, uint32_t objectNumber);
    // The use count in the repository of its kind; -1 when it is in no entry.
    int32_t GetUseCount(const Resource* resource) const;

    // Font families: the document's fonts merged with the installed ones, built anew whenever
    // the document's fonts or the installed list changed since the last call.
    FontFamilyTable GetFontFamilies();
    // True, with the family's four styles, when the family exists; a style it lacks comes from
    // a family of the same kind whose name differs only by blanks.
    bool FindFontFamily(const FontFamilyHandle& family, FontStyles& styles);
    // Whether a family of the name (of any kind, blanks aside) is known, and which of regular,
    // bold, italic and bold italic it has in the document or on the system.
    FamilyFaces FindFamilyFaces(const std::string& name);
    // The document's font of the family and style, else the installed file embedded; for a
    // style that a standard Type 1 family (Helvetica, Times, Courier) lacks, its standard font
    // of that style; the default font when none of them gives one.
    std::shared_ptr<FontResource> GetFontByFamily(const FontFamilyHandle& family, int32_t style);
    // The installed face that stands for the font named (a document's font name without its
    // subset tag, "LiberationSerif-Bold", or a family name) in the style and has a glyph for
    // the character, embedded as a font of the document: the face of that PostScript name
    // first, then the faces of the name's family (the name up to its first "-" or ",", blanks
    // aside) in the style. None when no such face is installed or none has the glyph. A subset
    // holds only the glyphs its text used; the system's file of the same font has the others.
    // The face is marked a stand-in (FontResource::IsStandIn).
    std::shared_ptr<FontResource> GetInstalledFontWithGlyph(const std::string& name, int32_t style,
                                                            char16_t character);
    // For a font whose family the system does not have (a TeX face): the installed face of the
    // default family (or of the face the system gives for it) in the style, with a glyph for the
    // character, marked a stand-in. None when no such face is installed or it lacks the glyph.
    std::shared_ptr<FontResource> GetDefaultInstalledFontWithGlyph(int32_t style,
                                                                   char16_t character);
    // The same face, whatever glyphs it has.
    std::shared_ptr<FontResource> GetInstalledFont(const std::string& name, int32_t style);
    // Whether the font's /BaseFont carries a subset tag: its program holds only the glyphs of
    // the text it was made for.
    bool IsSubset(const FontResource& font);
    // Whether the font draws the character: it encodes it, and a subset's program has the
    // glyph of its code (a subset's encoding may name letters its text never used).
    bool Draws(FontResource& font, char16_t character);
    // Times New Roman (regular, TrueType) when the document or the system has it, else the
    // standard Type 1 Times-Roman; made once and kept while its object is in the file.
    std::shared_ptr<FontResource> GetDefaultFont();
    // The standard Type 1 fonts of these names, made once the same way.
    std::shared_ptr<FontResource> GetHelveticaFont();
    std::shared_ptr<FontResource> GetZapfDingbatsFont();
    // The installed fonts the families come from: the system's unless set (not owned).
    void SetInstalledFonts(const SystemFontList* installed) { installedFonts_ = installed; }

    FontRepository& GetFonts() noexcept { return fonts_; }
    ColorSpaceRepository& GetColorSpaces() noexcept { return colorSpaces_; }
    GraphicsStateRepository& GetGraphicsStates() noexcept { return graphicsStates_; }
    XObjectRepository& GetXObjects() noexcept { return xObjects_; }
    ShadingRepository& GetShadings() noexcept { return shadings_; }
    PatternRepository& GetPatterns() noexcept { return patterns_; }

    // The default optional-content configuration of the file's catalog, read once and again
    // after the file took a new cross-reference table (a save renumbers objects).
    std::shared_ptr<const OptionalContent> GetOptionalContent();

    // The resource context of the file.
    PDFObjectResolver& GetFile() override;
    std::shared_ptr<PDFObjectReference> AddIndirectObject(
        std::shared_ptr<PDFObject> object) override;
    void MarkObjectChanged(uint32_t objectNumber) override;
    // Set by an optimised save that drops the metadata of embedded colour profiles, for the
    // time of that save.
    bool ShouldRemoveProfileMetadata() override { return removeProfileMetadata_; }
    void SetRemoveProfileMetadata(bool remove) noexcept { removeProfileMetadata_ = remove; }

    // The images of the file count here each decode of their samples; any thread.
    void NoteSampleDecode() noexcept { sampleDecodes_.fetch_add(1, std::memory_order_relaxed); }
    // How many times images of the file decoded their samples from it, for tests.
    uint64_t CountSampleDecodes() const noexcept {
        return sampleDecodes_.load(std::memory_order_relaxed);
    }

private:
    std::shared_ptr<const FontFamilyTable> FontFamilies();
    friend class ResourceRepositoryBase;

    // A standard font: the font, and the reference of the object it was made from, kept even
    // when the font did not load, so that the object is made only once.
    struct StandardFontCache {
        std::shared_ptr<FontResource> font;
        std::shared_ptr<PDFObjectReference> reference;
    };

    // The installed face of GetInstalledFontWithGlyph, with the glyph when one is given.
    std::shared_ptr<FontResource> InstalledFace(const std::string& name, int32_t style,
                                                std::optional<char16_t> character);
    // The font of the family and style without falling back to the default font.
    std::shared_ptr<FontResource> FindFontByFamily(const FontFamilyHandle& family, int32_t style);
    // The standard Type 1 font of the style in the standard family the name belongs to
    // ("Helvetica-Bold" for "Helvetica" bold); null for any other family.
    std::shared_ptr<FontResource> StandardFamilyFont(const FontFamilyHandle& family, int32_t style);
    // The cached font while its object is still in the file; the kept object otherwise, loaded
    // again; a new Type 1 font dictionary of the base font name when there is none.
    std::shared_ptr<FontResource> StandardFont(StandardFontCache& cache, const char* baseFont);
    bool IsInFile(const std::shared_ptr<PDFObjectReference>& reference);

    // One level of nested loading more, or less; too many levels fail.
    void EnterLoad();
    void LeaveLoad() noexcept { --loadDepth_; }
    const ResourceRepositoryBase* RepositoryOf(int32_t kind) const;
    ResourceRepositoryBase* RepositoryOf(int32_t kind);

    PDFFile& file_;
    std::shared_ptr<ResourceFactory> factory_;
    mutable std::recursive_mutex lock_;
    int32_t loadDepth_ = 0;
    bool removeProfileMetadata_ = false;
    std::atomic<uint64_t> sampleDecodes_{0};
    const SystemFontList* installedFonts_ = nullptr;
    // The last family table and what it was built from: typing asks for a family at every
    // character, and building it walks every installed font.
    std::shared_ptr<const FontFamilyTable> families_;
    std::vector<std::weak_ptr<FontResource>> familiesFonts_;
    const SystemFontList* familiesInstalled_ = nullptr;
    const SystemFontEntry* familiesFirstInstalled_ = nullptr;
    size_t familiesInstalledCount_ = 0;
    std::mutex familiesLock_;
    std::mutex optionalContentLock_;
    std::shared_ptr<const OptionalContent> optionalContent_;
    const void* optionalContentTable_ = nullptr;
    StandardFontCache defaultFont_;
    StandardFontCache helvetica_;
    StandardFontCache zapfDingbats_;
    // Helvetica, Times and Courier, four styles each.
    std::array<StandardFontCache, 12> standardFaces_;
    // Destroyed in reverse order: patterns first, fonts last.
    FontRepository fonts_;
    ColorSpaceRepository colorSpaces_;
    GraphicsStateRepository graphicsStates_;
    XObjectRepository xObjects_;
    ShadingRepository shadings_;
    PatternRepository patterns_;
};

}  // namespace Core

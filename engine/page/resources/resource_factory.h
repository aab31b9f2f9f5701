#pragma once

#include <cstdint>
#include <memory>

#include "engine/fonts/font_factory.h"

namespace Core {

class FontResource;
class PageElementSequence;
class PageResources;
class Pattern;
class PDFObject;
class PDFObjectStream;
class Repository;
class Shading;
class SoftMask;
class XObject;

// Makes the resource objects whose classes stand above the repositories (they hold page
// content or draw through the page elements): XObjects, shadings, patterns and fonts. The
// repositories decide from the PDF object which class it needs and load what the factory
// makes. The base knows no class of the first three kinds, so they stay absent, and makes
// fonts of the classes in its font table (the font library's own unless it is given another).
class ResourceFactory {
public:
    explicit ResourceFactory(const FontMakers& fontMakers = EngineFontMakers());
    virtual ~ResourceFactory();
    ResourceFactory(const ResourceFactory&) = delete;
    ResourceFactory& operator=(const ResourceFactory&) = delete;

    // A new, unloaded XObject of the subtype (XObject::kImage, kForm or kPostScript).
    virtual std::shared_ptr<XObject> MakeXObject(int32_t subtype);
    // A new, unloaded shading of the "ShadingType" 1 to 7.
    virtual std::shared_ptr<Shading> MakeShading(int32_t shadingType);
    // A new, unloaded pattern of the "PatternType" 1 (tiling) or 2 (shading).
    virtual std::shared_ptr<Pattern> MakePattern(int32_t patternType);
    // A new, unloaded font of the class that the resolved font dictionary's /Subtype names,
    // made with the repository's FreeType library. Throws what CreateFontResource throws.
    virtual std::shared_ptr<FontResource> MakeFont(Repository& repository, PDFObject* object);
    // A new soft mask for a graphics state's SMask dictionary; the base makes one that loads
    // and saves its dictionary but draws nothing through it.
    virtual std::shared_ptr<SoftMask> MakeSoftMask();
    // Builds the elements of a content owner's stream (a form's) into `content`, names resolved
    // through `resources`. The base builds nothing, which leaves the content empty.
    virtual void LoadContent(PDFObjectStream& stream, PageResources& resources,
                             PageElementSequence& content);

    const FontMakers& GetFontMakers() const noexcept { return fontMakers_; }

private:
    FontMakers fontMakers_;
};

}  // namespace Core

#pragma once

#include <atomic>
#include <memory>

namespace Graphics {
class Surface;
}

namespace Core {

class PageResources;
class PDFObject;
class PDFObjectDictionary;
class ResourceContext;

// One parsed glyph procedure of a Type 3 font, drawn in glyph space on the surface's current
// transform. The page content layer, which parses content streams into page elements, makes
// these; the font library only keeps and replays them. What cannot be read as it is drawn sets
// `incomplete` when there is one.
class Type3GlyphContent {
public:
    virtual ~Type3GlyphContent() = default;
    virtual void Draw(Graphics::Surface& surface, std::atomic<bool>* incomplete) = 0;
};

// What a Type 3 font asks of the page content layer, which sits above the font library.
class Type3ContentLoader {
public:
    virtual ~Type3ContentLoader() = default;
    // Resources of the font's own /Resources dictionary, in the font's file.
    virtual std::shared_ptr<PageResources> MakeResources(const PDFObjectDictionary& resources,
                                                         ResourceContext* context) = 0;
    // Resources of their own for a font without a /Resources dictionary, over the dictionary
    // of the content that first selects it: the uses its procedures take are then the font's,
    // and what they draw stays loaded as long as the font keeps them, whichever page unloads.
    // None leaves the procedures the selecting content's resources.
    virtual std::shared_ptr<PageResources> InheritResources(PageResources& /*selecting*/) {
        return nullptr;
    }
    // The procedure (a reference to a content stream or to an array of them) parsed with the
    // resources given; errors of the content pass on.
    virtual std::shared_ptr<Type3GlyphContent> LoadGlyph(PDFObject& procedure,
                                                         PageResources& resources) = 0;
    // Gives back the uses the procedures' content took of the font's own resources, as the
    // font lets its parsed procedures go; a loader that makes no resources has none.
    virtual void ReleaseResources(PageResources& /*resources*/) {}
};

}  // namespace Core

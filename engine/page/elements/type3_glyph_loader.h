#pragma once

#include <memory>

#include "engine/fonts/type3_glyph_content.h"

namespace Core {

// Parses the glyph procedures of Type 3 fonts into page elements with the page element
// builder, and gives fonts with their own /Resources the names of those. The fonts of a
// document's repository draw their glyphs through it. It holds no state, so one instance
// serves every font.
class Type3GlyphLoader final : public Type3ContentLoader {
public:
    // Resources over a copy of the dictionary in the repository the font loads with; none when
    // the font is loaded without a repository, which leaves it the resources of the content
    // that selects it.
    std::shared_ptr<PageResources> MakeResources(const PDFObjectDictionary& resources,
                                                 ResourceContext* context) override;
    // Over a copy of the nearest Resources dictionary the selecting table or its parents read
    // from; none when none of them has one.
    std::shared_ptr<PageResources> InheritResources(PageResources& selecting) override;
    // The elements of the procedure; errors of reading its streams and of its elements pass
    // on.
    std::shared_ptr<Type3GlyphContent> LoadGlyph(PDFObject& procedure,
                                                 PageResources& resources) override;
    void ReleaseResources(PageResources& resources) override;

    // The one loader of the engine's fonts.
    static const std::shared_ptr<Type3GlyphLoader>& Shared();
};

}  // namespace Core

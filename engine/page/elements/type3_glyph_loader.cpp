/*
 * Connects Type 3 fonts with the page element code: a glyph procedure is parsed once into an
 * element sequence, which can then be drawn repeatedly. The font gets a resource table first,
 * either over its own dictionary or over an inherited one, and LoadGlyph parses procedures against
 * such a table. ReleaseResources empties the table again.
 */
#include "engine/page/elements/type3_glyph_loader.h"

#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"

namespace Core {

namespace {

// One parsed procedure, replayed in the glyph space the font sets on the surface.
class GlyphElements final : public Type3GlyphContent {
public:
    void Draw(Graphics::Surface& surface, std::atomic<bool>* incomplete) override {
        // This flag is local and stays false, so it never stops a glyph half drawn.
        const CancelFlag notCancelled{false};
        DrawContext context(&surface, Math::Rectangle(), false);
        context.incomplete = incomplete;
        elements.Draw(&context, notCancelled);
    }

    PageElementSequence elements;
};

}  // namespace

std::shared_ptr<PageResources> Type3GlyphLoader::MakeResources(const PDFObjectDictionary& resources,
                                                               ResourceContext* context) {
    Repository* repository = Repository::FromContext(context);
    if (repository == nullptr)
        return nullptr;
    auto made = std::make_shared<PageResources>(repository);
    made->Load(&resources);
    return made;
}

std::shared_ptr<PageResources> Type3GlyphLoader::InheritResources(PageResources& selecting) {
    const PageResources* from = &selecting;
    while (from != nullptr && from->GetSource() == nullptr)
        from = from->GetParent().get();
    // The repository comes from the selecting table even when the dictionary was found in a
    // parent, so both must be present.
    if (from == nullptr || selecting.GetRepository() == nullptr)
        return nullptr;
    auto made = std::make_shared<PageResources>(selecting.GetRepository());
    made->Load(from->GetSource());
    return made;
}

std::shared_ptr<Type3GlyphContent> Type3GlyphLoader::LoadGlyph(PDFObject& procedure,
                                                               PageResources& resources) {
    auto glyph = std::make_shared<GlyphElements>();
    glyph->elements.LoadContentStream(&procedure, resources);
    return glyph;
}

void Type3GlyphLoader::ReleaseResources(PageResources& resources) {
    resources.ReleaseAll();
}

const std::shared_ptr<Type3GlyphLoader>& Type3GlyphLoader::Shared() {
    // A function-local static is made on the first call, and the language makes that safe when
    // threads race for it.
    static const std::shared_ptr<Type3GlyphLoader> loader = std::make_shared<Type3GlyphLoader>();
    return loader;
}

}  // namespace Core

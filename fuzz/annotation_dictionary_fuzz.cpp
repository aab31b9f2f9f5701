// Annotation dictionaries of arbitrary files: every dictionary object of the file is loaded as a
// plain annotation, a pop-up, a markup annotation, a note, a text markup, a stamp, an ink, a
// square, a link and a widget, built into a dictionary,
// saved into an Annots array and drawn, forced, on a small surface. Engine exceptions are the
// expected answer to damage; anything else (a crash, a hang, a leak, an escaping logic error) is a
// fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/engine_resource_factory.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/fonts/font_family_handle.h"
#include "engine/fonts/system_font_list.h"
#include "engine/forms/annotation.h"
#include "engine/forms/ink_annotation.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/forms/predefined_app_streams_man.h"
#include "engine/forms/square_annotation.h"
#include "engine/forms/stamp_annotation.h"
#include "engine/forms/text_annotation.h"
#include "engine/forms/text_markup_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/resources/repository.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/glyph_mask_cache.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

namespace {

constexpr uint32_t kMaxObjects = 48;

// The installed fonts every input's document sees: one small face under the default family's
// name. With the system's own, every input's stamps embedded the same default font whole, a
// few hundred kilobytes described glyph by glyph, the largest share of the run and nothing the
// input chooses.
const Core::SystemFontList& InstalledFonts() {
    static const Core::SystemFontList fonts([] {
        Core::SystemFontEntry entry;
        entry.kind = Core::kFamilyKindTrueType;
        entry.familyName = "Times New Roman";
        entry.path = VORLA_FUZZ_FONT;
        return std::vector<Core::SystemFontEntry>{entry};
    }());
    return fonts;
}

// A markup kind that stores itself, as the concrete markup classes do.
class FuzzMarkup final : public Core::MarkupAnnotation {
public:
    explicit FuzzMarkup(Core::Repository* repository) : MarkupAnnotation(repository, kSquare) {}
    std::unique_ptr<Core::PDFObjectReference> Save(
        Core::PDFObjectArray* annots, const Core::PDFObjectReference* parent) override {
        StoreMarkup([&] { return BuildMarkupDictionary(parent); }, annots);
        return nullptr;
    }
};

void Exercise(Core::Annotation& annotation, const Core::PDFObjectDictionary& dictionary,
              const Core::PDFObjectReference& reference) {
    try {
        if (!annotation.Load(dictionary, &reference))
            return;
        (void)annotation.BuildDictionary();
        Graphics::CairoImage image(32, 32, Graphics::kImageFormatArgb32);
        Graphics::CairoSurface surface(image);
        surface.Transform() = Math::Matrix::MatrixFromCoefficients(0.1f, 0, 0, -0.1f, 0, 32);
        Core::DrawContext context(&surface, Math::Rectangle(), false);
        annotation.SetAppearanceMode(2);
        annotation.Draw(context, true);
        annotation.SetColor(0x123456);
        Core::PDFObjectArray annots;
        (void)annotation.Save(&annots, &reference);
    } catch (const Core::CCore_Exception&) {
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& input = FuzzInput::Write("annotation-dictionary-fuzz", data, size);
    Core::PDFFile file;
    if (!FuzzInput::LoadFile(file, input)) {
        return 0;
    }
    Core::Repository repository(file, Core::MakeEngineResourceFactory());
    repository.SetInstalledFonts(&InstalledFonts());
    Core::PredefinedAppStreamsMan predefined;
    predefined.Build(&repository);
    // Links and widgets resolve names through the catalog, when the file has a usable one.
    std::unique_ptr<Core::CPDF_Root> catalog;
    try {
        const Core::PDFObject* root = file.GetXrefTable()->GetRoot();
        if (root != nullptr && Core::PDFObjectReference::ClassOf(*root)) {
            const auto& reference = static_cast<const Core::PDFObjectReference&>(*root);
            if (const Core::PDFObjectDictionary* dictionary = root->AsDictionary(file))
                catalog = std::make_unique<Core::CPDF_Root>(file, *dictionary, reference);
        }
    } catch (const Core::CCore_Exception&) {
    } catch (const std::runtime_error&) {
    }
    for (uint32_t number = 1; number <= kMaxObjects; ++number) {
        const Core::PDFObjectReference reference(number, 0);
        const Core::PDFObject* object = file.LoadObjByRef(reference);
        if (object == nullptr || !Core::PDFObjectDictionary::ClassOf(*object))
            continue;
        const Core::PDFObjectDictionary dictionary(
            *static_cast<const Core::PDFObjectDictionary*>(object));
        Core::Annotation plain(&repository, Core::Annotation::kOther);
        Exercise(plain, dictionary, reference);
        Core::PopupAnnotation popup(&repository);
        Exercise(popup, dictionary, reference);
        FuzzMarkup markup(&repository);
        Exercise(markup, dictionary, reference);
        Core::TextAnnotation note(&repository, &predefined);
        Exercise(note, dictionary, reference);
        Core::TextMarkupAnnotation markupText(&repository);
        Exercise(markupText, dictionary, reference);
        Core::StampAnnotation stamp(&repository, &predefined);
        Exercise(stamp, dictionary, reference);
        Core::InkAnnotation ink(&repository);
        Exercise(ink, dictionary, reference);
        Core::SquareAnnotation square(&repository);
        Exercise(square, dictionary, reference);
        Core::LinkAnnotation link(&repository, catalog.get());
        Exercise(link, dictionary, reference);
        Core::WidgetAnnotation widget(&repository, catalog.get());
        Exercise(widget, dictionary, reference);
    }
    // The masks of this input's glyphs serve no later input, and an input that ends holding
    // more allocations than it freed is run again with a search of the heap for leaks.
    Graphics::GlyphMaskCache::ForThisThread().Clear();
    return 0;
}

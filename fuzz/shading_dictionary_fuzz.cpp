// Shading and pattern objects of arbitrary files: every object of the file is asked for as a
// shading and as a pattern through the document's repositories, each shading is drawn and
// each pattern made a brush, on a small surface. Engine exceptions are the expected answer to
// damage; anything else (a crash, a hang, a leak, an escaping logic error) is a fault.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/base/runtime/core_exception.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/shading.h"
#include "engine/render/colour/pattern.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/shadings/shading_factory.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

namespace {

constexpr uint32_t kMaxObjects = 48;

void Exercise(Core::Repository& repository, uint32_t number) {
    Core::PDFObjectReference reference(number, 0);
    Graphics::CairoImage image(40, 40, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(0.2f, 0, 0, -0.2f, 0, 40);
    Core::DrawContext context(&surface, Math::Rectangle(), false);
    const std::atomic<bool> stop(false);
    try {
        if (std::shared_ptr<Core::Shading> shading = repository.GetShading(&reference)) {
            surface.SaveState();
            shading->Draw(&context, 0.01f, stop);
            surface.RestoreState();
        }
    } catch (const Core::CCore_Exception&) {
    } catch (const std::runtime_error&) {
    }
    try {
        if (std::shared_ptr<Core::Pattern> pattern = repository.GetPattern(&reference))
            (void)pattern->CreateBrush(&context, 0xFF000000u);
    } catch (const Core::CCore_Exception&) {
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& input = FuzzInput::Write("shading-dictionary-fuzz", data, size);
    Core::PDFFile file;
    try {
        if (!FuzzInput::LoadFile(file, input))
            return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    Core::Repository repository(file, std::make_shared<Core::ShadingResourceFactory>());
    for (uint32_t number = 1; number <= kMaxObjects; ++number)
        Exercise(repository, number);
    return 0;
}

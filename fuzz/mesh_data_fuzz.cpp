// Mesh shadings (types 4 to 7) from arbitrary bytes: the leading bytes choose the bit widths
// (invalid ones included), the colour values, a function, "Decode" (short ones included),
// "VerticesPerRow" and how the mesh is placed; the rest is the packed data. A mesh either is
// refused at load with the engine's error or holds no more units than its data can describe,
// and draws onto a small surface in bounded time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/page/elements/draw_context.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/shadings/shading_coons_patch.h"
#include "engine/render/shadings/shading_factory.h"
#include "engine/render/shadings/shading_gouraud.h"
#include "engine/render/shadings/shading_patch.h"

namespace {

constexpr size_t kHeader = 12;

std::string Decode(const uint8_t* bytes, size_t count) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i)
        text += " " + std::to_string(static_cast<int>(bytes[i % 4]) - 64);
    return text + "]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader)
        return 0;
    static constexpr int kBits[] = {1, 2, 4, 8, 12, 16, 24, 32, 3, 0, 33, -4};
    const int type = 4 + data[0] % 4;
    const uint8_t flags = data[4];
    std::string entries = "<< /ShadingType " + std::to_string(type) + " /BitsPerCoordinate " +
                          std::to_string(kBits[data[1] % 12]) + " /BitsPerComponent " +
                          std::to_string(kBits[data[2] % 12]) + " /BitsPerFlag " +
                          std::to_string(kBits[data[3] % 12]) + " /VerticesPerRow " +
                          std::to_string(data[5] % 9 - 1) +
                          (flags & 1 ? " /ColorSpace /DeviceRGB" : " /ColorSpace /DeviceGray");
    const size_t values = flags & 2 ? 1 : (flags & 1 ? 3 : 1);
    entries += " /Decode " + Decode(data + 6, (flags & 4) ? data[10] % 12 : 4 + 2 * values);
    if (flags & 2)
        entries += " /Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0] /N 1 >>";
    if (flags & 8)
        entries += " /BBox [0 0 20 30]";
    entries += " >>";

    Core::Testing::TestResourceContext context;
    auto parsed = Core::Testing::ObjectText::Parse(entries);
    const size_t dataSize = size - kHeader;
    auto stream = std::make_unique<Core::PDFObjectStream>(
        std::string_view(reinterpret_cast<const char*>(data + kHeader), dataSize));
    for (const auto& [key, value] : static_cast<Core::PDFObjectDictionary&>(*parsed).GetEntries())
        stream->SetObject(key, *value);
    std::shared_ptr<Core::Shading> shading = Core::ShadingResourceFactory::CreateShading(type);
    try {
        shading->Load(stream.get(), &context);
    } catch (const Core::CCore_Exception&) {
        return 0;
    }
    // Every vertex or patch takes at least one byte.
    if (auto mesh = std::dynamic_pointer_cast<Core::ShadingGouraud>(shading)) {
        if (mesh->GetTriangles().size() > 2 * dataSize)
            __builtin_trap();
    } else if (auto coons = std::dynamic_pointer_cast<Core::ShadingCoonsPatch>(shading)) {
        if (coons->GetPatchCount() > dataSize)
            __builtin_trap();
    } else if (auto tensor = std::dynamic_pointer_cast<Core::ShadingPatch>(shading)) {
        if (tensor->GetPatches().size() > dataSize)
            __builtin_trap();
    }
    Graphics::CairoImage image(48, 48, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    const float scale = 0.05f + data[11] / 16.0f;
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(scale, 0, 0, -scale, 0, 48);
    Core::DrawContext drawContext(&surface, Math::Rectangle(), false);
    const std::atomic<bool> stop(false);
    surface.SaveState();
    shading->Draw(&drawContext, 0.01f, stop);
    surface.RestoreState();
    return 0;
}

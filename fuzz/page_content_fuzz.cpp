// Arbitrary bytes as the content of a page whose resources name a font, a graphics state, a
// colour space, a pattern, a shading and an image: the content is built into elements and the
// elements written back. Nothing may crash; engine errors may end a build, never a process;
// content written from a build that left nothing out must build again without leaving
// anything out.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/engine_resource_factory.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "fuzz/fuzz_object_file.h"
#include "fuzz/fuzz_page_resources.h"

namespace {

// The file of the resources, written once.
const std::filesystem::path& ResourcesFile() {
    static const std::filesystem::path path = [] {
        const std::vector<std::string> objects = {
            "<< /Font << /F1 2 0 R >> /ExtGState << /G1 << /LW 3 /CA 0.5 /ca 0.5 >> >> "
            "/ColorSpace << /C1 [/ICCBased 3 0 R] >> /Pattern << /P1 4 0 R >> "
            "/Shading << /S1 5 0 R >> /XObject << /I1 6 0 R >> >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            "<< /N 1 /Alternate /DeviceGray /Length 0 >>\nstream\n\nendstream",
            "<< /PatternType 2 /Shading 5 0 R >>",
            "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << "
            "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>",
            "<< /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray "
            "/Length 2 >>\nstream\nab\nendstream",
        };
        return FuzzInput::WriteObjectFile("page-content-fuzz", objects);
    }();
    return path;
}

// The operations the build of the bytes left out; -1 when an engine error ended it.
int64_t Build(std::string_view bytes, Core::PageResources& resources,
              Core::PageElementSequence& sequence) {
    Core::PDFObjectStream stream{bytes};
    stream.SetDataState(Core::StreamDataState::Decoded);
    stream.SetReleasable(false);
    try {
        return sequence.LoadContentStream(&stream, resources);
    } catch (const std::runtime_error&) {
        return -1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput::FuzzPageResources pageResources(ResourcesFile());
    Core::PageResources& resources = pageResources.Resources();

    Core::PageElementSequence sequence;
    const int64_t leftOut =
        Build(std::string_view(reinterpret_cast<const char*>(data), size), resources, sequence);
    if (leftOut < 0)
        return 0;
    std::string written;
    try {
        resources.Clear();
        Core::ContentWriteContext context;
        Core::CMemory_Output_Buffer out(1024);
        sequence.WriteContent(out, resources, context, pageResources.File());
        written = out.GetString();
    } catch (const std::runtime_error&) {
        return 0;
    }
    Core::PageElementSequence again;
    if (leftOut == 0 && Build(written, resources, again) > 0)
        std::abort();
    return 0;
}

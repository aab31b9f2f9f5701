#pragma once

// Test support: a page drawn at 72 dpi with its annotations, by pdftoppm or mutool and by the
// engine, as rasters to compare.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/document/model/page.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/graphics_test_support.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace AnnotationTesting {

// `tool` is "pdftoppm" or "mutool"; the picture is written as NAME.ppm in the scratch folder.
inline DocumentInterop::Raster DrawFirstPage(const Core::Testing::ScratchFolder& scratch,
                                             const std::string& tool,
                                             const std::filesystem::path& file,
                                             const std::string& name) {
    const std::filesystem::path ppm = scratch / (name + ".ppm");
    const CodecInterop::ToolResult drawn =
        tool == "pdftoppm"
            ? CodecInterop::RunTool(scratch, {"pdftoppm", "-r", "72", "-singlefile", file.string(),
                                              (scratch / name).string()})
            : CodecInterop::RunTool(scratch, {"mutool", "draw", "-q", "-r", "72", "-c", "rgb", "-F",
                                              "pnm", "-o", ppm.string(), file.string(), "1"});
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    return DocumentInterop::ReadPpm(ppm);
}

// Whether two RGB pixels differ by more than `limit` in any channel.
inline bool Differs(const std::vector<int>& a, const std::vector<int>& b, int limit) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(a[c] - b[c]) > limit)
            return true;
    }
    return false;
}

// The loaded page drawn by the engine on white at 72 dpi: its content and widgets, then its
// other annotations.
inline DocumentInterop::Raster DrawPageOurselves(Core::Page& page) {
    const Math::Size size = page.GetSize();
    DocumentInterop::Raster raster;
    raster.width = static_cast<int>(std::lround(size.width * 0.75));
    raster.height = static_cast<int>(std::lround(size.height * 0.75));
    auto image = std::make_shared<Graphics::CairoImage>(raster.width, raster.height,
                                                        Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(*image);
    surface.Clear(0xFFFFFFFFu);
    page.DrawToSurface(surface, 75, 0, Math::Matrix(), false);
    page.DrawAnnotations(surface, 75, 0, Math::Matrix(), false);
    cairo_surface_t* drawn = image->GetBitmap()->PaintSurface();
    raster.rgb.reserve(static_cast<size_t>(raster.width) * raster.height * 3);
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            const uint32_t pixel = GraphicsTest::PixelAt(drawn, x, y);
            raster.rgb.push_back(static_cast<uint8_t>((pixel >> 16) & 0xFF));
            raster.rgb.push_back(static_cast<uint8_t>((pixel >> 8) & 0xFF));
            raster.rgb.push_back(static_cast<uint8_t>(pixel & 0xFF));
        }
    }
    return raster;
}

}  // namespace AnnotationTesting

#pragma once

// Test support: screenshots of the program's windows and the pages they show, compared with
// what pdftoppm draws of the same pages.

#include <cairo.h>

#include <chrono>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/golden_file.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace PageScreenshot {

// 0xRRGGBB per pixel; width 0 when nothing could be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

inline Picture ReadPng(const std::filesystem::path& path) {
    Picture picture;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        picture.width = cairo_image_surface_get_width(surface);
        picture.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < picture.width; ++x) {
                picture.pixels[static_cast<size_t>(y) * picture.width + x] = row[x] & 0xFFFFFFu;
            }
        }
    }
    cairo_surface_destroy(surface);
    return picture;
}

// The window as the X server shows it (ImageMagick's import).
inline Picture CaptureWindow(const Core::Testing::ScratchFolder& scratch,
                             const std::string& window) {
    static int counter = 0;
    const std::filesystem::path path = scratch / ("shot-" + std::to_string(++counter) + ".png");
    const CodecInterop::ToolResult result =
        CodecInterop::RunTool(scratch, {"import", "-window", window, "png:" + path.string()});
    return result.exitCode == 0 ? ReadPng(path) : Picture{};
}

// A part of the screen (ImageMagick's import of the root window), kept in the scratch folder
// under the name.
inline Picture CaptureScreenArea(const Core::Testing::ScratchFolder& scratch, int x, int y,
                                 int width, int height, const std::string& name) {
    const std::filesystem::path path = scratch / name;
    const CodecInterop::ToolResult result =
        CodecInterop::RunTool(scratch, {"import", "-window", "root", "-crop",
                                        std::to_string(width) + "x" + std::to_string(height) + "+" +
                                            std::to_string(x) + "+" + std::to_string(y),
                                        "+repage", "png:" + path.string()});
    return result.exitCode == 0 ? ReadPng(path) : Picture{};
}

// The same part of the screen once two shots in a row agree: the toolkit fades a focus ring or
// a hover in over a few frames. The last shot taken once the time is up.
inline Picture CaptureStillScreenArea(const Core::Testing::ScratchFolder& scratch, int x, int y,
                                      int width, int height, const std::string& name,
                                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    Picture shot = CaptureScreenArea(scratch, x, y, width, height, name);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        Picture next = CaptureScreenArea(scratch, x, y, width, height, name);
        const bool same = next.width > 0 && next.width == shot.width &&
                          next.height == shot.height && next.pixels == shot.pixels;
        shot = std::move(next);
        if (same)
            break;
    }
    return shot;
}

// A page of the file drawn by pdftoppm at exactly that size.
inline Picture RenderPage(const Core::Testing::ScratchFolder& scratch,
                          const std::filesystem::path& pdf, int page, int width, int height) {
    static int counter = 0;
    const auto render = [&](int x, int y) {
        const std::string stem = (scratch / ("page-" + std::to_string(++counter))).string();
        const CodecInterop::ToolResult result = CodecInterop::RunTool(
            scratch, {"pdftoppm", "-png", "-singlefile", "-f", std::to_string(page), "-l",
                      std::to_string(page), "-scale-to-x", std::to_string(x), "-scale-to-y",
                      std::to_string(y), pdf.string(), stem});
        return result.exitCode == 0 ? ReadPng(stem + ".png") : Picture{};
    };
    Picture picture = render(width, height);
    // pdftoppm takes the two sizes as the sides of a page turned a quarter before its turn, so
    // such a page comes out squeezed into the sides swapped: asked again the other way round.
    if (width != height && picture.width == height && picture.height == width)
        picture = render(height, width);
    return picture;
}

// A page of the file drawn by pdftoppm at the resolution in dots per inch.
inline Picture RenderPageAtResolution(const Core::Testing::ScratchFolder& scratch,
                                      const std::filesystem::path& pdf, int page, int dpi) {
    static int counter = 0;
    const std::string stem = (scratch / ("page-at-" + std::to_string(++counter))).string();
    const CodecInterop::ToolResult result = CodecInterop::RunTool(
        scratch, {"pdftoppm", "-png", "-singlefile", "-f", std::to_string(page), "-l",
                  std::to_string(page), "-r", std::to_string(dpi), pdf.string(), stem});
    return result.exitCode == 0 ? ReadPng(stem + ".png") : Picture{};
}

// The part of a page on the screen, found by its grey frame: the frame's top row and its left
// column run around the page.
struct PageArea {
    int left = 0;
    int top = 0;
    int width = 0;
    // Rows of the page on the screen down from `top` (the client may cut it).
    int visibleHeight = 0;
    // The page's top is cut off: the rows shown are the page's last ones.
    bool bottomPart = false;
    // Neither edge is in sight (the rulers cover the top edge): the rows shown start a few
    // rows into the page.
    bool topHidden = false;
};

constexpr uint32_t kFrameColour = 0x888888u;
constexpr uint32_t kShadowColour = 0x797979u;

// Every page whose frame's top row is on the picture, from the top down and from the left.
inline std::vector<PageArea> FindPageAreas(const Picture& picture) {
    std::vector<PageArea> areas;
    for (int y = 0; y + 1 < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            if (picture.At(x, y) != kFrameColour) {
                ++x;
                continue;
            }
            int end = x;
            while (end < picture.width && picture.At(end, y) == kFrameColour) {
                ++end;
            }
            const int run = end - x;
            // A top row has the left frame column below its first pixel; a bottom row has the
            // shadow, which starts further right.
            if (run > 40 && picture.At(x, y + 1) == kFrameColour) {
                PageArea area;
                area.left = x + 1;
                area.top = y + 1;
                area.width = run - 2;
                int bottom = y + 1;
                while (bottom < picture.height && picture.At(x, bottom) == kFrameColour &&
                       picture.At(x + 1, bottom) != kFrameColour) {
                    ++bottom;
                }
                area.visibleHeight = bottom - area.top;
                areas.push_back(area);
            }
            x = end;
        }
    }
    return areas;
}

// Every page whose frame's bottom row is on the picture, with its rows up to where its left
// frame column ends (its top edge or the client's, or what covers it).
inline std::vector<PageArea> FindPageBottoms(const Picture& picture) {
    std::vector<PageArea> areas;
    for (int y = 1; y < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            if (picture.At(x, y) != kFrameColour) {
                ++x;
                continue;
            }
            int end = x;
            while (end < picture.width && picture.At(end, y) == kFrameColour) {
                ++end;
            }
            const int run = end - x;
            if (run > 40 && picture.At(x, y - 1) == kFrameColour &&
                picture.At(x + 1, y - 1) != kFrameColour) {
                int top = y - 1;
                while (top > 0 && picture.At(x, top - 1) == kFrameColour &&
                       picture.At(x + 1, top - 1) != kFrameColour) {
                    --top;
                }
                PageArea area;
                area.left = x + 1;
                area.top = top;
                area.width = run - 2;
                area.visibleHeight = y - top;
                area.bottomPart = true;
                areas.push_back(area);
            }
            x = end;
        }
    }
    return areas;
}

// The page whose frame top row is the longest on the picture.
inline std::optional<PageArea> FindPageArea(const Picture& picture) {
    std::optional<PageArea> best;
    for (const PageArea& area : FindPageAreas(picture)) {
        if (!best || area.width > best->width) {
            best = area;
        }
    }
    if (best) {
        return best;
    }
    // No top edge in sight: the page whose bottom frame row is the longest, its rows up to
    // where the left frame column ends.
    for (const PageArea& area : FindPageBottoms(picture)) {
        if (!best || area.width > best->width) {
            best = area;
        }
    }
    if (best) {
        return best;
    }
    // Only the side columns: the longest left frame column, the page's width along its first
    // row up to the right frame column.
    for (int x = 0; x + 1 < picture.width; ++x) {
        int y = 0;
        while (y < picture.height) {
            auto leftEdge = [&](int row) {
                return picture.At(x, row) == kFrameColour && picture.At(x + 1, row) != kFrameColour;
            };
            if (!leftEdge(y)) {
                ++y;
                continue;
            }
            int end = y;
            while (end < picture.height && leftEdge(end)) {
                ++end;
            }
            // The right frame column, or the shadow beside it where the raster covers it.
            int right = x + 1;
            while (right < picture.width && picture.At(right, y) != kFrameColour &&
                   picture.At(right, y) != kShadowColour) {
                ++right;
            }
            if (end - y > 40 && right < picture.width && right - x - 1 > 40 &&
                (!best || end - y > best->visibleHeight)) {
                PageArea area;
                area.left = x + 1;
                area.top = y;
                area.width = right - x - 1;
                area.visibleHeight = end - y;
                area.topHidden = true;
                best = area;
            }
            y = end;
        }
    }
    return best;
}

// The page the picture shows most of: of the pages whose top or bottom frame row is in sight,
// the largest part shown; else what `FindPageArea` finds.
inline std::optional<PageArea> FindLargestPageArea(const Picture& picture) {
    std::optional<PageArea> best;
    std::vector<PageArea> areas = FindPageAreas(picture);
    for (const PageArea& area : FindPageBottoms(picture)) {
        areas.push_back(area);
    }
    for (const PageArea& area : areas) {
        if (!best || area.width * area.visibleHeight > best->width * best->visibleHeight) {
            best = area;
        }
    }
    return best ? best : FindPageArea(picture);
}

// Share of the page area's pixels that differ from the reference by more than 32 in a channel
// (renderers part at the edges of glyphs and shapes).
inline double DifferingShareAt(const Picture& shot, const PageArea& area, const Picture& page,
                               int offset) {
    const int width = std::min(area.width, page.width);
    const int height = std::min(area.visibleHeight, page.height);
    if (width <= 0 || height <= 0) {
        return 1.0;
    }
    if (offset + height > page.height) {
        return 1.0;
    }
    size_t differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t a = shot.At(area.left + x, area.top + y);
            const uint32_t b = page.At(x, offset + y);
            for (int shift = 0; shift <= 16; shift += 8) {
                const int d =
                    static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                if (std::abs(d) > 32) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(width) * height);
}

// Share of the pixels of two pictures of one size that differ by more than 24 in a channel: a
// window's screenshot against its golden (the fonts' smoothing parts a little between runs).
inline double DifferingShareOfWhole(const Picture& shot, const Picture& expected) {
    if (shot.pixels.empty() || shot.pixels.size() != expected.pixels.size())
        return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
        for (const int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>(shot.pixels[i] >> shift & 0xFF) -
                         static_cast<int>(expected.pixels[i] >> shift & 0xFF)) > 24) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / static_cast<double>(shot.pixels.size());
}

// Whether the screenshot in the file looks as the golden: of its size, with at most the share
// of pixels differing by more than 24 in a channel. A missing or differing golden fails, and
// the screenshot is then kept beside the build (tests/support/golden_file.h).
inline ::testing::AssertionResult MatchesGolden(const std::filesystem::path& shot,
                                                const std::filesystem::path& golden,
                                                double share = 0.01) {
    const Picture taken = ReadPng(shot);
    if (taken.width == 0)
        return ::testing::AssertionFailure() << "no screenshot in " << shot;
    if (!std::filesystem::exists(golden))
        return ::testing::AssertionFailure()
               << GoldenFile::Missing(golden, GoldenFile::KeepActual(shot, golden));
    const Picture expected = ReadPng(golden);
    std::ostringstream differs;
    if (taken.width != expected.width || taken.height != expected.height) {
        differs << taken.width << " x " << taken.height << " against the golden's "
                << expected.width << " x " << expected.height;
    } else if (const double differing = DifferingShareOfWhole(taken, expected);
               differing >= share) {
        differs << differing * 100 << " % of the pixels differ";
    } else {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << golden.filename().string() << ": " << differs.str() << "; the screenshot is "
           << GoldenFile::KeepActual(shot, golden).string();
}

constexpr double kTolerance = 0.02;

// The share at the rows of the page the area shows; where they are not known (the top edge is
// hidden), the best of the first rows.
inline double DifferingShare(const Picture& shot, const PageArea& area, const Picture& page) {
    const int height = std::min(area.visibleHeight, page.height);
    if (area.bottomPart) {
        // The view rounds a page's height on its own: its last row may stand a row or two
        // off the reference's.
        double best = 1.0;
        for (int offset = page.height - height; offset >= std::max(0, page.height - height - 2);
             --offset) {
            best = std::min(best, DifferingShareAt(shot, area, page, offset));
        }
        return best;
    }
    if (!area.topHidden) {
        return DifferingShareAt(shot, area, page, 0);
    }
    double best = 1.0;
    for (int offset = 0; offset <= 64 && offset + height <= page.height; ++offset) {
        best = std::min(best, DifferingShareAt(shot, area, page, offset));
        if (best < kTolerance / 4) {
            break;
        }
    }
    return best;
}

}  // namespace PageScreenshot

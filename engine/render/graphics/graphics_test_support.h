/*
 * Supports two ways of checking drawn output. A test can run another program with RunToFile, load
 * the file it wrote with ReadPnm and look up colours with Pnm::Rgb, or hand a cairo surface to
 * CompareWithGolden, which reads both images through PixelAt. A ScratchFolder must outlive the use
 * of files placed in it, since its destructor deletes them. The functions share no state and
 * report failure through their results: -1, false or a non-empty text.
 */
#pragma once

// Helpers shared by the drawing layer's tests: scratch folders, running decoders of other
// programs, reading their PNM output, and comparing surfaces with stored golden images.

#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/graphics/cairo_path.h"
#include "tests/support/golden_file.h"

extern char** environ;

namespace GraphicsTest {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& label) {
        const char* base = std::getenv("TMPDIR");
        std::filesystem::path root = base != nullptr && *base != '\0'
                                         ? std::filesystem::path(base)
                                         : std::filesystem::path(VORLA_BINARY_DIR) / "tmp";
        std::random_device random;
        // The process id and a random number keep apart test processes running at once and folders
        // with the same label.
        path_ = root / ("vorla-graphics-" + label + "-" + std::to_string(getpid()) + "-" +
                        std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs a program with an argument vector, its standard output into a file; the exit code,
// or -1 when it could not be started.
inline int RunToFile(const std::vector<std::string>& argv, const std::filesystem::path& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        // The pointers borrow the strings of argv, and the cast only satisfies the spawn
        // signature. argv must name the program first.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal also gives -1, so callers cannot tell that from a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A decoded binary PNM (P4 bits, P5 grey or P6 colour) file, 8 bits per sample.
struct Pnm {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8_t> samples;

    // Colour of pixel (x, y) as 0xRRGGBB.
    uint32_t Rgb(int x, int y) const {
        // Samples are interleaved, row after row without padding: with width 10 and 3 channels,
        // pixel (2, 1) starts at (10 + 2) * 3 = 36.
        const uint8_t* p = samples.data() + (static_cast<size_t>(y) * width + x) * channels;
        return channels == 1 ? (uint32_t{p[0]} * 0x010101u)
                             : (uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
};

inline bool ReadPnm(const std::filesystem::path& path, Pnm& pnm) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> pnm.width >> pnm.height;
    // P4 has no maximum value in its header, so it is handled before that field is read. Its rows
    // fill whole bytes: width 10 takes (10 + 7) / 8 = 2.
    if (magic == "P4") {
        // Exactly one whitespace byte ends the header; skipping more could swallow pixel data that
        // happens to look like whitespace.
        in.get();
        pnm.channels = 1;
        size_t rowBytes = (static_cast<size_t>(pnm.width) + 7) / 8;
        std::vector<uint8_t> bits(rowBytes * pnm.height);
        in.read(reinterpret_cast<char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
        pnm.samples.resize(static_cast<size_t>(pnm.width) * pnm.height);
        for (int y = 0; y < pnm.height; ++y) {
            for (int x = 0; x < pnm.width; ++x) {
                // The leftmost pixel is the top bit and a set bit is black: x = 10 reads byte 1
                // shifted by 5. Storing 0 or 255 lets Rgb treat the result as grey.
                bool black = (bits[rowBytes * y + x / 8] >> (7 - x % 8)) & 1;
                pnm.samples[static_cast<size_t>(y) * pnm.width + x] = black ? 0 : 255;
            }
        }
        return static_cast<bool>(in);
    }
    in >> maxValue;
    in.get();
    if (!in || (magic != "P5" && magic != "P6") || maxValue != 255) {
        return false;
    }
    pnm.channels = magic == "P5" ? 1 : 3;
    pnm.samples.resize(static_cast<size_t>(pnm.width) * pnm.height * pnm.channels);
    in.read(reinterpret_cast<char*>(pnm.samples.data()),
            static_cast<std::streamsize>(pnm.samples.size()));
    return static_cast<size_t>(in.gcount()) == pnm.samples.size();
}

// Straight ARGB of pixel (x, y) of a 32-bit image surface.
inline uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t p = *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(stride) * y + 4 * x);
    // The top byte of this format is undefined, so it is forced to opaque to keep it out of
    // comparisons.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) {
        return p | 0xFF000000u;
    }
    uint32_t a = p >> 24;
    // Zero alpha would divide by zero below and has no colour to recover; full alpha needs no
    // conversion.
    if (a == 0 || a == 255) {
        return a == 0 ? 0 : p;
    }
    // Undoes cairo's premultiplication, with a / 2 added to round to nearest: c = 64 at a = 128
    // gives (16320 + 64) / 128 = 128.
    auto un = [a](uint32_t c) { return (c * 255 + a / 2) / a; };
    return (a << 24) | un((p >> 16) & 0xFF) << 16 | un((p >> 8) & 0xFF) << 8 | un(p & 0xFF);
}

// Compares a surface with the golden PNG beside the test. Returns an empty text on success,
// else what differs; a missing golden fails too. The image drawn is then kept beside the build
// (tests/support/golden_file.h).
inline std::string CompareWithGolden(cairo_surface_t* surface, const std::string& name,
                                     int tolerance, int allowedPixels = 0) {
    const std::filesystem::path golden =
        std::filesystem::path(VORLA_TEST_SOURCE_DIR) / "golden" / (name + ".png");
    const std::filesystem::path actual = GoldenFile::ActualPath(golden);
    const auto keep = [&] {
        std::filesystem::create_directories(actual.parent_path());
        cairo_surface_write_to_png(surface, actual.c_str());
    };
    if (!std::filesystem::exists(golden)) {
        keep();
        return GoldenFile::Missing(golden, actual);
    }
    // On failure cairo returns an error surface, not null, so the status check and the destroy
    // below hold on either path.
    cairo_surface_t* expected = cairo_image_surface_create_from_png(golden.c_str());
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    std::ostringstream report;
    if (cairo_surface_status(expected) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(expected) != width ||
        cairo_image_surface_get_height(expected) != height) {
        report << "golden " << name << " unreadable or of another size";
    } else {
        int bad = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint32_t a = PixelAt(surface, x, y);
                uint32_t b = PixelAt(expected, x, y);
                for (int shift = 0; shift <= 24; shift += 8) {
                    int d = static_cast<int>((a >> shift) & 0xFF) -
                            static_cast<int>((b >> shift) & 0xFF);
                    // The tolerance is inclusive and applies to each channel, alpha too: with 2, a
                    // difference of 2 passes and 3 counts. Leaving the loop at the first such
                    // channel counts a pixel once.
                    if (d > tolerance || d < -tolerance) {
                        if (bad == 0) {
                            report << name << ": first difference at (" << x << ", " << y << ") "
                                   << std::hex << a << " vs " << b << std::dec;
                        }
                        ++bad;
                        break;
                    }
                }
            }
        }
        if (bad <= allowedPixels) {
            // The first difference was noted before the total was known, so an acceptable total
            // must clear it; empty text means success.
            report.str("");
        } else {
            report << "; " << bad << " pixels differ";
        }
    }
    cairo_surface_destroy(expected);
    if (!report.str().empty()) {
        keep();
        report << "; the image drawn is " << actual.string();
    }
    return report.str();
}

// A glyph-like outline in 1000 units per em: a ring (a square with a counter-wound hole, so
// that the winding rule shows) and a curved bowl beside it.
inline std::shared_ptr<const Graphics::Path> RingAndBowlOutline() {
    auto path = std::make_shared<Graphics::CairoPath>(true);
    path->StartFigure();
    path->AddLine(0, 0, 400, 0);
    path->AddLine(400, 0, 400, 700);
    path->AddLine(400, 700, 0, 700);
    path->CloseFigure();
    path->StartFigure();
    // Runs up the left side first, while the outer square runs along y = 0 first. Under the
    // nonzero rule the hole therefore sums to 1 - 1 = 0 and stays empty; wound alike it would be 2
    // and fill.
    path->AddLine(100, 100, 100, 600);
    path->AddLine(100, 600, 300, 600);
    path->AddLine(300, 600, 300, 100);
    path->CloseFigure();
    path->StartFigure();
    path->AddBezier(450, 0, 750, -50, 750, 450, 450, 500);
    path->CloseFigure();
    return path;
}

}  // namespace GraphicsTest

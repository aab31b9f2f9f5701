#pragma once

// Test support for programs of other makers driven on the test's X server: waiting on a
// condition, xdotool, and what the screen shows read as pixels (ImageMagick's import).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process/run_program.h"

namespace XDesktop {

inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

inline std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

inline std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

inline std::string Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Platform::RunProgram(argv, {std::chrono::seconds(20)}).output;
}

// The visible windows whose name holds the text.
inline std::vector<std::string> WindowsNamed(const std::string& name) {
    return Words(Xdotool({"search", "--onlyvisible", "--name", name}));
}

// A screenshot of the window (the whole screen for "root") as rows of RGB pixels.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::string pixels;  // 3 bytes a pixel, row by row

    explicit Screenshot(const std::string& window)
        : Screenshot(
              FromPpm(Platform::RunProgram({"import", "-window", window, "-depth", "8", "ppm:-"},
                                           {std::chrono::seconds(20)})
                          .output)) {}
    // A picture file, as ImageMagick reads it.
    static Screenshot OfFile(const std::filesystem::path& file) {
        return FromPpm(
            Platform::RunProgram({"convert", file.string(), "-depth", "8", "ppm:-"}).output);
    }

    uint32_t At(int x, int y) const {
        const auto* p = reinterpret_cast<const unsigned char*>(pixels.data()) +
                        (std::size_t(y) * width + x) * 3;
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    // The rectangle of the picture (empty where it reaches outside).
    Screenshot Part(int x, int y, int w, int h) const {
        Screenshot part;
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height)
            return part;
        part.width = w;
        part.height = h;
        for (int row = y; row < y + h; ++row)
            part.pixels += pixels.substr((std::size_t(row) * width + x) * 3, std::size_t(w) * 3);
        return part;
    }
    // Written as a PNG file (through a PPM beside it).
    bool Write(const std::filesystem::path& png) const {
        const std::filesystem::path ppm = png.string() + ".ppm";
        std::ofstream(ppm, std::ios::binary) << "P6\n"
                                             << width << " " << height << "\n255\n"
                                             << pixels;
        const bool written =
            Platform::RunProgram({"convert", ppm.string(), png.string()}).exitCode == 0;
        std::filesystem::remove(ppm);
        return written;
    }

private:
    Screenshot() = default;
    static Screenshot FromPpm(const std::string& ppm) {
        Screenshot shot;
        std::istringstream in(ppm);
        std::string magic;
        int maxValue = 0;
        in >> magic >> shot.width >> shot.height >> maxValue;
        const auto start = static_cast<std::size_t>(in.tellg()) + 1;
        if (magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0 ||
            ppm.size() < start + std::size_t(shot.width) * shot.height * 3) {
            shot.width = shot.height = 0;
            return shot;
        }
        shot.pixels = ppm.substr(start, std::size_t(shot.width) * shot.height * 3);
        return shot;
    }
};

// The window's screenshot once two in a row are the same: what another program draws as a
// window or menu shows has been drawn. The last one taken after the time.
inline Screenshot StillScreenshot(const std::string& window,
                                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    Screenshot last(window);
    WaitUntil(
        [&] {
            Screenshot next(window);
            const bool same = next.width > 0 && next.width == last.width &&
                              next.height == last.height && next.pixels == last.pixels;
            last = std::move(next);
            return same;
        },
        limit);
    return last;
}

// Share of the pixels of two pictures of one size that differ by more than 24 in a channel
// (the fonts' smoothing parts a little between runs); 1 for pictures of other sizes.
inline double DifferingShare(const Screenshot& shot, const Screenshot& expected) {
    if (shot.width == 0 || shot.width != expected.width || shot.height != expected.height)
        return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 2 < shot.pixels.size(); i += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(int(static_cast<unsigned char>(shot.pixels[i + c])) -
                         int(static_cast<unsigned char>(expected.pixels[i + c]))) > 24) {
                ++differing;
                break;
            }
        }
    }
    return double(differing) / (double(shot.width) * shot.height);
}

// Pixels of exactly one colour in the window, within its top `rows` rows (all rows for 0);
// -1 when the window could not be read.
inline int CountColour(const std::string& window, uint32_t rgb, int rows = 0) {
    const Screenshot shot(window);
    if (shot.width == 0)
        return -1;
    const int lastRow = rows > 0 ? std::min(rows, shot.height) : shot.height;
    int count = 0;
    for (int y = 0; y < lastRow; ++y) {
        for (int x = 0; x < shot.width; ++x)
            count += shot.At(x, y) == rgb;
    }
    return count;
}

// The middle of the pixels of the colour in the window's top `rows` rows, in the window's
// own coordinates; none when there are none.
inline std::optional<std::pair<int, int>> Middle(const std::string& window, uint32_t rgb,
                                                 int rows) {
    const Screenshot shot(window);
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < std::min(rows, shot.height); ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.At(x, y) == rgb) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count == 0)
        return std::nullopt;
    return std::make_pair(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
}

// Where a failure is looked into: the screen at a step of a test, in VORLA_SCREENSHOT_DIR.
inline void Shot(const std::string& name) {
    if (const char* shots = std::getenv("VORLA_SCREENSHOT_DIR"))
        Platform::RunProgram({"import", "-window", "root",
                              (std::filesystem::path(shots) / (name + ".png")).string()});
}

}  // namespace XDesktop

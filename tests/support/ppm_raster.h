#pragma once

// Test support: the pixels of a page drawn by pdftoppm into a binary PPM.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace DocumentInterop {

// The pixels of a binary PPM as drawn by pdftoppm, with its size.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    std::vector<int> At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline Raster ReadPpm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Raster raster;
    in >> magic >> raster.width >> raster.height >> maximum;
    in.get();
    raster.rgb.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(raster.rgb.size(), static_cast<size_t>(raster.width * raster.height * 3));
    return raster;
}

}  // namespace DocumentInterop

#pragma once

#include <filesystem>
#include <string>

// The picture a file manager shows for a document: its first page drawn by the engine onto
// white with its comments, the longer side `size` pixels, as a PNG file.
class PeekPicture {
public:
    // The largest side asked for that is drawn; larger requests are refused.
    static constexpr int kMaxSize = 4096;

    // Draws page 1 of the input and writes the PNG only once it is whole: a new output is a
    // file made beside it and renamed, so a reader never sees half a picture; an output that
    // exists (a caller made it to receive the picture) is filled in place. False with the
    // reason, and the output untouched, when the file does not load (damaged, needs a
    // password) or the picture cannot be written.
    static bool Write(const std::filesystem::path& input, int size,
                      const std::filesystem::path& output, std::string& error);

    // Whether the engine opens the file without a password and finds its first page; false
    // with the reason otherwise.
    static bool Opens(const std::filesystem::path& input, std::string& error);

    // The pixel size of a page of that display size with its longer side `size`.
    static void ScaledSize(double width, double height, int size, int& outWidth, int& outHeight);
};

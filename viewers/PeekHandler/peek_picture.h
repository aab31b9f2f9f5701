#pragma once

#include <filesystem>
#include <string>

// The picture a file manager shows for a document: its first page drawn by the engine onto
// white, the longer side `size` pixels, as a PNG file.
class PeekPicture {
public:
    // The largest side asked for that is drawn; larger requests are refused.
    static constexpr int kMaxSize = 4096;

    // Draws page 1 of the input and puts the PNG in place of the output at once (a new file
    // beside it, renamed over it), so a reader never sees half a picture. False with the
    // reason, and the output untouched, when the file does not load (damaged, needs a
    // password) or the picture cannot be written.
    static bool Write(const std::filesystem::path& input, int size,
                      const std::filesystem::path& output, std::string& error);

    // The pixel size of a page of that display size with its longer side `size`.
    static void ScaledSize(double width, double height, int size, int& outWidth, int& outHeight);
};

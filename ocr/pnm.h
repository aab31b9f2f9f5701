#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "ocr/pixmap.h"

namespace Ocr {

// Reads portable anymap images (P1 to P6) into one-byte grey pixmaps: 0 black, 255 white; a set
// bitmap bit is black; colour is weighted to grey; of wider samples the high byte is kept. A
// stream may hold several images one after the other. Errors print their message on the debug
// stream, close the stream and answer -1.
class PnmReader {
public:
    PnmReader() = default;
    ~PnmReader();
    PnmReader(const PnmReader&) = delete;
    PnmReader& operator=(const PnmReader&) = delete;

    // The next image of the named file ("-" reads the standard input): 1 when another image
    // follows, 0 after the last, -1 for a stream that is not PNM or a bad one. The pixmap gets a
    // std::malloc buffer that the caller owns.
    int Read(const char* name, pixmap* out);
    // The same from an open stream, which the reader closes when it is done when `owned`.
    int ReadStream(std::FILE* stream, bool owned, pixmap* out);
    // Images of more pixels are refused before any allocation (the default: what 32 bits hold).
    void SetMaxPixels(int64_t pixels) { max_pixels_ = pixels; }
    bool Open() const { return stream_ != nullptr; }
    void Close();
    // A quiet reader keeps its messages (and those of the writers) instead of printing them.
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // Whether the last image read ended before its last pixel: the rest of it was left white,
    // and LastError() says how much of it the file held.
    bool Truncated() const { return truncated_; }
    // The last message, without its leading line break.
    const std::string& LastError() const { return last_error_; }
    // Keeps the message (why the image could not be read or written) and, unless quiet,
    // prints it on the debug stream.
    void Report(const std::string& text);

private:
    int ReadImage(pixmap* out);
    int ReadChar();
    // `ended` tells that the stream ended before the number began.
    bool ReadNumber(uint8_t* buffer, int32_t n, bool* ended);
    bool ReadHeaderNumber(int64_t* value);
    void Fail(const char* text);
    void BadMagic(int first, int second);
    void NoteTruncated(size_t read, size_t count);

    std::FILE* stream_ = nullptr;
    bool owned_ = false;
    bool failed_ = false;
    bool truncated_ = false;
    bool magic_read_ = false;  // the first magic byte of the next image was read
    int64_t max_pixels_ = INT32_MAX;
    bool quiet_ = false;
    std::string last_error_;
};

// The process-wide reader of pnm_read_image.
PnmReader& pnm_reader();
int pnm_read_image(const char* name, pixmap* out);

// The conversion program the name's ending would need (".png", ".jpg", ".gz", ...), or null.
const char* pnm_filter_command(const char* name);

// Writes a P4 bitmap: a pixel below 128 (of colour, the average) is a set bit. The pixmap's
// bytes are packed in place and no longer a grey image afterwards. Answers 0, -1 when the file
// cannot be written (the message was printed).
int pnm_write_bitmap(const char* name, pixmap* p);
// Writes a P6 debug picture, the mark bits of grey pixels as tints; the name gets ".ppm" unless
// it holds it. Answers 0, -1 for a name with '|' or a file that cannot be written.
int pnm_write_colour(const char* name, const pixmap* p);

}  // namespace Ocr

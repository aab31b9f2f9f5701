#pragma once

#include <string>

// The pictures of the two buttons the generator puts on a new form, as content streams: an
// envelope with the underlined words "Submit by Email" in a 90 x 15 point box, and a printer
// with the underlined words "Print Form" in a 60 x 15 point box. Letters are drawn as strokes,
// so the pictures need no font.
namespace FormButtonArtwork {

// The content streams as they are painted.
const std::string& EmailContent();
const std::string& PrintContent();

// The same, Flate-compressed, as they are stored.
const std::string& EmailCompressed();
const std::string& PrintCompressed();

// zlib-compressed bytes of the data.
std::string Compress(const std::string& data);

}  // namespace FormButtonArtwork

#pragma once

#include <filesystem>
#include <ostream>
#include <string>

// The pictures of a TIFF file as PostScript for the converter: every directory becomes a page
// the size of its picture at the resolution the file states (96 dpi where it states none),
// read through libtiff's RGBA interface, so that every photometric interpretation and
// compression the library decodes (JPEG in RGB or YCbCr, LZW, Deflate, PackBits, CCITT, ...)
// gives its pixels. Grey and bilevel pictures stay grey and bilevel; transparency is laid on
// white. The samples go into the PostScript losslessly (Flate, then ASCII85).
namespace TiffPostScript {

// Writes the PostScript of every page. False, with what libtiff said in `reason`, when the file
// is no TIFF or any page cannot be read whole (a damaged or cut file, a compression the library
// lacks): a PDF of part of the pages would lose what the document holds.
bool Write(const std::filesystem::path& tiff, std::ostream& out, std::string& reason);

}  // namespace TiffPostScript

#pragma once

#include <iosfwd>
#include <string>

namespace Core {
class PDFFile;
class PDFObject;
}  // namespace Core

namespace PdfcoreTool {

// Loads the file; on failure reports the engine's code and report text and answers false.
bool LoadFile(Core::PDFFile& file, const std::string& path, std::ostream& err);

// The object's PDF syntax; "(none)" for null.
std::string ObjectText(Core::PDFObject* object);

}  // namespace PdfcoreTool

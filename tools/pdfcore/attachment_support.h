#pragma once

#include <iosfwd>
#include <string>

namespace Core {
class EmbeddedFileManager;
class PDFFile;
}  // namespace Core

namespace PdfcoreTool {

// Loads the file and the attachments of its catalog's EmbeddedFiles name tree; on failure
// reports it and answers false.
bool LoadAttachments(Core::PDFFile& file, Core::EmbeddedFileManager& attachments,
                     const std::string& path, std::ostream& err);

}  // namespace PdfcoreTool

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Core {
class Document;
}

namespace Converter {

// The three conversions of an open document as the program starts them, on the GUI thread:
// each builds its converter, runs it behind the modal progress dialog with its Stop button,
// and returns once the job has ended and its result has been opened when asked.
//
// `pages` are 0-based indexes in conversion order; the paths are the convert dialog's.
void ConvertToWord(Core::Document* document, std::vector<int32_t>& pages,
                   const std::u16string& outputPath, bool openResult, bool wordInstalled);
void ConvertToHtml(Core::Document* document, std::vector<int32_t>& pages,
                   const std::u16string& outputFolder, bool openResult);
void ConvertToExcel(Core::Document* document, std::vector<int32_t>& pages,
                    const std::u16string& outputPath, bool openResult,
                    const std::u16string& sourcePath, bool useExcel);

}  // namespace Converter

#pragma once

#include <filesystem>
#include <string>

// Turns files of other kinds into PDF files that the program then opens as temporary
// documents: pictures and plain text inside the program, on the blank page of the empty
// template; every other file through the conversion service.
namespace DocumentHelpers {

// Converts the source to a new PDF file in the program's temporary folder and names it in
// `target`; false when the file could not be converted (nothing is left behind then and the
// target is empty). No file next to the source is made or replaced.
bool ConvertFileToPdf(const std::filesystem::path& source, std::filesystem::path& target);
// A picture (PNG, JPEG, GIF, BMP, TIFF, with its transparency) on a page of its own size; the
// text converter types the file's text onto as many pages as it takes. Both start from the
// template (the empty template when none is named) and answer true only when the saved target
// stands.
bool ConvertImageToPdf(const std::filesystem::path& source, const std::filesystem::path& target,
                       const std::filesystem::path& templatePath = {});
bool ConvertTextToPdf(const std::filesystem::path& source, const std::filesystem::path& target,
                      const std::filesystem::path& templatePath = {});
// Hands the source to the conversion service, which writes the target, and waits for its
// answer.
bool ConvertWithVirtualPrinter(const std::filesystem::path& source,
                               const std::filesystem::path& target);
// Whether ConvertFileToPdf has a converter for the source at all: the program's own, for
// pictures and text, always; for any other file the conversion service and the programs that
// print it (LibreOffice for office documents). It converts nothing.
bool IsConverterReachable(const std::filesystem::path& source);
// Whether the source is of a kind only the conversion service converts, and the service neither
// runs nor can be started: what the user must be told is missing.
bool IsConversionServiceMissing(const std::filesystem::path& source);

// The folder of the program's templates: "Templates" beside the program file.
std::filesystem::path TemplatesFolder();
// Tests: the templates of this process from another folder (an empty path: the program's own
// again). A test that takes a template away must not take it from the folder that the tests
// running beside it read.
void SetTemplatesFolderForTesting(const std::filesystem::path& folder);
// The one-page document that new pages are taken from: "Empty.template" in the templates
// folder; empty when that file is missing.
std::filesystem::path GetEmptyTemplatePath();
// A new GUID in its registry text form with braces; empty when none can be made.
std::u16string NewGuidString();

}  // namespace DocumentHelpers

#pragma once

#include <filesystem>

// Turns files of other kinds into PDF files that the program then opens as temporary
// documents.
namespace DocumentHelpers {

// Converts the source to a new PDF file in the program's temporary folder and names it in
// `target`; false when the file could not be converted (nothing is written then). No file
// next to the source is made or replaced.
bool ConvertFileToPdf(const std::filesystem::path& source, std::filesystem::path& target);
// Whether a converter answers requests at all.
bool IsConverterReachable();

// The one-page document that new pages are taken from: "Templates/Empty.template" beside the
// program file; empty when that file is missing.
std::filesystem::path GetEmptyTemplatePath();

}  // namespace DocumentHelpers

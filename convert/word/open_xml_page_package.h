#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Converter::WordConverter {

// Takes a picture of a document's binary data, its name (the leaf after "wordml://") and bytes,
// and answers the relationship id the document is to name it by.
using PictureSink =
    std::function<std::u16string(const std::u16string& name, const std::vector<uint8_t>& bytes)>;

// A page document the converter writes in WordprocessingML 2003, in the dialect of the main
// part of a DOCX package: the package's namespace and root, names without hyphens ("w:sz-cs"
// becomes "w:szCs", "w:fareast" "w:eastAsia", "w:vmerge" "w:vMerge"), whole numbers where the
// 2003 writers give fractions, colours without "#", no document properties and no section
// wrappers; each picture of binary data goes to `addPicture` and its shape names it by the id
// answered. Text and every other markup stand as they are. The result starts after the XML
// declaration.
std::u16string TranslateToOpenXml(std::u16string_view document, const PictureSink& addPicture);

// Writes the WordprocessingML 2003 file at `source` as a DOCX package at `docx`, its parts
// built in a folder of the temporary folder that goes with the call. False, with nothing left
// at `docx`, when the source cannot be read or is not of the 2003 dialect, or the package
// cannot be written.
bool WriteOpenXmlPackage(const std::filesystem::path& source, const std::filesystem::path& docx);

}  // namespace Converter::WordConverter

#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Converter {

// The fixed names and texts of the converters of PDF to Excel, HTML and Word, built on first use
// and read-only afterwards.
struct ConverterConstants {
    // The HTML converter's frameset page and its page index, in the output folder.
    std::u16string framesetFileName;
    std::u16string pageIndexFileName;
    // Style identifiers: the prefix and a running number.
    std::u16string htmlStylePrefix;
    std::u16string excelStylePrefix;
    // The office programs whose open dialogs hold a conversion up: the program file, the window
    // classes of its dialogs and the UI text that asks the user to close them.
    std::u16string excelProcessName;
    std::set<std::u16string> excelDialogClasses;
    int32_t excelDialogTextId;
    std::u16string wordProcessName;
    std::set<std::u16string> wordDialogClasses;
    int32_t wordDialogTextId;
    // The templates of new Word documents, beside the program: for Word 12 and later, and older.
    std::u16string wordTemplate;
    std::u16string oldWordTemplate;
    // Entities of the text of text objects and their replacements, in the order they apply.
    std::vector<std::pair<std::u16string, std::u16string>> entities;
};

const ConverterConstants& GetConverterConstants();

// The text with every entity replaced, one entity after the other in list order, so that an
// "&amp;" made before "lt;" ends as "&lt;".
void ReplaceEntities(std::u16string& text);

// The template of new documents for a Word version text such as "14.0": the one for Word 12
// and later unless its major version is below 12; a text without a number counts as 12.
const std::u16string& GetWordTemplate(std::u16string_view versionText);

}  // namespace Converter

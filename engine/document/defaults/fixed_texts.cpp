/*
 * Keeps the fixed texts of the RTF builder, the comparison report and the header and footer marks
 * in one table.
 */
#include "engine/document/defaults/fixed_texts.h"

namespace Core {

const FixedTexts& GetFixedTexts() {
    // Filled by position, so the order must follow the fields of each struct.
    static const FixedTexts texts{
        {"\\f", "\\fs", "\\cf", "\\par", "{\\rtf1\\par\\intbl", "}", "\\cellx",
         "\\trowd\\trautofit1", "\\row", "{", "\\cell}", "{\\cell}", u'\n', u'\t'},
        {"Compare : delete", "Compare : insert", "Compare : replace", "Compare : change",
         "Old text:", "New text:", "Text attributes were changed:", "Old font: ", "New font: ",
         "Old font size: ", "New font size: ", "Old color: ", "New color: "},
        {"Artifact", "Header", "Colontitle"},
    };
    return texts;
}

}  // namespace Core

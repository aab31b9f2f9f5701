#pragma once

#include <string>
#include <vector>

namespace SystemHelpers {

// The extensions, without dot, that word-processing documents may have here: "docx" then "doc"
// with Word of 2007 or 2010; "doc" with Word 2003 alone; else "docx".
std::vector<std::u16string> GetWordExtensions();
// The same for workbooks: "xlsx" then "xls"; "xls"; else "xml".
std::vector<std::u16string> GetExcelExtensions();
// The file-dialog filters of Word and Excel output, by the same generations.
std::u16string GetWordFileFilter();
std::u16string GetExcelFileFilter();

}  // namespace SystemHelpers

#pragma once

#include <string>
#include <vector>

// The Word and Excel file formats the installed office suite reads, as the convert dialogs and
// the converters name their output. Extensions come without their dot, in lower case, the
// preferred one first.
namespace OfficeFormats {

// "docx" with Word of 2007 or 2010, "doc" with Word 2003 alone, else "docx".
std::u16string GetDefaultWordExtension();
// "docx" and "doc"; "doc"; "docx".
std::vector<std::u16string> GetWordExtensions();
// "xlsx" with Excel of 2007 or 2010, "xls" with Excel 2003 alone, else "xml".
std::u16string GetDefaultExcelExtension();
// "xlsx" and "xls"; "xls"; "xml".
std::vector<std::u16string> GetExcelExtensions();

}  // namespace OfficeFormats

#pragma once

#include "convert/excel/excel_objects.h"

namespace Converter::ExcelConverter {

// The numbers of a table in its notation: the decimal mark that most of its cells that show one
// unambiguously show reads the cells whose text reads either way ("12,500" is 12.5 where "3,75"
// stands in the table, 12500 where "1,250.75" does); with no such mark, or as many of each,
// those cells keep their text. The cells' text is arranged already.
void ReadTableNumbers(TableObject& table);

}  // namespace Converter::ExcelConverter

#pragma once

namespace Converter::WordConverter {

// The converter of PDF to Word documents; its writers live in convert/word.
class CellTextParamAnalyser;

}  // namespace Converter::WordConverter

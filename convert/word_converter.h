#pragma once

namespace Converter {

// The converter of PDF to Word documents. For now only what table recognition asks of it.
class WordConverter {
public:
    class CellTextParamAnalyser;
};

}  // namespace Converter

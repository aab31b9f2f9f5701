#pragma once

#include <cstdint>
#include <string>

namespace Core {

class PDFObject;
class PDFObjectArray;
class PDFObjectResolver;

// What the CMap parser's actions do to the CMap being read. The font code's CMap implements it,
// so that the parser does not depend on the fonts. Codes and bounds are bytes; texts are UTF-16
// units.
class FontCMapDefinitions {
public:
    virtual void AddCodespaceRange(const std::string& low, const std::string& high) = 0;
    virtual void AddCidChar(const std::string& code, int32_t cid) = 0;
    virtual void AddCidRange(const std::string& low, const std::string& high, int32_t cid) = 0;
    virtual void AddBfChar(const std::string& code, const std::u16string& text) = 0;
    virtual void AddBfRange(const std::string& low, const std::string& high,
                            const std::u16string& text) = 0;
    // Element k of the array is the UTF-16BE text of the k-th code of the range.
    virtual void AddBfRangeArray(const std::string& low, const std::string& high,
                                 const PDFObjectArray& array) = 0;
    virtual void ReadCIDSystemInfo(const PDFObject& object, PDFObjectResolver& file) = 0;
    virtual void SetCMapName(const std::string& name) = 0;
    virtual void SetWMode(int32_t mode) = 0;
    // "usecmap": loads the named CMap into this one at this point; failures are ignored.
    virtual void UseCMap(const std::string& name, PDFObjectResolver& file) = 0;

protected:
    FontCMapDefinitions() = default;
    FontCMapDefinitions(const FontCMapDefinitions&) = default;
    FontCMapDefinitions& operator=(const FontCMapDefinitions&) = default;
    ~FontCMapDefinitions() = default;
};

}  // namespace Core

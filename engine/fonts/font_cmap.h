#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/fonts/font_cmap_reverse_index.h"

namespace Core {

class InputBuffer;
class PDFObject;
class PDFObjectArray;
class PDFObjectResolver;

// A code of a shown string and its CID.
using CMapCodeCid = std::pair<std::string, int32_t>;

// The code read as a big-endian unsigned number (empty: 0). A code of five or more bytes throws
// std::runtime_error "cid value too big".
uint32_t CodeToNumber(std::string_view code);

// A PDF CMap: the encoding of a Type 0 font (bytes to codes and CIDs) or a ToUnicode map (codes
// to UTF-16 text). It comes from "Identity-H"/"Identity-V", from a stream of the document or
// from a predefined CMap file of the folder "CMap" beside the program.
//
// Codes are byte strings ordered as unsigned bytes, a prefix before the longer code. The object
// is filled by one Load and only read afterwards; it has no lock. The reverse lookups answer
// from an index built on their first use (safe beside other readers); every change to the maps
// drops it.
class FontCMap {
public:
    // A range that would expand to more codes is refused, and so is every range once a CMap
    // holds this many codes from ranges: damaged files must not exhaust memory.
    static constexpr uint64_t kMaxRangeCodes = 65536;
    static constexpr uint64_t kMaxRangeCodesTotal = 1u << 18;
    // Nested /UseCMap and "usecmap" loads below one top-level load, and their total.
    static constexpr int kMaxUseCMapDepth = 16;
    static constexpr int kMaxUseCMapLoads = 64;

    FontCMap() = default;

    // `object` is already resolved: a name (Identity-H, Identity-V or a predefined CMap) or a
    // stream. With `isUseCMap` the object is the base of another CMap: its name, CIDSystemInfo
    // and WMode are not taken over. False when nothing could be read or the text did not parse;
    // definitions read before a failure stay.
    bool Load(PDFObject& object, PDFObjectResolver& file, bool isUseCMap);
    // Reads CMap text; true when all of it was accepted.
    bool Parse(InputBuffer& input, PDFObjectResolver& file, bool isUseCMap);
    void Clear();

    // Building operations; ranges walk their codes like an odometer whose wheels are the bytes,
    // each running from its byte in `low` to its byte in `high`, the last byte fastest. Ranges
    // with an empty low bound, a high bound shorter than the low one, or too many codes are
    // refused.
    void AddCodespaceRange(const std::string& low, const std::string& high);
    void AddCidChar(const std::string& code, int32_t cid);
    void AddCidRange(const std::string& low, const std::string& high, int32_t cid);
    void AddBfChar(const std::string& code, std::u16string text);
    // The text's last unit counts up from code to code, carrying into the units before it; the
    // range ends where every unit wraps.
    void AddBfRange(const std::string& low, const std::string& high, std::u16string text);
    // Element k, a string read as UTF-16BE, is the text of the k-th code. An array with fewer
    // elements than the range has codes, or with an element that is no string, throws
    // CToken_Exception (27) before anything is stored.
    void AddBfRangeArray(const std::string& low, const std::string& high,
                         const PDFObjectArray& array);
    // Registry, Ordering and Supplement from a CIDSystemInfo dictionary; other kinds and
    // ill-typed entries change nothing.
    void ReadCIDSystemInfo(const PDFObject& object, PDFObjectResolver& file);

    // The (code, CID) pairs of a shown string: each code is as long as any codespace range still
    // accepts its bytes; a byte no range accepts is a one-byte code with CID 0.
    std::vector<CMapCodeCid> Decode(std::string_view bytes) const;
    // The lowest code of the CID, or empty.
    std::string GetCodeForCid(int32_t cid) const;
    std::u16string GetUnicode(std::string_view code) const;
    // The text the map gives the code, without a copy; null when it gives none. A code shorter
    // than the map's codes is also looked up with zero bytes in front, as simple fonts are
    // often given maps of two-byte codes. An identity map answers through GetUnicode only.
    const std::u16string* FindUnicode(std::string_view code) const;
    // The lowest code whose text is exactly `unit`, or empty.
    std::string GetCodeForUnicode(char16_t unit) const;
    // CodeToNumber of GetCodeForUnicode; 0 when no code has that text.
    uint32_t GetNumberForUnicode(char16_t unit) const;
    // The first unit of the text of the lowest code whose number is `number`; 0 when there is
    // none or its text is empty.
    char16_t GetUnicodeUnitForNumber(uint32_t number) const;

    bool IsIdentity() const { return identity_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetRegistry() const { return registry_; }
    const std::string& GetOrdering() const { return ordering_; }
    int32_t GetSupplement() const { return supplement_; }
    int32_t GetWMode() const { return wMode_; }
    void SetName(std::string name) { name_ = std::move(name); }
    void SetWMode(int32_t mode) { wMode_ = mode; }

    using CodespaceRanges = std::set<std::pair<std::string, std::string>>;
    using CidMap = std::map<std::string, int32_t, std::less<>>;
    using UnicodeMap = std::map<std::string, std::u16string, std::less<>>;
    const CodespaceRanges& GetCodespaceRanges() const { return Read().codespaceRanges; }
    const CidMap& GetCidMap() const { return Read().cidMap; }
    const UnicodeMap& GetUnicodeMap() const { return Read().unicodeMap; }

    // Whether `name` may name a predefined CMap file: letters, digits and "-", "_", "+", "."
    // without "..", at most 255 bytes. Names from documents that are not are never opened, so
    // that a document cannot make the engine read other files.
    static bool IsPredefinedCMapName(std::string_view name);
    // The folder of the predefined CMaps: "CMap" beside the program file, unless set.
    static std::filesystem::path GetCMapDirectory();
    // Replaces that folder, for hosts and tests whose program file lives apart from the
    // program's data; an empty path restores the default.
    static void SetCMapDirectory(std::filesystem::path folder);

private:
    class Definitions;
    class LoadGuard;
    struct Tables {
        CodespaceRanges codespaceRanges;
        CidMap cidMap;
        UnicodeMap unicodeMap;
    };

    const Tables& Read() const;
    // The tables for a change: this CMap's own, copied first while another CMap shares them.
    Tables& Edit();

    bool LoadName(const std::string& name, PDFObjectResolver& file, bool isUseCMap);
    bool LoadStream(PDFObject& stream, PDFObjectResolver& file, bool isUseCMap);
    // The number of codes of the range, or 0 when it is refused.
    uint64_t AdmitRange(const std::string& low, const std::string& high);
    // Nothing defined yet: no codes, ranges or identity.
    bool IsEmpty() const;
    // The name, system info, writing mode, ranges and maps of a parse kept by ParsedCMapCache;
    // the loading state stays this CMap's own.
    void AdoptParse(const FontCMap& parsed);

    bool identity_ = false;
    std::string name_;
    std::string registry_;
    std::string ordering_;
    int32_t supplement_ = 0;
    int32_t wMode_ = 0;
    // Null while nothing is defined.
    std::shared_ptr<Tables> tables_;
    FontCMapReverseIndex reverseIndex_;

    // Loading state: the CMaps being loaded (against /UseCMap and "usecmap" loops), the loads
    // of used CMaps so far and the codes that ranges have added.
    std::vector<std::string> loadingNames_;
    std::vector<const PDFObject*> loadingStreams_;
    int useCMapLoads_ = 0;
    uint64_t rangeCodes_ = 0;
    // Whether the text being parsed asked for another CMap ("usecmap").
    bool textUsedCMap_ = false;
};

}  // namespace Core

/*
 * Loads a CMap, from a predefined name or a PDF stream, and translates character codes to CIDs and
 * Unicode text and back. Load picks the source, the parser reports each definition through
 * Definitions, and the Add methods write it to the tables that the lookups read. Several CMaps may
 * share one set of tables, so reads go through Read and writes through Edit, which copies shared
 * tables first. A reverse index derived from the tables is reset whenever the maps under it
 * change. Identity CMaps bypass the tables and compute their answers.
 */
#include "engine/fonts/font_cmap.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/fonts/cmap_parser/font_cmap_definitions.h"
#include "engine/fonts/cmap_parser/font_cmap_parser.h"
#include "engine/fonts/parsed_cmap_cache.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "platform/shell_folders/shell_folders.h"

namespace Core {

namespace {

constexpr const char* kCMapFolderName = "CMap";
constexpr size_t kMaxCMapNameLength = 255;

// The lock guards the folder. An empty folder means that none was set and the default applies.
struct CMapFolderSetting {
    std::mutex lock;
    std::filesystem::path folder;
};

CMapFolderSetting& FolderSetting() {
    // A local static is built on first use, and C++ makes that initialisation thread-safe.
    static CMapFolderSetting setting;
    return setting;
}

int32_t ClampToInt32(int64_t value) {
    // Clamps before narrowing, so 3000000000 becomes 2147483647 instead of a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Codes the odometer walk from low to high visits: a position whose low byte exceeds its high
// byte stays at the low byte.
uint64_t RangeCodeCount(const std::string& low, const std::string& high) {
    // The product of the wheel sizes: low 00 10 with high 01 12 gives 2 × 3 = 6. The caller must
    // make sure that high is at least as long as low, since both are indexed by low's length.
    uint64_t count = 1;
    for (size_t i = 0; i < low.size(); ++i) {
        const auto l = static_cast<uint8_t>(low[i]);
        const auto h = static_cast<uint8_t>(high[i]);
        if (h >= l)
            count *= static_cast<uint64_t>(h - l) + 1;
        // Saturate well above any limit; a 9-byte code of full wheels would overflow.
        count = std::min<uint64_t>(count, uint64_t{1} << 40);
    }
    return count;
}

// The next code of the walk; false once the range is exhausted.
bool NextCode(std::string& code, const std::string& low, const std::string& high) {
    // Counts up like an odometer, last byte first: from 00 10 to 01 12 the walk is 0010, 0011,
    // 0012, 0110, 0111, 0112. A byte that runs past its high value returns to its low value and
    // carries to the left.
    for (size_t i = code.size(); i-- > 0;) {
        const auto next = static_cast<uint8_t>(static_cast<uint8_t>(code[i]) + 1);
        code[i] = static_cast<char>(next);
        // The test for 0 catches the step from FF to 00, which would otherwise pass as being below
        // the high byte and never carry.
        if (next != 0 && next <= static_cast<uint8_t>(high[i]))
            return true;
        // The first byte has run out. It is left past its range, so the code must not be used
        // after a false result.
        if (i == 0)
            return false;
        code[i] = low[i];
    }
    return false;
}

// The bytes of a bf destination as UTF-16 units, as its hex form reads: an odd first byte is a
// unit of its own, then each pair of bytes, high byte first.
std::u16string BytesToUnits(std::string_view bytes) {
    std::u16string units;
    size_t i = 0;
    // Three bytes 01 02 03 give the units 0001 and 0203. Empty input has an even length and gives
    // no units.
    if (bytes.size() % 2 != 0) {
        units.push_back(static_cast<uint8_t>(bytes[0]));
        i = 1;
    }
    for (; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>((static_cast<uint8_t>(bytes[i]) << 8) |
                                              static_cast<uint8_t>(bytes[i + 1])));
    }
    return units;
}

bool Accepts(const std::pair<std::string, std::string>& range, uint8_t byte, size_t position) {
    const std::string& low = range.first;
    const std::string& high = range.second;
    // Looks at one position only; a range shorter than that refuses. The casts matter because a
    // plain char may be signed, which would put 0x80 below 0x7F.
    return low.size() > position && high.size() > position &&
           static_cast<uint8_t>(low[position]) <= byte &&
           byte <= static_cast<uint8_t>(high[position]);
}

std::string TwoBytes(uint32_t value) {
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

}  // namespace

uint32_t CodeToNumber(std::string_view code) {
    // Four bytes fill the 32-bit result. Shorter codes lose their leading zeros, so 41 and 00 41
    // both give 65, and an empty code gives 0.
    if (code.size() > 4)
        throw std::runtime_error("cid value too big");
    uint32_t number = 0;
    for (char byte : code)
        number = (number << 8) | static_cast<uint8_t>(byte);
    return number;
}

// The parser's view of the CMap it fills.
class FontCMap::Definitions final : public FontCMapDefinitions {
public:
    explicit Definitions(FontCMap& cmap) : cmap_(cmap) {}

    void AddCodespaceRange(const std::string& low, const std::string& high) override {
        cmap_.AddCodespaceRange(low, high);
    }
    void AddCidChar(const std::string& code, int32_t cid) override { cmap_.AddCidChar(code, cid); }
    void AddCidRange(const std::string& low, const std::string& high, int32_t cid) override {
        cmap_.AddCidRange(low, high, cid);
    }
    void AddBfChar(const std::string& code, const std::u16string& text) override {
        cmap_.AddBfChar(code, text);
    }
    void AddBfRange(const std::string& low, const std::string& high,
                    const std::u16string& text) override {
        cmap_.AddBfRange(low, high, text);
    }
    void AddBfRangeArray(const std::string& low, const std::string& high,
                         const PDFObjectArray& array) override {
        cmap_.AddBfRangeArray(low, high, array);
    }
    void ReadCIDSystemInfo(const PDFObject& object, PDFObjectResolver& file) override {
        cmap_.ReadCIDSystemInfo(object, file);
    }
    void SetCMapName(const std::string& name) override { cmap_.SetName(name); }
    void SetWMode(int32_t mode) override { cmap_.SetWMode(mode); }
    void UseCMap(const std::string& name, PDFObjectResolver& file) override {
        // Set before the load and whatever its outcome, because even a failed attempt makes the
        // result depend on more than the text. LoadStream reads the flag when deciding whether to
        // keep the parse.
        cmap_.textUsedCMap_ = true;
        PDFObjectName object(name);
        cmap_.Load(object, file, true);
    }

private:
    FontCMap& cmap_;
};

// Enters one CMap into the chain of CMaps being loaded. A CMap already in the chain (a loop),
// or one past the depth or count limits, is not admitted: the load then ends with what was read
// so far.
class FontCMap::LoadGuard {
public:
    // Names are matched by value and streams by object address. The outermost CMap is admitted
    // without being counted.
    LoadGuard(FontCMap& cmap, const std::string* name, const PDFObject* stream) : cmap_(cmap) {
        const size_t depth = cmap.loadingNames_.size() + cmap.loadingStreams_.size();
        if (depth > 0) {
            const bool loops =
                name != nullptr
                    ? std::find(cmap.loadingNames_.begin(), cmap.loadingNames_.end(), *name) !=
                          cmap.loadingNames_.end()
                    : std::find(cmap.loadingStreams_.begin(), cmap.loadingStreams_.end(), stream) !=
                          cmap.loadingStreams_.end();
            // The depth limits nesting and the count limits the total: it is not lowered when a
            // nested load ends, so many siblings at a shallow depth run into it as well.
            if (loops || depth >= static_cast<size_t>(kMaxUseCMapDepth) ||
                cmap.useCMapLoads_ >= kMaxUseCMapLoads) {
                return;
            }
            ++cmap.useCMapLoads_;
        }
        if (name != nullptr)
            cmap.loadingNames_.push_back(*name);
        else
            cmap.loadingStreams_.push_back(stream);
        isName_ = name != nullptr;
        admitted_ = true;
    }
    ~LoadGuard() {
        // A CMap that was turned away was never pushed, so popping here would remove someone
        // else's entry.
        if (!admitted_)
            return;
        if (isName_)
            cmap_.loadingNames_.pop_back();
        else
            cmap_.loadingStreams_.pop_back();
        // The outermost load has ended, so the next one starts with the full allowance.
        if (cmap_.loadingNames_.empty() && cmap_.loadingStreams_.empty())
            cmap_.useCMapLoads_ = 0;
    }
    LoadGuard(const LoadGuard&) = delete;
    LoadGuard& operator=(const LoadGuard&) = delete;

    explicit operator bool() const { return admitted_; }

private:
    FontCMap& cmap_;
    bool admitted_ = false;
    bool isName_ = false;
};

bool FontCMap::Load(PDFObject& object, PDFObjectResolver& file, bool isUseCMap) {
    if (object.GetType() == EPOT_Name) {
        const std::string& name = static_cast<const PDFObjectName&>(object).GetValue();
        // A base pulled in by another CMap must not rename the CMap that uses it.
        if (!isUseCMap)
            name_ = name;
        return LoadName(name, file, isUseCMap);
    }
    if (object.GetType() == EPOT_Stream)
        return LoadStream(object, file, isUseCMap);
    return false;
}

bool FontCMap::LoadName(const std::string& name, PDFObjectResolver& file, bool isUseCMap) {
    if (name == "Identity-H" || name == "Identity-V") {
        // The writing mode is the CMap's own business, not the name's.
        identity_ = true;
        return true;
    }
    // The name becomes part of a path below, so it is checked before any file is looked for.
    if (!IsPredefinedCMapName(name))
        return false;
    LoadGuard guard(*this, &name, nullptr);
    if (!guard)
        return false;
    const std::filesystem::path folder = GetCMapDirectory();
    if (folder.empty())
        return false;
    File cmapFile;
    if (!cmapFile.Open(folder / name, true))
        return false;
    FileInputBuffer buffer(&cmapFile, 0, 4096);
    return Parse(buffer, file, isUseCMap);
}

bool FontCMap::LoadStream(PDFObject& object, PDFObjectResolver& file, bool isUseCMap) {
    auto& stream = static_cast<PDFObjectStream&>(object);
    LoadGuard guard(*this, nullptr, &object);
    if (!guard)
        return false;
    // These dictionary entries describe the outermost CMap; those of a base stream are passed over
    // so that they do not replace them.
    if (!isUseCMap) {
        if (const PDFObject* entry = stream.GetObject("CMapName")) {
            if (const auto* name = entry->As<PDFObjectName>(file))
                name_ = name->GetValue();
        }
        if (const PDFObject* entry = stream.GetObject("CIDSystemInfo"))
            ReadCIDSystemInfo(*entry, file);
        if (const PDFObject* entry = stream.GetObject("WMode")) {
            if (const auto* mode = entry->As<PDFObjectNumber>(file))
                wMode_ = ClampToInt32(mode->GetInteger());
        }
    }
    if (PDFObject* entry = stream.GetObject("UseCMap")) {
        // The base comes first, so this CMap's own definitions win; its failure leaves them.
        if (PDFObject* base = entry->Resolve(file))
            Load(*base, file, true);
    }
    if (!file.LoadStreamData(stream))
        return false;
    const std::string_view text(reinterpret_cast<const char*>(stream.GetData()),
                                stream.GetDataSize());
    // A text the engine wrote itself, read into an empty CMap, may have been parsed before.
    ParsedCMapCache& cache = ParsedCMapCache::Instance();
    // Reuse needs a result that follows from the text and the start values alone: no base, nothing
    // defined yet, and this stream as the only CMap being loaded.
    const bool cacheable = !isUseCMap && stream.GetObject("UseCMap") == nullptr && IsEmpty() &&
                           loadingNames_.empty() && loadingStreams_.size() == 1 &&
                           cache.IsEntered(text);
    // Captured after the dictionary entries are read and before parsing, which may change these
    // fields. The same text under other start values can end in another state.
    const ParsedCMapCache::Start start{name_, registry_, ordering_, supplement_, wMode_};
    if (cacheable) {
        // The outcome is kept along with the tables, so a text that failed to parse reports
        // failure again without being parsed again.
        if (const auto kept = cache.Find(text, start)) {
            AdoptParse(kept->cmap);
            stream.FreeData();
            return kept->accepted;
        }
    }
    MemoryInputBuffer buffer(stream.GetData(), stream.GetDataSize());
    // Cleared just before parsing, so that it speaks for this text and not for an earlier one.
    textUsedCMap_ = false;
    const bool parsed = Parse(buffer, file, isUseCMap);
    // A text that pulled in another CMap depends on more than itself.
    if (cacheable && !textUsedCMap_) {
        auto kept = std::make_shared<ParsedCMapCache::Parse>();
        kept->start = start;
        // The kept CMap shares the tables of this one instead of copying them; a later change here
        // goes through Edit and leaves the kept set as it is.
        kept->cmap.AdoptParse(*this);
        kept->accepted = parsed;
        cache.Keep(text, std::move(kept));
    }
    // The text is a view into this data, so the data may go only after the cache has been given
    // the text.
    stream.FreeData();
    return parsed;
}

const FontCMap::Tables& FontCMap::Read() const {
    // One empty set serves all CMaps without tables, so readers need no null check.
    static const Tables kNone;
    return tables_ != nullptr ? *tables_ : kNone;
}

FontCMap::Tables& FontCMap::Edit() {
    // Three cases: no tables yet, so new ones are made; tables shared with another CMap, so they
    // are copied; sole owner, so they are edited in place.
    if (tables_ == nullptr) {
        tables_ = std::make_shared<Tables>();
    } else if (tables_.use_count() > 1) {
        // The reverse index points into the tables it was built from.
        reverseIndex_.Reset();
        tables_ = std::make_shared<Tables>(*tables_);
    }
    return *tables_;
}

bool FontCMap::IsEmpty() const {
    const Tables& tables = Read();
    // The range count is included because AdoptParse overwrites it, which would lose codes already
    // charged to the limit.
    return !identity_ && tables.codespaceRanges.empty() && tables.cidMap.empty() &&
           tables.unicodeMap.empty() && rangeCodes_ == 0;
}

void FontCMap::AdoptParse(const FontCMap& parsed) {
    // The identity flag is not copied. LoadName sets it, and a text that gets there by using
    // another CMap is not kept in the cache.
    name_ = parsed.name_;
    registry_ = parsed.registry_;
    ordering_ = parsed.ordering_;
    supplement_ = parsed.supplement_;
    wMode_ = parsed.wMode_;
    reverseIndex_.Reset();
    tables_ = parsed.tables_;
    rangeCodes_ = parsed.rangeCodes_;
}

bool FontCMap::Parse(InputBuffer& input, PDFObjectResolver& file, bool isUseCMap) {
    Definitions definitions(*this);
    // Definitions made before the error stay in the tables, so a false result can still leave a
    // partly filled CMap.
    try {
        FontCMapParser parser(input, definitions, file, isUseCMap);
        return parser.Parse() == 0;
    } catch (const CToken_Exception&) {
        return false;
    }
}

void FontCMap::Clear() {
    identity_ = false;
    name_.clear();
    registry_.clear();
    ordering_.clear();
    supplement_ = 0;
    wMode_ = 0;
    reverseIndex_.Reset();
    // Drops only this CMap's hold on the tables; others that share them keep theirs.
    tables_.reset();
    rangeCodes_ = 0;
}

uint64_t FontCMap::AdmitRange(const std::string& low, const std::string& high) {
    if (low.empty() || high.size() < low.size())
        return 0;
    const uint64_t count = RangeCodeCount(low, high);
    // A refused range returns 0 and is not charged. An admitted one counts at least 1, so 0 is
    // never ambiguous. CID and bf ranges draw on the same total.
    if (count > kMaxRangeCodes || rangeCodes_ + count > kMaxRangeCodesTotal)
        return 0;
    rangeCodes_ += count;
    return count;
}

void FontCMap::AddCodespaceRange(const std::string& low, const std::string& high) {
    // The reverse index is built from the two code maps, not from these ranges, so it needs no
    // reset here.
    Edit().codespaceRanges.emplace(low, high);
}

void FontCMap::AddCidChar(const std::string& code, int32_t cid) {
    reverseIndex_.Reset();
    // A later definition replaces an earlier one, which is how a CMap overrides the base loaded
    // before it.
    Edit().cidMap.insert_or_assign(code, cid);
}

void FontCMap::AddCidRange(const std::string& low, const std::string& high, int32_t cid) {
    if (AdmitRange(low, high) == 0)
        return;
    reverseIndex_.Reset();
    std::string code = low;
    // Counted unsigned because the increment also runs after the last code, and stepping a signed
    // value past its maximum would be undefined. With cid 5, codes 0020 to 0022 get 5, 6 and 7.
    auto next = static_cast<uint32_t>(cid);
    // The walk gives codes in increasing order: each goes right after the one before.
    CidMap& cidMap = Edit().cidMap;
    auto hint = cidMap.lower_bound(code);
    do {
        hint = std::next(cidMap.insert_or_assign(hint, code, static_cast<int32_t>(next++)));
    } while (NextCode(code, low, high));
}

void FontCMap::AddBfChar(const std::string& code, std::u16string text) {
    reverseIndex_.Reset();
    Edit().unicodeMap.insert_or_assign(code, std::move(text));
}

void FontCMap::AddBfRange(const std::string& low, const std::string& high, std::u16string text) {
    if (AdmitRange(low, high) == 0)
        return;
    reverseIndex_.Reset();
    std::string code = low;
    UnicodeMap& unicodeMap = Edit().unicodeMap;
    auto hint = unicodeMap.lower_bound(code);
    for (;;) {
        hint = std::next(unicodeMap.insert_or_assign(hint, code, text));
        // Adds 1 to the text as one long number, last unit first: 0041 becomes 0042, and 0001 FFFF
        // becomes 0002 0000. If every unit wraps, the range ends early. An empty text counts as
        // wrapped, so only the first code gets an entry.
        bool wrapped = true;
        for (size_t i = text.size(); i-- > 0;) {
            if (++text[i] != 0) {
                wrapped = false;
                break;
            }
        }
        if (wrapped || !NextCode(code, low, high))
            return;
    }
}

void FontCMap::AddBfRangeArray(const std::string& low, const std::string& high,
                               const PDFObjectArray& array) {
    if (low.empty() || high.size() < low.size())
        return;
    const uint64_t count = RangeCodeCount(low, high);
    // Elements beyond the count are ignored. Passing this test also bounds the loop below by the
    // real length of the array.
    if (array.GetCount() < count)
        CORE_THROW(CToken_Exception, 27, "bfrange array shorter than its range");
    // All elements are checked before anything is written, so a throw leaves no part of the range
    // behind, and the casts further down can rely on the type.
    for (size_t k = 0; k < count; ++k) {
        if (!PDFObjectString::ClassOf(*array.Get(k)))
            CORE_THROW(CToken_Exception, 27, "bfrange array element is not a string");
    }
    if (AdmitRange(low, high) == 0)
        return;
    reverseIndex_.Reset();
    std::string code = low;
    UnicodeMap& unicodeMap = Edit().unicodeMap;
    auto hint = unicodeMap.lower_bound(code);
    size_t k = 0;
    do {
        const auto& text = static_cast<const PDFObjectString&>(*array.Get(k));
        hint = std::next(unicodeMap.insert_or_assign(hint, code, BytesToUnits(text.GetValue())));
    } while (++k < count && NextCode(code, low, high));
}

void FontCMap::ReadCIDSystemInfo(const PDFObject& object, PDFObjectResolver& file) {
    const auto* info = object.As<PDFObjectDictionary>(file);
    if (info == nullptr)
        return;
    // An entry that is absent or of the wrong type leaves the earlier value in place.
    if (const PDFObject* entry = info->GetObject("Registry")) {
        if (const auto* registry = entry->As<PDFObjectString>(file))
            registry_ = registry->GetValue();
    }
    if (const PDFObject* entry = info->GetObject("Ordering")) {
        if (const auto* ordering = entry->As<PDFObjectString>(file))
            ordering_ = ordering->GetValue();
    }
    if (const PDFObject* entry = info->GetObject("Supplement")) {
        if (const auto* supplement = entry->As<PDFObjectNumber>(file))
            supplement_ = ClampToInt32(supplement->GetInteger());
    }
}

std::vector<CMapCodeCid> FontCMap::Decode(std::string_view bytes) const {
    std::vector<CMapCodeCid> result;
    if (identity_) {
        result.reserve(bytes.size() / 2);
        // Two bytes per code, high byte first; an odd byte at the end is dropped, so 00 41 00
        // gives the single CID 65.
        for (size_t p = 0; p + 1 < bytes.size(); p += 2) {
            const auto cid = static_cast<int32_t>((static_cast<uint8_t>(bytes[p]) << 8) |
                                                  static_cast<uint8_t>(bytes[p + 1]));
            result.emplace_back(std::string(bytes.substr(p, 2)), cid);
        }
        return result;
    }
    const Tables& tables = Read();
    size_t p = 0;
    while (p < bytes.size()) {
        // Narrow the run of candidate ranges byte by byte to the first contiguous block of
        // ranges that accept the byte at that position.
        auto first = tables.codespaceRanges.begin();
        auto last = tables.codespaceRanges.end();
        size_t matched = 0;
        for (size_t i = 0; p + i < bytes.size(); ++i) {
            const auto byte = static_cast<uint8_t>(bytes[p + i]);
            auto start = first;
            // With ranges 00 to 80 and 8140 to 9FFC, byte 81 leaves only the second, 40 fits it,
            // and the next position ends the match at two bytes. If 20 followed 81, the match
            // would stop at one byte.
            while (start != last && !Accepts(*start, byte, i))
                ++start;
            if (start == last)
                break;
            auto end = std::next(start);
            while (end != last && Accepts(*end, byte, i))
                ++end;
            first = start;
            last = end;
            matched = i + 1;
        }
        // No range takes the byte, so it becomes a code of its own with CID 0. Stepping over it
        // keeps the loop moving.
        if (matched == 0) {
            result.emplace_back(std::string(1, bytes[p]), 0);
            ++p;
            continue;
        }
        std::string code(bytes.substr(p, matched));
        const auto found = tables.cidMap.find(code);
        const int32_t cid = found != tables.cidMap.end() ? found->second : 0;
        result.emplace_back(std::move(code), cid);
        p += matched;
    }
    return result;
}

std::string FontCMap::GetCodeForCid(int32_t cid) const {
    if (identity_)
        return TwoBytes(static_cast<uint32_t>(cid));
    const std::string* code = reverseIndex_.CodeForCid(Read().cidMap, cid);
    // An empty string means that no code leads to the CID.
    return code != nullptr ? *code : std::string();
}

std::u16string FontCMap::GetUnicode(std::string_view code) const {
    if (identity_) {
        if (code.empty())
            return {};
        const auto high = static_cast<uint8_t>(code[0]);
        // A single byte is taken as the high one, so code 41 gives U+4100.
        const auto low = code.size() > 1 ? static_cast<uint8_t>(code[1]) : 0;
        return std::u16string(1, static_cast<char16_t>((high << 8) | low));
    }
    const UnicodeMap& unicodeMap = Read().unicodeMap;
    const auto found = unicodeMap.find(code);
    return found != unicodeMap.end() ? found->second : std::u16string();
}

const std::u16string* FontCMap::FindUnicode(std::string_view code) const {
    // A null result means no entry, which GetUnicode cannot tell from an entry with empty text.
    // The pointer leads into the tables and must not be kept across a change to this CMap.
    if (identity_ || code.empty())
        return nullptr;
    const UnicodeMap& unicodeMap = Read().unicodeMap;
    if (const auto found = unicodeMap.find(code); found != unicodeMap.end())
        return &found->second;
    if (unicodeMap.empty() || code.size() >= 4)
        return nullptr;
    std::string padded(code);
    // Retries the code with one more zero byte in front each time, up to four bytes: 41, then
    // 0041, 000041 and 00000041. The exact code was tried first and wins.
    for (size_t zeros = 1; zeros + code.size() <= 4; ++zeros) {
        padded.insert(padded.begin(), '\0');
        if (const auto found = unicodeMap.find(padded); found != unicodeMap.end())
            return &found->second;
    }
    return nullptr;
}

std::string FontCMap::GetCodeForUnicode(char16_t unit) const {
    if (identity_)
        return TwoBytes(unit);
    const std::string* code = reverseIndex_.CodeForUnit(Read().unicodeMap, unit);
    return code != nullptr ? *code : std::string();
}

uint32_t FontCMap::GetNumberForUnicode(char16_t unit) const {
    // A unit without a code gives 0, the same as a code of zero bytes, and a code longer than four
    // bytes throws.
    return CodeToNumber(GetCodeForUnicode(unit));
}

char16_t FontCMap::GetUnicodeUnitForNumber(uint32_t number) const {
    // Numbers above 0xFFFF do not fit one unit and give 0 rather than being cut down.
    if (identity_)
        return number <= 0xFFFF ? static_cast<char16_t>(number) : char16_t{0};
    return reverseIndex_.UnitForNumber(Read().unicodeMap, number);
}

bool FontCMap::IsPredefinedCMapName(std::string_view name) {
    // The character set below allows dots, so ".." and a leading dot need their own test; path
    // separators fail the set.
    if (name.empty() || name.size() > kMaxCMapNameLength || name[0] == '.' ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '+' || c == '.';
    });
}

std::filesystem::path FontCMap::GetCMapDirectory() {
    {
        // The inner scope releases the lock before the platform is asked for the program's path.
        // The folder is returned as a copy made under the lock.
        CMapFolderSetting& setting = FolderSetting();
        std::lock_guard guard(setting.lock);
        if (!setting.folder.empty())
            return setting.folder;
    }
    const std::filesystem::path program = Platform::ProgramFile();
    return program.empty() ? std::filesystem::path() : program.parent_path() / kCMapFolderName;
}

void FontCMap::SetCMapDirectory(std::filesystem::path folder) {
    CMapFolderSetting& setting = FolderSetting();
    std::lock_guard guard(setting.lock);
    // Setting an empty path brings back the default folder beside the program.
    setting.folder = std::move(folder);
}

}  // namespace Core

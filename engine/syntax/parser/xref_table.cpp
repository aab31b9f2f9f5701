#include "engine/syntax/parser/xref_table.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

constexpr size_t kClassicEntryBytes = 18;  // the entry without its two end-of-line bytes
// Widths beyond this cannot hold a field of a valid entry; such a stream adds no entries.
constexpr int64_t kMaxFieldWidth = 8;

bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// The decimal value of the leading digits of bytes[0, length).
int64_t LeadingDecimal(const uint8_t* bytes, size_t length) {
    int64_t value = 0;
    for (size_t i = 0; i < length && IsDigit(bytes[i]); ++i) {
        value = value * 10 + (bytes[i] - '0');
    }
    return value;
}

// Trailer values come from trailer dictionaries and from the dictionaries of cross-reference
// streams; both answer GetObject(key).

// An integer value of a dictionary entry, when the entry is an integer.
template <class Source>
bool IntegerEntry(const Source& dictionary, std::string_view key, int64_t& value) {
    const PDFObject* object = dictionary.GetObject(key);
    if (object == nullptr || object->GetType() != EPOT_Int) {
        return false;
    }
    value = static_cast<const PDFObjectInt*>(object)->GetInteger();
    return true;
}

// The integers of an array entry; other elements count as 0.
template <class Source>
std::vector<int64_t> IntegerArrayEntry(const Source& dictionary, std::string_view key) {
    std::vector<int64_t> values;
    const PDFObject* object = dictionary.GetObject(key);
    if (object == nullptr || object->GetType() != EPOT_Array) {
        return values;
    }
    const auto* array = static_cast<const PDFObjectArray*>(object);
    values.reserve(array->GetCount());
    for (size_t i = 0; i < array->GetCount(); ++i) {
        const PDFObject* element = array->Get(i);
        values.push_back(element->GetType() == EPOT_Int
                             ? static_cast<const PDFObjectInt*>(element)->GetInteger()
                             : 0);
    }
    return values;
}

template <class Source>
void TakeCopyIfNone(std::unique_ptr<PDFObject>& target, const Source& dictionary,
                    std::string_view key) {
    if (target != nullptr) {
        return;
    }
    if (const PDFObject* value = dictionary.GetObject(key)) {
        target = value->Clone();
    }
}

std::unique_ptr<PDFObject> CopyOf(const PDFObject* value) {
    return value != nullptr ? value->Clone() : nullptr;
}

void WriteDecimal(OutputBuffer& out, uint64_t value, int width) {
    char text[24];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    const int digits = static_cast<int>(end - text);
    for (int i = digits; i < width; ++i) {
        out.PutChar('0');
    }
    out.Write(text, static_cast<size_t>(digits));
}

// Reads one big-endian field of `width` bytes from the decoded stream data.
uint64_t ReadField(const uint8_t*& cursor, int64_t width) {
    uint64_t value = 0;
    for (int64_t i = 0; i < width; ++i) {
        value = value << 8 | *cursor++;
    }
    return value;
}

}  // namespace

CPDF_Xref_Table::CPDF_Xref_Table() = default;
CPDF_Xref_Table::~CPDF_Xref_Table() = default;

void CPDF_Xref_Table::AddIfNew(uint64_t number, const XrefEntry& entry) {
    if (number > std::numeric_limits<uint32_t>::max()) {
        return;  // no reference can name it
    }
    const auto key = static_cast<uint32_t>(number);
    if (!entries_.Contains(key)) {
        entries_.Set(key, entry);
    }
}

void CPDF_Xref_Table::ReserveEntries(int64_t first, int64_t count) {
    if (first < 0 || count < 1 || first > std::numeric_limits<uint32_t>::max() - count + 1) {
        return;
    }
    entries_.Reserve(static_cast<uint32_t>(first), static_cast<uint32_t>(count));
}

void CPDF_Xref_Table::ReadSubsection(InputBuffer& buffer, int64_t first, int64_t count) {
    if (buffer.GetSize() <= 0 || count < 1) {
        return;
    }
    uint8_t line[kClassicEntryBytes];
    for (int64_t i = 0; i < count; ++i) {
        buffer.SkipEndOfLine();
        // A count larger than the data ends with the data instead of reading zeros.
        if (buffer.ReadBytes(line, sizeof line) < sizeof line) {
            return;
        }
        // Numbers past the largest one a file can hold name nothing, and neither do later ones.
        if (first > std::numeric_limits<int64_t>::max() - i) {
            return;
        }
        const int64_t number = first + i;
        if (line[17] != 'n' || number < 0) {
            continue;
        }
        XrefEntry entry;
        entry.offset = LeadingDecimal(line, 10);
        entry.generation = static_cast<uint16_t>(LeadingDecimal(line + 11, 5));
        entry.type = 1;
        AddIfNew(static_cast<uint64_t>(number), entry);
    }
}

template <class Source>
void CPDF_Xref_Table::ReadTrailerValues(const Source& dictionary, bool classic) {
    int64_t value = 0;
    if (IntegerEntry(dictionary, "Prev", value)) {
        prev_ = value;
    }
    TakeCopyIfNone(root_, dictionary, "Root");
    TakeCopyIfNone(encrypt_, dictionary, "Encrypt");
    TakeCopyIfNone(info_, dictionary, "Info");
    TakeCopyIfNone(id_, dictionary, "ID");
    if (classic && IntegerEntry(dictionary, "XRefStm", value)) {
        xrefStm_ = value;
    }
}

void CPDF_Xref_Table::ReadTrailer(const PDFObjectDictionary& trailer) {
    int64_t value = 0;
    if (size_ == 0 && IntegerEntry(trailer, "Size", value)) {
        size_ = static_cast<int32_t>(value);
    }
    ReadTrailerValues(trailer, true);
}

void CPDF_Xref_Table::ReadXrefStream(PDFObject* object, PDFObjectResolver& file) {
    if (object == nullptr || object->GetType() != EPOT_Stream) {
        return;
    }
    auto& stream = static_cast<PDFObjectStream&>(*object);
    index_.clear();
    w_.clear();
    prev_ = 0;

    const PDFObjectStream& values = stream;
    int64_t streamSize = 0;
    IntegerEntry(values, "Size", streamSize);
    ReadTrailerValues(values, false);
    index_ = IntegerArrayEntry(values, "Index");
    w_ = IntegerArrayEntry(values, "W");
    if (size_ == 0) {
        size_ = static_cast<int32_t>(streamSize);
    }
    if (index_.empty()) {
        index_ = {0, streamSize};
    }

    if (!file.LoadStreamData(stream)) {
        return;
    }
    int64_t widths[3] = {0, 0, 0};
    for (size_t i = 0; i < 3 && i < w_.size(); ++i) {
        widths[i] = w_[i];
    }
    int64_t entryBytes = 0;
    for (int64_t width : widths) {
        if (width < 0 || width > kMaxFieldWidth) {
            return;
        }
        entryBytes += width;
    }
    if (entryBytes == 0) {
        return;  // entries of no bytes say nothing, however many Index claims
    }
    const uint8_t* cursor = stream.GetData();
    const uint8_t* end = cursor + stream.GetDataSize();
    for (size_t pair = 0; pair + 1 < index_.size(); pair += 2) {
        const int64_t start = index_[pair];
        const int64_t count = index_[pair + 1];
        for (int64_t i = 0; i < count; ++i) {
            if (end - cursor < entryBytes) {
                return;
            }
            const uint64_t type = widths[0] == 0 ? 1 : ReadField(cursor, widths[0]);
            const uint64_t field2 = ReadField(cursor, widths[1]);
            const uint64_t field3 = ReadField(cursor, widths[2]);
            if (type == 0 || start < 0) {
                continue;
            }
            XrefEntry entry;
            entry.offset = static_cast<int64_t>(field2 & 0x7FFFFFFFFFFFFFFFull);
            entry.generation = static_cast<uint16_t>(field3);
            entry.type = static_cast<int32_t>(type);
            AddIfNew(static_cast<uint64_t>(start) + static_cast<uint64_t>(i), entry);
        }
    }
}

bool CPDF_Xref_Table::GetEntry(uint32_t number, XrefEntry& entry) const {
    const XrefEntry* found = entries_.Find(number);
    if (found == nullptr) {
        return false;
    }
    entry = *found;
    return true;
}

void CPDF_Xref_Table::SetEntry(uint32_t number, const XrefEntry& entry) {
    entries_.Set(number, entry);
}

size_t CPDF_Xref_Table::CountInUse() const {
    size_t count = 0;
    entries_.ForEach([&count](uint32_t, const XrefEntry& entry) {
        if (entry.type != 0) {
            ++count;
        }
    });
    return count;
}

PDFObject* CPDF_Xref_Table::SetRoot(const PDFObject& root) {
    root_ = root.Clone();
    return root_.get();
}

void CPDF_Xref_Table::SetEncrypt(const PDFObject* value) {
    encrypt_ = CopyOf(value);
}

void CPDF_Xref_Table::SetInfo(const PDFObject* value) {
    info_ = CopyOf(value);
}

void CPDF_Xref_Table::SetID(const PDFObject* value) {
    id_ = CopyOf(value);
}

namespace {

constexpr uint64_t kLargestOffset = 9999999999ull;
// A whole file's table lists every number below its last one; beyond this many free entries
// (and more than a few per object, as a damaged file's one huge number makes them) the table
// keeps to runs of consecutive entries instead of growing by megabytes.
constexpr uint64_t kMostFreeEntries = 1u << 16;
constexpr uint64_t kFreeEntriesPerObject = 4;
// A number not written is free; the next save that uses it takes the next generation.
constexpr uint16_t kFreedGeneration = 1;

// One 20-byte entry: ten digits, a space, five digits, a space, the letter, CR LF.
void WriteEntryLine(OutputBuffer& out, uint64_t offset, uint16_t generation, bool inUse) {
    if (offset > kLargestOffset) {
        CORE_THROW(CFile_Exception, 8, "Offset does not fit the cross-reference table");
    }
    WriteDecimal(out, offset, 10);
    out.PutChar(' ');
    WriteDecimal(out, generation, 5);
    out.PutChar(' ');
    out.PutChar(inUse ? 'n' : 'f');
    out.WriteString("\r\n");
}

void WriteInUseEntry(OutputBuffer& out, const XrefEntry& entry) {
    if (entry.offset < 0) {
        CORE_THROW(CFile_Exception, 8, "Offset does not fit the cross-reference table");
    }
    WriteEntryLine(out, static_cast<uint64_t>(entry.offset), entry.generation, entry.type != 0);
}

}  // namespace

void CPDF_Xref_Table::Write(OutputBuffer& out) {
    out.WriteString("xref\r\n0 1\r\n0000000000 65535 f\r\n");

    // Collect the runs first: each needs its length in its header line.
    std::vector<std::pair<uint32_t, const XrefEntry*>> ordered;
    ordered.reserve(entries_.Size());
    entries_.ForEach([&ordered](uint32_t number, const XrefEntry& entry) {
        // Number 0 is the free-list head written above; a second subsection for it would make
        // the table invalid.
        if (number != 0) {
            ordered.emplace_back(number, &entry);
        }
    });
    size_t runStart = 0;
    while (runStart < ordered.size()) {
        size_t runEnd = runStart + 1;
        while (runEnd < ordered.size() && ordered[runEnd].first == ordered[runEnd - 1].first + 1) {
            ++runEnd;
        }
        WriteDecimal(out, ordered[runStart].first, 0);
        out.PutChar(' ');
        WriteDecimal(out, runEnd - runStart, 0);
        out.WriteString("\r\n");
        for (size_t i = runStart; i < runEnd; ++i) {
            WriteInUseEntry(out, *ordered[i].second);
        }
        runStart = runEnd;
    }
    WriteTrailer(out);
}

void CPDF_Xref_Table::WriteWholeFile(OutputBuffer& out) {
    // A file written whole has one subsection from 0: readers that look up a number the
    // table leaves out take the file for damaged and rebuild its table by scanning.
    std::vector<uint32_t> inUse;
    inUse.reserve(entries_.Size());
    entries_.ForEach([&inUse](uint32_t number, const XrefEntry& entry) {
        if (number != 0 && entry.type != 0) {
            inUse.push_back(number);
        }
    });
    const uint64_t last = inUse.empty() ? 0 : inUse.back();
    const uint64_t freeCount = last - inUse.size();
    if (freeCount > kMostFreeEntries && freeCount > kFreeEntriesPerObject * inUse.size()) {
        Write(out);
        return;
    }
    // The free list: the head names the first free number, each free number the next, the
    // last one 0.
    std::vector<uint32_t> free;
    free.reserve(freeCount);
    uint32_t expected = 1;
    for (uint32_t number : inUse) {
        for (; expected < number; ++expected) {
            free.push_back(expected);
        }
        expected = number + 1;
    }
    out.WriteString("xref\r\n0 ");
    WriteDecimal(out, last + 1, 0);
    out.WriteString("\r\n");
    WriteEntryLine(out, free.empty() ? 0 : free.front(), 65535, false);
    size_t nextFree = 0;
    for (uint64_t number = 1; number <= last; ++number) {
        if (nextFree < free.size() && free[nextFree] == number) {
            ++nextFree;
            WriteEntryLine(out, nextFree < free.size() ? free[nextFree] : 0, kFreedGeneration,
                           false);
        } else {
            WriteInUseEntry(out, *entries_.Find(static_cast<uint32_t>(number)));
        }
    }
    WriteTrailer(out);
}

void CPDF_Xref_Table::WriteTrailer(OutputBuffer& out) {
    PDFObjectDictionary trailer;
    trailer.SetObject("Size", std::make_unique<PDFObjectInt>(size_));
    if (root_ != nullptr) {
        trailer.SetObject("Root", *root_);
    }
    if (prev_ != 0) {
        trailer.SetObject("Prev", std::make_unique<PDFObjectInt>(prev_));
    }
    if (encrypt_ != nullptr) {
        trailer.SetObject("Encrypt", *encrypt_);
    }
    if (info_ != nullptr) {
        trailer.SetObject("Info", *info_);
    }
    if (id_ != nullptr) {
        trailer.SetObject("ID", *id_);
    }
    out.WriteString("trailer\n");
    trailer.Save(out);
}

}  // namespace Core

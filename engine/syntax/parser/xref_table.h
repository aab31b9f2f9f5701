#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/syntax/parser/object_number_map.h"

namespace Core {

class InputBuffer;
class OutputBuffer;
class PDFObject;
class PDFObjectDictionary;
class PDFObjectResolver;

// Where one object of a file is.
struct XrefEntry {
    // Type 1: byte offset of the object, relative to the file's header. Type 2: the number of
    // the object stream that holds the object.
    int64_t offset = 0;
    // Type 1: the generation. Type 2: the object's index in its object stream.
    uint16_t generation = 0;
    // 1 in use at offset, 2 in an object stream; other values read from streams are kept and
    // resolve to nothing.
    int32_t type = 0;

    bool operator==(const XrefEntry&) const = default;
};

// What the cross-reference sections and trailers of a file say: one entry per object number
// and the trailer values. The reader fills it section by section, newest first, so an entry
// or value is only taken while the table has none yet; the writer builds a fresh table while
// it writes and then writes it out as a classic table with its trailer.
class CPDF_Xref_Table {
public:
    CPDF_Xref_Table();
    virtual ~CPDF_Xref_Table();
    CPDF_Xref_Table(const CPDF_Xref_Table&) = delete;
    CPDF_Xref_Table& operator=(const CPDF_Xref_Table&) = delete;

    // Reads `count` classic 20-byte entries for the numbers first, first + 1, ...; the buffer
    // stands after the subsection header. Stops early when the data ends.
    void ReadSubsection(InputBuffer& buffer, int64_t first, int64_t count);
    // Makes room for the entries `first` to `first + count - 1` of a subsection; `count` must
    // already be bounded by the bytes that can hold them.
    void ReserveEntries(int64_t first, int64_t count);
    // Takes the trailer values of a classic section.
    void ReadTrailer(const PDFObjectDictionary& trailer);
    // Takes the trailer values and entries of a cross-reference stream; the file decodes its
    // data. Anything but a stream adds nothing and changes nothing.
    void ReadXrefStream(PDFObject* object, PDFObjectResolver& file);

    // A copy of the entry; false when the number has none.
    bool GetEntry(uint32_t number, XrefEntry& entry) const;
    // The entry itself, or null; valid until the table changes.
    const XrefEntry* FindEntry(uint32_t number) const { return entries_.Find(number); }
    bool Contains(uint32_t number) const { return entries_.Contains(number); }
    // Sets or replaces the entry (the writer's use; the reader never replaces one).
    void SetEntry(uint32_t number, const XrefEntry& entry);
    // Entries of a type other than 0.
    size_t CountInUse() const;
    // Number of entries of any type.
    size_t CountEntries() const { return entries_.Size(); }
    // The largest number with an entry; 0 when there is none.
    uint32_t GetMaxNumber() const { return entries_.MaxNumber().value_or(0); }
    // Calls f(number, entry) in ascending order of number.
    template <class F>
    void ForEachEntry(F&& f) const {
        entries_.ForEach(f);
    }

    // The Root value as stored (a reference stays a reference); null when none.
    PDFObject* GetRoot() const { return root_.get(); }
    // Drops the old Root, keeps a copy of the object and returns the copy.
    PDFObject* SetRoot(const PDFObject& root);

    int32_t GetSize() const { return size_; }
    void SetSize(int32_t size) { size_ = size; }
    int64_t GetPrev() const { return prev_; }
    void SetPrev(int64_t prev) { prev_ = prev; }
    int64_t GetXRefStm() const { return xrefStm_; }
    void SetXRefStm(int64_t offset) { xrefStm_ = offset; }
    // The values as stored, null when none. The setters keep a copy; null drops the value.
    PDFObject* GetEncrypt() const { return encrypt_.get(); }
    void SetEncrypt(const PDFObject* value);
    PDFObject* GetInfo() const { return info_.get(); }
    void SetInfo(const PDFObject* value);
    PDFObject* GetID() const { return id_.get(); }
    void SetID(const PDFObject* value);
    void SetID(std::unique_ptr<PDFObject> value) { id_ = std::move(value); }
    // The Index and W arrays of the cross-reference stream read last.
    const std::vector<int64_t>& GetIndex() const { return index_; }
    const std::vector<int64_t>& GetW() const { return w_; }

    // The classic table of an update section ("xref", the free-list head, runs of consecutive
    // entries) and then the trailer.
    void Write(OutputBuffer& out);
    // The classic table of a file written whole: one subsection from 0 to the largest number,
    // the numbers without an entry free and linked into the free list; then the trailer.
    void WriteWholeFile(OutputBuffer& out);
    // "trailer\n" and the trailer dictionary: Size, Root, Prev (when not 0), Encrypt, Info and ID
    // (when present).
    void WriteTrailer(OutputBuffer& out);

private:
    // Adds the entry unless the number has one already (newer sections are read first).
    void AddIfNew(uint64_t number, const XrefEntry& entry);
    // Prev, Root, Encrypt, Info, ID and (classic sections only) XRefStm.
    template <class Source>
    void ReadTrailerValues(const Source& dictionary, bool classic);

    int32_t size_ = 0;
    int64_t prev_ = 0;
    int64_t xrefStm_ = 0;
    std::unique_ptr<PDFObject> root_;
    std::unique_ptr<PDFObject> encrypt_;
    std::unique_ptr<PDFObject> info_;
    std::unique_ptr<PDFObject> id_;
    std::vector<int64_t> index_;
    std::vector<int64_t> w_;
    ObjectNumberMap<XrefEntry> entries_;
};

}  // namespace Core

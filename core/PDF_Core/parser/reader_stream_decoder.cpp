/*
 * Decodes stream data for the reader in two ways that share CFlate_Filter. The in-memory way picks
 * a filter name or array, finds the decode parameters that belong to it, and runs ApplyFilter once
 * per filter, each working on the data the one before it installed. The other way reads a stored
 * byte range of the PDF through FileRangeInputBuffer, block by block, and writes the inflated
 * bytes to a new file without changing the stream object. In the first way the data state moves to
 * Decoded only after the whole chain has succeeded.
 */
#include "parser/reader_stream_decoder.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/file.h"
#include "base/input_buffer.h"
#include "base/output_buffer.h"

#include "codecs/flate_filter.h"
#include "codecs/malloc_buffer.h"
#include "objects/pdf_objects.h"

namespace Core {

namespace {

// An integer parameter of a decode-parameter dictionary; a missing or non-numeric entry keeps
// the default.
int32_t IntegerParameter(const PDFObjectDictionary* parameters, std::string_view key,
                         int32_t fallback, PDFObjectResolver& file) {
    if (parameters == nullptr) {
        return fallback;
    }
    const PDFObject* value = parameters->GetObject(key);
    if (value == nullptr) {
        return fallback;
    }
    const PDFObjectNumber* number = value->AsNumber(file);
    return number != nullptr ? static_cast<int32_t>(number->GetInteger()) : fallback;
}

// Replaces the stream's data with the decoded block.
void InstallData(PDFObjectStream& stream, MallocBuffer& decoded) {
    // The state noted here is put back after SetData, so a filter in mid-chain does not alter it;
    // DecodeReaderStreamData advances it at the end. The size is read before Release gives the
    // block up.
    const StreamDataState state = stream.GetDataState();
    const auto size = static_cast<uint32_t>(decoded.Size());
    stream.SetData(decoded.Release(), size);
    stream.SetDataState(state);
}

bool ApplyFilter(PDFObjectStream& stream, std::string_view name,
                 const PDFObjectDictionary* parameters, PDFObjectResolver& file) {
    if (name == "Crypt") {
        return true;  // decryption happened before the data reached this state
    }
    // Fl is the abbreviated name of FlateDecode. Another name fails before the data is touched.
    if (name != "FlateDecode" && name != "Fl") {
        return false;
    }
    PredictorParams predictor;
    // Without a parameter dictionary this gives 1, 1, 8 and 1; predictor 1 means that no
    // prediction was used.
    predictor.predictor = IntegerParameter(parameters, "Predictor", 1, file);
    predictor.colors = IntegerParameter(parameters, "Colors", 1, file);
    predictor.bitsPerComponent = IntegerParameter(parameters, "BitsPerComponent", 8, file);
    predictor.columns = IntegerParameter(parameters, "Columns", 1, file);
    CFlate_Filter flate(predictor);
    MallocBuffer decoded;
    // The output goes to a separate block because the input span points into the stream's own
    // data, which must stay in place until decoding ends.
    const bool ok = flate.DecodeMemory(
        std::span<const uint8_t>(stream.GetData(), stream.GetDataSize()), decoded);
    // The inflater's output replaces the data in every case.
    InstallData(stream, decoded);
    return ok;
}

const PDFObjectDictionary* DictionaryElement(const PDFObjectArray* array, size_t index,
                                             PDFObjectResolver& file) {
    if (array == nullptr || index >= array->GetCount()) {
        return nullptr;
    }
    return array->Get(index)->AsDictionary(file);
}

// The stored bytes of one stream: a window of the file, read block by block.
class FileRangeInputBuffer : public InputBuffer {
public:
    FileRangeInputBuffer(File& file, int64_t start, int64_t length)
        : InputBuffer(kDefaultCapacity),
          file_(file),
          start_(start),
          end_(start + length),
          storage_(std::make_unique_for_overwrite<uint8_t[]>(kDefaultCapacity)) {
        block_ = storage_.get();
        blockStart_ = start;
        FileRangeInputBuffer::LoadNext();
    }

    int64_t GetPosition() const override { return blockStart_ + position_; }
    void Restore() override {
        blockStart_ = depth_ == 0 ? start_ : marks_[depth_--];
        position_ = 0;
        size_ = 0;
        LoadNext();
    }
    bool LoadNext() override {
        // The next block starts at the read position, not at the end of the old block, so unread
        // bytes are read again. With a range of 1000 to 1500 and a position of 1500, nothing is
        // wanted and the result is false, which ends the data.
        blockStart_ = std::clamp(GetPosition(), start_, end_);
        position_ = 0;
        size_ = 0;
        const int64_t want = std::min<int64_t>(capacity_, end_ - blockStart_);
        int64_t got = 0;
        if (want > 0 && file_.ReadAt(storage_.get(), want, blockStart_, got)) {
            size_ = got;
        }
        return size_ > 0;
    }
    bool LoadPrevious() override { return false; }

private:
    File& file_;
    int64_t start_;
    int64_t end_;
    int64_t blockStart_ = 0;
    std::unique_ptr<uint8_t[]> storage_;
};

}  // namespace

bool InflateReaderStreamToFile(const PDFObjectStream& stream, File& pdf, int64_t length,
                               const std::filesystem::path& path) {
    const PDFObjectName* name = stream.GetFilterName();
    const PDFObjectArray* list = stream.GetFilterArray();
    // Only a direct name, or an array of one direct name, passes; the type is tested before the
    // cast. The target file is created only after this test.
    const bool onlyFlate =
        (name != nullptr && name->GetValue() == "FlateDecode") ||
        (list != nullptr && list->GetCount() == 1 && list->Get(0)->GetType() == EPOT_Name &&
         static_cast<const PDFObjectName*>(list->Get(0))->GetValue() == "FlateDecode");
    if (!onlyFlate || length < 0) {
        return false;
    }
    File target;
    if (!target.Create(path)) {
        return false;
    }
    bool ok = false;
    {
        // This scope ends the buffers before target is closed, since the output buffer writes
        // through a pointer to it.
        FileRangeInputBuffer input(pdf, static_cast<int64_t>(stream.GetDataOffset()), length);
        CFile_Output_Buffer output(&target, 1024);
        CFlate_Filter flate;
        ok = flate.DecodeToBuffer(&input, &output);
    }
    target.Close();
    return ok;
}

bool DecodeReaderStreamData(PDFObjectStream& stream, PDFObjectResolver& file) {
    const PDFObjectName* name = stream.GetFilterName();
    const PDFObjectArray* list = stream.GetFilterArray();
    if (const PDFObjectReference* reference = stream.GetFilterReference()) {
        const PDFObject* resolved = reference->Resolve(file);
        if (resolved != nullptr && resolved->GetType() == EPOT_Name) {
            name = static_cast<const PDFObjectName*>(resolved);
        } else if (resolved != nullptr && resolved->GetType() == EPOT_Array) {
            list = static_cast<const PDFObjectArray*>(resolved);
        }
    }
    bool ok = true;
    // With neither a name nor an array there is nothing to run: ok stays true and the data counts
    // as decoded as it is.
    if (name != nullptr) {
        const PDFObjectDictionary* parameters = stream.GetDecodeParmsDictionary();
        if (parameters == nullptr) {
            parameters = DictionaryElement(stream.GetDecodeParmsArray(), 0, file);
        }
        ok = ApplyFilter(stream, name->GetValue(), parameters, file);
    } else if (list != nullptr) {
        // For the filters Crypt and FlateDecode, step 0 leaves the data alone and step 1 inflates
        // it with element 1 of the parameter array.
        for (size_t i = 0; ok && i < list->GetCount(); ++i) {
            const PDFObjectName* element = list->Get(i)->AsName(file);
            if (element == nullptr) {
                return false;
            }
            ok = ApplyFilter(stream, element->GetValue(),
                             DictionaryElement(stream.GetDecodeParmsArray(), i, file), file);
        }
    }
    if (ok) {
        stream.SetDataState(StreamDataState::Decoded);
    }
    return ok;
}

}  // namespace Core

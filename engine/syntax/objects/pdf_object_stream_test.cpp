// Streams: construction, the reader's dictionary constructor, data states and Save.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/test_resolver.h"

namespace Core {
namespace {

using Testing::TestResolver;

// The stream releases its block with std::free, so the block has to come from malloc; memory from
// new[] would not match. The extra byte keeps the request above zero for an empty view, where
// malloc(0) may return null, and is left unset, so the block is no C string.
uint8_t* MallocCopy(std::string_view bytes) {
    auto* block = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// uncompress needs a buffer whose size is fixed beforehand. The 16 spare bytes let output slightly
// longer than expected come back as a string that fails the comparison, and give zlib a real
// buffer when expected is 0.
std::string Inflate(std::string_view compressed, size_t expected) {
    std::string out(expected + 16, '\0');
    // Goes in as the capacity and comes back as the number of bytes written, which the resize
    // below relies on.
    uLongf size = out.size();
    int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(compressed.data()), compressed.size());
    EXPECT_EQ(rc, Z_OK);
    out.resize(size);
    return out;
}

// The stream's bytes after "stream\r\n" and before "\r\nendstream", checked for framing.
std::string DataOf(const std::string& saved) {
    // The opening marker is searched from the front, and its ">>" ties it to the end of the stream
    // dictionary. The closing one is compared at the very end instead, because compressed data may
    // happen to contain the same bytes.
    const std::string open = ">>stream\r\n", close = "\r\nendstream";
    size_t start = saved.find(open);
    EXPECT_NE(start, std::string::npos) << saved;
    EXPECT_EQ(saved.substr(saved.size() - close.size()), close);
    start += open.size();
    return saved.substr(start, saved.size() - close.size() - start);
}

// Returns everything the buffer holds, including what was written before the object. Save also
// releases the stream's data, so a test that needs the bytes again has to set them anew.
std::string Saved(PDFObject& object, CMemory_Output_Buffer& out) {
    object.Save(out);
    return out.GetString();
}

TEST(Stream, ConstructorsSetLengthStateAndFilter) {
    PDFObjectStream empty;
    // No data and a known length go together here: the length is known to be 0.
    EXPECT_EQ(empty.GetDataState(), StreamDataState::NotLoaded);
    EXPECT_TRUE(empty.IsLengthKnown());
    EXPECT_EQ(empty.GetData(), nullptr);

    PDFObjectStream fromBytes(std::string_view("abc"));
    EXPECT_EQ(fromBytes.GetDataState(), StreamDataState::Stored);
    EXPECT_EQ(fromBytes.GetLength(), 3);
    EXPECT_EQ(fromBytes.GetDataSize(), 3u);
    EXPECT_EQ(std::memcmp(fromBytes.GetData(), "abc", 3), 0);
    EXPECT_EQ(fromBytes.GetFilterName(), nullptr);

    // 10 and -1 lie just outside the named range and take the Flate fallback, while 0 gives no
    // name at all. The casts are well defined because the enum has a fixed underlying type.
    const struct {
        StreamFilterKind kind;
        const char* name;
    } kinds[] = {{SFK_None, nullptr},
                 {SFK_ASCIIHexDecode, "ASCIIHexDecode"},
                 {SFK_DCTDecode, "DCTDecode"},
                 {SFK_JPXDecode, "JPXDecode"},
                 {static_cast<StreamFilterKind>(10), "FlateDecode"},
                 {static_cast<StreamFilterKind>(-1), "FlateDecode"}};
    for (const auto& k : kinds) {
        // Each pass needs a fresh block, since the stream takes it over and frees it at the end of
        // the pass.
        PDFObjectStream encoded(MallocCopy("xy"), 2, k.kind);
        EXPECT_EQ(encoded.GetLength(), 2);
        EXPECT_EQ(encoded.GetDataState(), StreamDataState::Stored);
        if (k.name == nullptr) {
            EXPECT_EQ(encoded.GetFilterName(), nullptr);
            EXPECT_EQ(encoded.GetFilterKind(), SFK_None);
        } else {
            ASSERT_NE(encoded.GetFilterName(), nullptr);
            EXPECT_EQ(encoded.GetFilterName()->GetValue(), k.name);
            // The kind is worked out from the stored name, not remembered from the constructor.
            // For 10 the name is "FlateDecode", so the kind read back is 4, which leads to the
            // same name again.
            EXPECT_EQ(StreamFilterName(encoded.GetFilterKind()), std::string(k.name));
        }
    }

    // A missing block holds no bytes, whatever size came with it.
    PDFObjectStream missing(nullptr, 50, SFK_FlateDecode);
    EXPECT_EQ(missing.GetDataSize(), 0u);
    missing.SetData(nullptr, 9);
    EXPECT_EQ(missing.GetDataSize(), 0u);
    uint8_t* block = MallocCopy("abc");
    missing.SetData(block, 3);
    // SetData normally frees the held block before taking the new one. With the same pointer that
    // would leave the stream holding freed memory, so the block must survive while its size goes
    // from 3 to 2.
    missing.SetData(block, 2);
    EXPECT_EQ(missing.GetData(), block) << "handing back the held block keeps it";
    EXPECT_EQ(missing.GetDataSize(), 2u);

    PDFObjectStream external(std::u16string(u"/data/attachment.bin"));
    EXPECT_EQ(external.GetSourcePath(), u"/data/attachment.bin");
    EXPECT_EQ(external.GetFilterKind(), SFK_FlateDecode);
    // Stored does not imply bytes in memory: for a source path the data is produced on demand, so
    // the size is still 0.
    EXPECT_EQ(external.GetDataState(), StreamDataState::Stored);
    EXPECT_EQ(external.GetDataSize(), 0u);
}

TEST(Stream, FilterKindOnlyFromAKnownName) {
    PDFObjectStream stream;
    PDFObjectArray list;
    list.Add(PDFObjectName("FlateDecode"));
    stream.SetFilterArray(&list);
    EXPECT_EQ(stream.GetFilterKind(), SFK_None) << "an array is not a name";
    PDFObjectName unknown("Fl");
    // Setters store a clone, so these local names need not outlive the stream.
    stream.SetFilterName(&unknown);
    EXPECT_EQ(stream.GetFilterKind(), SFK_None);
    PDFObjectName lzw("LZWDecode");
    stream.SetFilterName(&lzw);
    EXPECT_EQ(stream.GetFilterKind(), SFK_LZWDecode);
}

// Four of the five entries describe the data; Subtype is the one that should remain among the
// others. Tests add to or replace these entries before building their stream.
std::unique_ptr<PDFObjectDictionary> StreamDictionary() {
    auto d = std::make_unique<PDFObjectDictionary>();
    d->SetObject("Length", PDFObjectInt(12));
    d->SetObject("Filter", PDFObjectName("FlateDecode"));
    PDFObjectDictionary parms;
    parms.SetObject("Predictor", PDFObjectInt(12));
    d->SetObject("DecodeParms", parms);
    d->SetObject("DL", PDFObjectInt(99));
    d->SetObject("Subtype", PDFObjectName("XML"));
    return d;
}

TEST(StreamParsing, SplitsTheDictionary) {
    auto dictionary = StreamDictionary();
    PDFObjectStream stream(*dictionary);
    EXPECT_TRUE(stream.IsLengthKnown());
    EXPECT_EQ(stream.GetLength(), 12);
    EXPECT_EQ(stream.GetFilterKind(), SFK_FlateDecode);
    ASSERT_NE(stream.GetDecodeParmsDictionary(), nullptr);
    EXPECT_EQ(stream.GetDL(), 99);
    // The dictionary announces 12 bytes but brings none, so a known length says nothing about
    // loaded data.
    EXPECT_EQ(stream.GetDataState(), StreamDataState::NotLoaded);
    EXPECT_TRUE(stream.IsReleasable());
    ASSERT_EQ(stream.GetEntries().size(), 1u) << "only the other entries stay in the dictionary";
    EXPECT_NE(stream.GetObject("Subtype"), nullptr);
    EXPECT_EQ(stream.GetObject("Length"), nullptr);

    // An indirect length leaves the length unknown until the reader sets it.
    PDFObjectDictionary indirect;
    // Length and Filter may be direct or indirect, and each form has its own field. F is accepted
    // as a reference, while a literal string there is rejected, as the table of wrong entries
    // shows.
    indirect.SetObject("Length", PDFObjectReference(7, 0));
    indirect.SetObject("Filter", PDFObjectReference(8, 0));
    indirect.SetObject("F", PDFObjectReference(9, 0));
    PDFObjectStream pending(indirect);
    EXPECT_FALSE(pending.IsLengthKnown());
    ASSERT_NE(pending.GetLengthReference(), nullptr);
    EXPECT_EQ(pending.GetLengthReference()->GetObjectNumber(), 7u);
    ASSERT_NE(pending.GetFilterReference(), nullptr);
    ASSERT_NE(pending.GetFileSpecification(), nullptr);
    pending.SetLength(40);
    EXPECT_TRUE(pending.IsLengthKnown());
    EXPECT_EQ(pending.GetLength(), 40);

    // Low 32 bits of integer entries.
    PDFObjectDictionary wide;
    // The value is 4294967301, or 0x100000005, so cutting it to 32 bits leaves 5.
    wide.SetObject("Length", PDFObjectInt((int64_t{1} << 32) + 5));
    EXPECT_EQ(PDFObjectStream(wide).GetLength(), 5);
}

TEST(StreamParsing, DecodeParmsWinsOverDP) {
    PDFObjectDictionary first, second, third;
    first.SetObject("A", PDFObjectInt(1));
    second.SetObject("B", PDFObjectInt(2));
    PDFObjectDictionary d;
    // In byte order 'P' comes before 'e', so DP is met first and the later DecodeParms has to
    // replace it. The keys A and B inside tell which dictionary survived.
    d.SetObject("DP", first);  // sorts before DecodeParms
    d.SetObject("DecodeParms", second);
    PDFObjectStream stream(d);
    ASSERT_NE(stream.GetDecodeParmsDictionary(), nullptr);
    EXPECT_NE(stream.GetDecodeParmsDictionary()->GetObject("B"), nullptr);

    // DP of another kind is kept beside the dictionary.
    PDFObjectDictionary mixed;
    // Reading an entry does not drop its other forms, unlike SetObject, so an array from DP and a
    // dictionary from DecodeParms end up in separate fields.
    mixed.SetObject("DP", PDFObjectArray());
    mixed.SetObject("DecodeParms", first);
    PDFObjectStream both(mixed);
    EXPECT_NE(both.GetDecodeParmsArray(), nullptr);
    EXPECT_NE(both.GetDecodeParmsDictionary(), nullptr);
    EXPECT_EQ(both.GetEntries().size(), 0u);
}

// One key with a value of a kind it does not accept. The value is a factory because test
// parameters must be copyable, which a unique_ptr is not.
struct WrongEntry {
    const char* key;
    std::function<std::unique_ptr<PDFObject>()> value;
    const char* message;
};

class StreamParsingFailure : public ::testing::TestWithParam<WrongEntry> {};

TEST_P(StreamParsingFailure, ThrowsCode18) {
    const WrongEntry& c = GetParam();
    PDFObjectDictionary d;
    d.SetObject("Length", PDFObjectInt(1));
    // For the "Length" row this replaces the valid Length set just before; the other rows keep it,
    // so that their own key is what fails.
    d.SetObject(c.key, c.value());
    try {
        PDFObjectStream stream(d);
        // FAIL records the failure and returns from the test, so the handler below does not hide
        // it.
        FAIL() << c.key << ": no exception";
    } catch (const CObjects_Exception& e) {
        EXPECT_EQ(e.GetCode(), 18);
        std::string report = e.what();
        // rfind with position 0 can match at the start alone, which makes it a prefix test. The
        // newline fixes the end of the message, so a longer text would not pass.
        EXPECT_EQ(report.rfind(std::string("Message: ") + c.message + "\n", 0), 0u) << report;
        EXPECT_NE(report.find("In function: Core::PDFObjectStream::PDFObjectStream\n"),
                  std::string::npos)
            << report;
    }
}

// Messages are matched exactly, including the leading space in the Length one. DP reports under
// the name DecodeParms, because both keys feed the same fields.
const WrongEntry kWrongEntries[] = {
    {"Length", [] { return std::make_unique<PDFObjectReal>(3.0f); },
     " Wrong stream format. Type Length"},
    {"Filter", [] { return std::make_unique<PDFObjectLiteral>("Fl"); },
     "Wrong stream format. Type Filter"},
    {"DecodeParms", [] { return std::make_unique<PDFObjectName>("X"); },
     "Wrong stream format. Type DecodeParms"},
    {"DP", [] { return std::make_unique<PDFObjectReference>(1, 0); },
     "Wrong stream format. Type DecodeParms"},
    {"F", [] { return std::make_unique<PDFObjectLiteral>("file.bin"); },
     "Wrong stream format. Type F"},
    {"FFilter", [] { return std::make_unique<PDFObjectReference>(1, 0); },
     "Wrong stream format. Type FFilter"},
    {"FDecodeParms", [] { return std::make_unique<PDFObjectInt>(1); },
     "Wrong stream format. Type FDecodeParms"},
    {"DL", [] { return std::make_unique<PDFObjectName>("N"); }, "Wrong stream format. Type DL"},
};
// Cases are numbered by row, 0 to 7, so a failing number points to its place in the table;
// inserting a row shifts those after it.
INSTANTIATE_TEST_SUITE_P(Entries, StreamParsingFailure, ::testing::ValuesIn(kWrongEntries));

TEST(StreamData, FreeKeepAndDecode) {
    TestResolver file;
    PDFObjectStream stream(std::string_view("raw"));
    stream.FreeData();
    EXPECT_EQ(stream.GetData(), nullptr);
    EXPECT_EQ(stream.GetDataSize(), 0u);
    EXPECT_EQ(stream.GetDataState(), StreamDataState::NotLoaded);

    file.SetStreamLoad(true, "decoded bytes");
    EXPECT_EQ(stream.GetDecodedData(file), "decoded bytes");
    EXPECT_EQ(stream.GetData(), nullptr) << "released after the copy";
    EXPECT_EQ(stream.GetDataState(), StreamDataState::NotLoaded);
    EXPECT_EQ(stream.GetDecodedData(file), "decoded bytes");
    EXPECT_EQ(file.streamLoads(), 2) << "a second call reads the file again";

    // From here the loaded block outlives the call, so its state and size can be observed.
    stream.SetReleasable(false);
    EXPECT_FALSE(stream.IsReleasable());
    EXPECT_EQ(stream.GetDecodedData(file), "decoded bytes");
    EXPECT_EQ(stream.GetDataState(), StreamDataState::Decoded) << "kept data stays";
    stream.FreeData();
    // "decoded bytes" has 13 characters: FreeData left the kept block alone. The flag must be
    // lifted before the next call can free it.
    EXPECT_EQ(stream.GetDataSize(), 13u);
    stream.SetReleasable(true);
    stream.FreeData();
    EXPECT_EQ(stream.GetDataSize(), 0u);

    file.SetStreamLoad(false);
    try {
        stream.GetDecodedData(file);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Load Stream failed.");
    }
}

TEST(StreamData, IsEmpty) {
    TestResolver file;
    file.Put(3, std::make_unique<PDFObjectInt>(0));
    file.Put(4, std::make_unique<PDFObjectInt>(10));
    file.Put(5, std::make_unique<PDFObjectName>("x"));
    EXPECT_TRUE(PDFObjectStream().IsEmpty(file));
    EXPECT_FALSE(PDFObjectStream(std::string_view("a")).IsEmpty(file));
    // Each stream has a direct length of 0, so the answer depends on the reference alone: 3
    // resolves to 0, 4 to 10, 5 to a name, and nothing was put under 6.
    for (auto [number, empty] : {std::pair{3u, true}, {4u, false}, {5u, true}, {6u, true}}) {
        PDFObjectStream stream;
        PDFObjectReference length(number, 0);
        stream.SetLengthReference(&length);
        EXPECT_EQ(stream.IsEmpty(file), empty) << number;
    }
}

TEST(StreamSave, StoredDataWithItsEntries) {
    auto dictionary = StreamDictionary();
    dictionary->SetObject("F", PDFObjectReference(9, 0));
    dictionary->SetObject("FFilter", PDFObjectName("LZWDecode"));
    dictionary->SetObject("FDecodeParms", PDFObjectArray());
    PDFObjectStream stream(*dictionary);
    // Ten bytes against the 12 in the dictionary: the written Length must follow the data held,
    // not the entry that was read.
    stream.SetData(MallocCopy("0123456789"), 10);
    // Decrypted data is still encoded, so Save writes the bytes unchanged and keeps Filter and
    // DecodeParms, which still describe them.
    stream.SetDataState(StreamDataState::Decrypted);

    CMemory_Output_Buffer out(1024);
    // Text ahead of the object shows that the data offset counts from the start of the output, not
    // of the stream.
    out.WriteString("5 0 obj\r\n");
    EXPECT_EQ(Saved(stream, out),
              "5 0 obj\r\n<</Length 10/Filter /FlateDecode/DecodeParms <</Predictor 12>>/F 9 0 R"
              "/FFilter /LZWDecode/FDecodeParms []/DL 99/Subtype/XML>>stream\r\n0123456789"
              "\r\nendstream");
    EXPECT_EQ(stream.GetLength(), 10);
    // 9 bytes for "5 0 obj\r\n", then 133 from "<<" through the line break after "stream"; the
    // data starts right behind.
    EXPECT_EQ(stream.GetDataOffset(), 9u + 133u);
    EXPECT_EQ(out.GetString().substr(stream.GetDataOffset(), 10), "0123456789");
    EXPECT_EQ(stream.GetData(), nullptr);
    EXPECT_EQ(stream.GetDataState(), StreamDataState::NotLoaded);
}

TEST(StreamSave, FilterAsArrayOrReference) {
    PDFObjectStream byReference(std::string_view("x"));
    PDFObjectReference filter(12, 0);
    // Save has no resolver to look objects up with, so the reference is written as it stands.
    byReference.SetFilterReference(&filter);
    PDFObjectArray parms;
    parms.Add(PDFObjectNull());
    byReference.SetDecodeParmsArray(&parms);
    CMemory_Output_Buffer out(1024);
    EXPECT_EQ(Saved(byReference, out),
              "<</Length 1/Filter 12 0 R/DecodeParms [null]>>stream\r\nx\r\nendstream");

    // Stored data of size 0 is written as nothing between the two line breaks, in contrast to
    // empty decoded data, which still passes through Flate.
    PDFObjectStream byArray(std::string_view(""));
    PDFObjectArray filters;
    filters.Add(PDFObjectName("ASCII85Decode"));
    filters.Add(PDFObjectName("FlateDecode"));
    byArray.SetFilterArray(&filters);
    CMemory_Output_Buffer out2(1024);
    EXPECT_EQ(Saved(byArray, out2),
              "<</Length 0/Filter [/ASCII85Decode /FlateDecode]>>stream\r\n\r\nendstream");
}

TEST(StreamSave, DecodedDataIsCompressed) {
    std::string content;
    // Highly repetitive lines, so that Flate clearly shrinks them; the size comparison below
    // depends on it.
    for (int i = 0; i < 400; ++i) {
        content += "BT /F1 12 Tf 72 " + std::to_string(i) + " Td (line) Tj ET\n";
    }
    PDFObjectDictionary dictionary;
    PDFObjectArray filters;
    filters.Add(PDFObjectName("ASCII85Decode"));
    filters.Add(PDFObjectName("FlateDecode"));
    // The filter array, DecodeParms, DL and the indirect Length describe an encoding that Save
    // replaces, so none of them may reach the output. Type has nothing to do with the data and
    // stays.
    dictionary.SetObject("Filter", filters);
    dictionary.SetObject("DecodeParms", PDFObjectDictionary());
    dictionary.SetObject("DL", PDFObjectInt(5));
    dictionary.SetObject("Length", PDFObjectReference(3, 0));
    dictionary.SetObject("Type", PDFObjectName("X"));
    PDFObjectStream stream(dictionary);
    stream.SetData(MallocCopy(content), static_cast<uint32_t>(content.size()));
    stream.SetDataState(StreamDataState::Decoded);
    stream.SetReleasable(false);

    CMemory_Output_Buffer out(1024);
    std::string saved = Saved(stream, out);
    std::string data = DataOf(saved);
    ASSERT_LT(data.size(), content.size());
    // The expected Length is taken from the bytes found in the output, so it must be the
    // compressed size, written directly in place of the reference.
    EXPECT_EQ(saved.substr(0, saved.find(">>stream")),
              "<</Length " + std::to_string(data.size()) + "/Filter/FlateDecode/Type/X");
    EXPECT_EQ(Inflate(data, content.size()), content);
    EXPECT_EQ(stream.GetLength(), static_cast<int32_t>(data.size()));
    // Released whatever the kept flag, and left describing what was written.
    EXPECT_EQ(stream.GetDataSize(), 0u);
    EXPECT_EQ(stream.GetDataState(), StreamDataState::NotLoaded);
    EXPECT_TRUE(stream.IsReleasable());
    EXPECT_EQ(stream.GetFilterKind(), SFK_FlateDecode);
    EXPECT_EQ(stream.GetFilterArray(), nullptr);
    EXPECT_EQ(stream.GetDecodeParmsDictionary(), nullptr);
    EXPECT_EQ(stream.GetDL(), 0);
}

TEST(StreamSave, EmptyDecodedDataIsAValidFlateStream) {
    PDFObjectStream stream;
    // The state, not the size, decides whether Save compresses, so a stream without a block still
    // goes through Flate.
    stream.SetDataState(StreamDataState::Decoded);
    CMemory_Output_Buffer out(1024);
    std::string saved = Saved(stream, out);
    std::string data = DataOf(saved);
    // A zlib stream of no input still has a header and a checksum. Zero bytes under
    // /Filter/FlateDecode would not inflate with Z_OK.
    EXPECT_FALSE(data.empty());
    EXPECT_EQ(saved.substr(0, saved.find(">>")),
              "<</Length " + std::to_string(data.size()) + "/Filter/FlateDecode");
    EXPECT_EQ(Inflate(data, 0), "");
}

TEST(StreamSave, SetObjectKeepsEveryKeyUnique) {
    PDFObjectStream stream(std::string_view("abc"));
    stream.SetObject("Filter", PDFObjectName("ASCIIHexDecode"));
    // Accepted but without effect on the output: Save writes 3, the size of the data held.
    stream.SetObject("Length", PDFObjectInt(77));
    stream.SetObject("DecodeParms", PDFObjectDictionary());
    stream.SetObject("Width", PDFObjectInt(2));
    EXPECT_EQ(stream.GetFilterKind(), SFK_ASCIIHexDecode);
    // GetObject looks among the other entries alone, so a Filter found here would mean the key is
    // written twice.
    EXPECT_EQ(stream.GetObject("Filter"), nullptr);
    // The rejected value leaves the earlier filter in place, as the saved text shows.
    EXPECT_THROW(stream.SetObject("Filter", PDFObjectInt(1)), CObjects_Exception);
    CMemory_Output_Buffer out(1024);
    EXPECT_EQ(Saved(stream, out),
              "<</Length 3/Filter /ASCIIHexDecode/DecodeParms <<>>/Width 2>>stream\r\nabc"
              "\r\nendstream");
}

TEST(StreamClone, CopiesEntriesAndHeldData) {
    auto dictionary = StreamDictionary();
    // Replaces the direct length, so the clone has to carry over both the reference and the
    // unknown state.
    dictionary->SetObject("Length", PDFObjectReference(4, 0));
    PDFObjectStream stream(*dictionary);
    stream.SetDataOffset(1234);
    stream.SetObjectNumber(17, 2);
    stream.SetData(MallocCopy("payload"), 7);
    stream.SetDataState(StreamDataState::Decrypted);
    stream.SetReleasable(false);

    auto clone = stream.Clone();
    auto& copy = static_cast<PDFObjectStream&>(*clone);
    EXPECT_EQ(copy.GetDataOffset(), 1234u);
    EXPECT_EQ(copy.GetObjectNumber(), 17u);
    EXPECT_EQ(copy.GetGeneration(), 2u);
    EXPECT_EQ(copy.GetDL(), 99);
    EXPECT_FALSE(copy.IsReleasable());
    EXPECT_FALSE(copy.IsLengthKnown());
    ASSERT_NE(copy.GetLengthReference(), nullptr);
    ASSERT_NE(copy.GetDecodeParmsDictionary(), nullptr);
    // Different addresses prove deep copies: changing or destroying one stream must not touch the
    // other's entries. The data block below is held to the same, since each stream frees its own.
    EXPECT_NE(copy.GetDecodeParmsDictionary(), stream.GetDecodeParmsDictionary());
    EXPECT_EQ(copy.GetDataState(), StreamDataState::Decrypted);
    ASSERT_EQ(copy.GetDataSize(), 7u);
    EXPECT_NE(copy.GetData(), stream.GetData());
    EXPECT_EQ(std::memcmp(copy.GetData(), "payload", 7), 0);
    // Holds because the clone took over offset 1234; with differing offsets the comparison would
    // throw instead of answering false.
    EXPECT_TRUE(copy.IsEqual(&stream)) << "same data offset";

    // The kept flag set earlier would turn FreeData into a no-op, and the clone below would again
    // carry data.
    stream.SetReleasable(true);
    stream.FreeData();
    auto bare = stream.Clone();
    EXPECT_EQ(static_cast<PDFObjectStream&>(*bare).GetDataState(), StreamDataState::NotLoaded);
    EXPECT_EQ(static_cast<PDFObjectStream&>(*bare).GetData(), nullptr);
}

}  // namespace
}  // namespace Core

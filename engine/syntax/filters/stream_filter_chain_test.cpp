/*
 * Runs the filter chain over small streams and checks what a call answers, which bytes it leaves
 * and whether the data state moved. The helpers build encoded input, partly with the engine's own
 * encoders, and wrap it in a stream already marked as decrypted. TestStreamFile plays the PDF
 * file: it holds the numbered objects that references resolve to and counts the decrypting loads.
 * Tests with several variants keep them in a table and use a fresh file for each row where the
 * file could matter. The last test reads from and writes to real files in a scratch folder.
 */
#include "engine/syntax/filters/stream_filter_chain.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/runtime/file.h"
#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/dct_codec.h"
#include "engine/render/images/jbig2_test_data.h"
#include "engine/render/images/jpx_codec.h"
#include "engine/syntax/codecs/ascii85.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/codecs/malloc_buffer.h"
#include "engine/syntax/filters/test_stream_file.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using Testing::TestStreamFile;

// The span borrows the string's memory, so a temporary string may be passed only where the span is
// used up within the same expression.
std::span<const uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string Flate(std::string_view plain) {
    MallocBuffer out;
    EXPECT_TRUE(FlateCompress(Bytes(plain), out));
    return out.ToString();
}

std::string Ascii85(std::string_view plain) {
    MallocBuffer out;
    EXPECT_TRUE(EncodeASCII85(Bytes(plain), out));
    return out.ToString();
}

// Rows of 5 bytes, each behind a PNG "Up" tag: what /Predictor 12 /Columns 5 undoes.
const std::string kPlainRows = "ABCDEFGHIJKLMNO";
// Row 0 has nothing above it, so its five letters stay as they are. In rows 1 and 2 each byte is
// the distance to the letter five places back, for example 'F' - 'A' = 5. With one tag per row
// this makes 18 bytes out of 15.
std::string PngUpRows() {
    std::string out;
    for (size_t row = 0; row * 5 < kPlainRows.size(); ++row) {
        out += '\x02';
        for (size_t i = 0; i < 5; ++i) {
            const char above = row == 0 ? 0 : kPlainRows[(row - 1) * 5 + i];
            out += static_cast<char>(kPlainRows[row * 5 + i] - above);
        }
    }
    return out;
}

// Colors and BitsPerComponent are left out on purpose of the defaults 1 and 8: 5 columns of 1 x 8
// bits give the 5-byte rows of PngUpRows.
std::unique_ptr<PDFObjectDictionary> PredictorParms() {
    auto d = std::make_unique<PDFObjectDictionary>();
    d->SetObject("Predictor", PDFObjectInt(12));
    d->SetObject("Columns", PDFObjectInt(5));
    return d;
}

std::unique_ptr<PDFObjectArray> Names(std::initializer_list<const char*> names) {
    auto a = std::make_unique<PDFObjectArray>();
    for (const char* n : names) {
        a->Add(PDFObjectName(n));
    }
    return a;
}

// A stream in data state 2 with the given data and dictionary entries.
std::unique_ptr<PDFObjectStream> Stream(
    std::string_view data,
    std::initializer_list<std::pair<const char*, const PDFObject*>> entries) {
    auto s = std::make_unique<PDFObjectStream>(data);
    for (const auto& [key, value] : entries) {
        s->SetObject(key, *value);
    }
    // Set by hand because no file loaded this data. The tests for failures rely on finding exactly
    // this state again.
    s->SetDataState(StreamDataState::Decrypted);
    return s;
}

// Missing data and empty data both read as "", so a test that must tell them apart looks at
// GetData itself.
std::string Data(const PDFObjectStream& s) {
    return s.GetData() == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(s.GetData()), s.GetDataSize());
}

TEST(StreamFilterChain, FilterNamesAndAbbreviations) {
    const std::string plain = "BT /F1 12 Tf (Hello) Tj ET";
    MallocBuffer lzw;  // LZW of "-----A---B" from the LZW decoder's own tests
    const std::string lzwData("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01", 9);
    struct Case {
        const char* filter;
        std::string data;
        bool ok;
        std::string decoded;
    };
    // `flatedecode` and `AHX` differ from known names only in case, match no branch and leave the
    // data alone. `Crypt` leaves it alone too but succeeds, so only the state tells it from `Foo`.
    // The first ASCIIHexDecode row mixes letter case and has spaces between digits.
    const Case cases[] = {
        {"FlateDecode", Flate(plain), true, plain},
        {"Fl", Flate(plain), true, plain},
        {"flatedecode", Flate(plain), false, Flate(plain)},
        {"ASCIIHexDecode", "48 65 6c6C6f>", true, "Hello"},
        {"AHx", "48656c6c6f>", true, "Hello"},
        {"ASCII85Decode", Ascii85(plain), true, plain},
        {"A85", Ascii85(plain), true, plain},
        {"LZWDecode", lzwData, true, "-----A---B"},
        {"LZW", lzwData, true, "-----A---B"},
        {"RunLengthDecode", std::string("\x02xyz\xFE!\x80", 7), true, "xyz!!!"},
        {"RL", std::string("\x02xyz\xFE!\x80", 7), true, "xyz!!!"},
        {"Crypt", "left alone", true, "left alone"},
        {"Foo", "left alone", false, "left alone"},
        {"AHX", "48>", false, "48>"},
    };
    for (const Case& c : cases) {
        TestStreamFile file;
        const PDFObjectName name(c.filter);
        auto s = Stream(c.data, {{"Filter", &name}});
        EXPECT_EQ(DecodeStreamData(*s, file), c.ok) << c.filter;
        EXPECT_EQ(Data(*s), c.decoded) << c.filter;
        // The state is compared in both directions: it must advance on success and must not on
        // failure.
        EXPECT_EQ(s->GetDataState(), c.ok ? StreamDataState::Decoded : StreamDataState::Decrypted)
            << c.filter;
    }
}

// Two different routes: without /Filter no path is taken at all, while an empty array enters
// DecodeFilterList, whose loop never runs.
TEST(StreamFilterChain, NoFilterAndEmptyListSucceedUnchanged) {
    TestStreamFile file;
    auto plain = Stream("raw bytes", {});
    EXPECT_TRUE(DecodeStreamData(*plain, file));
    EXPECT_EQ(Data(*plain), "raw bytes");
    EXPECT_EQ(plain->GetDataState(), StreamDataState::Decoded);

    const auto empty = Names({});
    auto listed = Stream("raw bytes", {{"Filter", empty.get()}});
    EXPECT_TRUE(DecodeStreamData(*listed, file));
    EXPECT_EQ(Data(*listed), "raw bytes");
    EXPECT_EQ(listed->GetDataState(), StreamDataState::Decoded);
}

TEST(StreamFilterChain, FilterListWithParameterList) {
    TestStreamFile file;
    // Filters are listed in decoding order, so the data below is built the other way round:
    // predictor rows first, then Flate, then ASCII85 outermost.
    const auto filters = Names({"ASCII85Decode", "FlateDecode"});
    PDFObjectArray parms;
    // Holds the place of ASCII85Decode. Without it the dictionary would sit at index 0 and
    // FlateDecode, at index 1, would run without a predictor.
    parms.Add(PDFObjectNull());
    parms.Add(std::unique_ptr<PDFObject>(PredictorParms()));
    auto s =
        Stream(Ascii85(Flate(PngUpRows())), {{"Filter", filters.get()}, {"DecodeParms", &parms}});
    ASSERT_TRUE(DecodeStreamData(*s, file));
    EXPECT_EQ(Data(*s), kPlainRows);
}

// Inflating succeeds in all rows of the table; the parameters only decide whether the predictor is
// undone. An expected value of PngUpRows() (18 bytes, tags included) means they were not applied,
// kPlainRows (15 bytes) that they were.
TEST(StreamFilterChain, WhichParametersApply) {
    const auto flateList = Names({"FlateDecode"});
    const PDFObjectName flate("FlateDecode");
    const auto single = PredictorParms();
    PDFObjectArray inList;
    inList.Add(*single);
    struct Case {
        const char* name;
        const PDFObject* filter;
        const PDFObject* parms;
        std::string expected;
    };
    const Case cases[] = {
        // A list of filters ignores a single parameter dictionary.
        {"list with a dictionary", flateList.get(), single.get(), PngUpRows()},
        {"list with a list", flateList.get(), &inList, kPlainRows},
        {"name with a dictionary", &flate, single.get(), kPlainRows},
        // A single filter takes the first element of a parameter list.
        {"name with a list", &flate, &inList, kPlainRows},
        {"name without parameters", &flate, nullptr, PngUpRows()},
    };
    for (const Case& c : cases) {
        TestStreamFile file;
        auto s = c.parms
                     ? Stream(Flate(PngUpRows()), {{"Filter", c.filter}, {"DecodeParms", c.parms}})
                     : Stream(Flate(PngUpRows()), {{"Filter", c.filter}});
        ASSERT_TRUE(DecodeStreamData(*s, file)) << c.name;
        EXPECT_EQ(Data(*s), c.expected) << c.name;
    }
}

TEST(StreamFilterChain, ParametersAreResolvedAndTyped) {
    TestStreamFile file;
    file.Put(7, std::make_unique<PDFObjectInt>(12));
    PDFObjectDictionary parms;
    // One value comes through a reference to object 7, the other as a real number: 5.0 has to
    // count as 5 columns.
    parms.SetObject("Predictor", PDFObjectReference(7, 0));
    parms.SetObject("Columns", PDFObjectReal(5.0f));
    const PDFObjectName flate("FlateDecode");
    auto s = Stream(Flate(PngUpRows()), {{"Filter", &flate}, {"DecodeParms", &parms}});
    ASSERT_TRUE(DecodeStreamData(*s, file));
    EXPECT_EQ(Data(*s), kPlainRows);

    // A parameter of the wrong kind keeps its default (Columns 1 here, so the rows of 5
    // bytes with their tags no longer line up and decoding gives other bytes).
    PDFObjectDictionary wrong;
    wrong.SetObject("Predictor", PDFObjectInt(12));
    // The text looks like a number but the object is a name, and only the object's type decides.
    wrong.SetObject("Columns", PDFObjectName("5"));
    auto t = Stream(Flate(PngUpRows()), {{"Filter", &flate}, {"DecodeParms", &wrong}});
    // The answer is ignored: whether misaligned rows count as an error is not the point here, only
    // that the name was not taken for 5.
    DecodeStreamData(*t, file);
    EXPECT_NE(Data(*t), kPlainRows);
}

TEST(StreamFilterChain, FilterEntryGivenByReference) {
    TestStreamFile file;
    file.Put(3, std::make_unique<PDFObjectName>("ASCIIHexDecode"));
    // The second pass works on the first one's output: "3431>" becomes "41", which becomes "A".
    // That middle text has no '>', so the end of the data has to end it as well.
    file.Put(4, Names({"ASCIIHexDecode", "ASCIIHexDecode"}));
    file.Put(5, std::make_unique<PDFObjectInt>(42));

    const PDFObjectReference toName(3, 0);
    auto a = Stream("41>", {{"Filter", &toName}});
    EXPECT_TRUE(DecodeStreamData(*a, file));
    EXPECT_EQ(Data(*a), "A");

    const PDFObjectReference toList(4, 0);
    auto b = Stream("3431>", {{"Filter", &toList}});
    EXPECT_TRUE(DecodeStreamData(*b, file));
    EXPECT_EQ(Data(*b), "A");

    // Neither a name nor an array: no filter.
    const PDFObjectReference toNumber(5, 0);
    // The number sets neither a filter name nor a filter array, so the call succeeds and "41>"
    // stays encoded.
    auto c = Stream("41>", {{"Filter", &toNumber}});
    EXPECT_TRUE(DecodeStreamData(*c, file));
    EXPECT_EQ(Data(*c), "41>");
}

// The first filter has already run when the number is met, yet the state must still say decrypted.
TEST(StreamFilterChain, NonNameInListFails) {
    TestStreamFile file;
    PDFObjectArray filters;
    filters.Add(PDFObjectName("ASCIIHexDecode"));
    filters.Add(PDFObjectInt(1));
    auto s = Stream("41>", {{"Filter", &filters}});
    EXPECT_FALSE(DecodeStreamData(*s, file));
    EXPECT_EQ(s->GetDataState(), StreamDataState::Decrypted);
}

TEST(StreamFilterChain, WhatAFailingFilterLeaves) {
    std::string jpeg = "\xFF\xD8 not really a JPEG";
    // Five ASCII85 characters stand for four bytes, so the first 10 characters kept below give the
    // 8 bytes "Hello, w". The 'x' put after them lies beyond 'u', the last digit of the alphabet,
    // and stops the decoder.
    const std::string goodA85 = Ascii85("Hello, world");
    struct Case {
        std::initializer_list<const char*> filters;
        std::string data;
        std::string left;
    };
    // "41 4>" has three digits, and the unpaired one costs the whole result, the good 'A'
    // included. The image rows expect their input back, while JBIG2 data is gone after a failure.
    const Case cases[] = {
        {{"ASCIIHexDecode"}, "41 4>", ""},
        {{"RunLengthDecode"}, std::string("\x80", 1), ""},
        // The bytes decoded before the error stay.
        {{"ASCII85Decode"}, goodA85.substr(0, 10) + "x~>", "Hello, w"},
        {{"DCTDecode"}, jpeg, jpeg},
        {{"JPXDecode"}, "\xFF\x4F\xFF\x51 broken", "\xFF\x4F\xFF\x51 broken"},
        {{"JBIG2Decode"}, "no segments here", ""},
        // A list stops at the failing filter with what that filter left.
        {{"ASCIIHexDecode", "DCTDecode"}, "4142>", "AB"},
    };
    for (const Case& c : cases) {
        TestStreamFile file;
        const auto filters = Names(c.filters);
        auto s = Stream(c.data, {{"Filter", filters.get()}});
        // The label names just the first filter, so the two rows starting with ASCIIHexDecode look
        // alike in a failure message.
        EXPECT_FALSE(DecodeStreamData(*s, file)) << *c.filters.begin();
        EXPECT_EQ(Data(*s), c.left) << *c.filters.begin();
        EXPECT_EQ(s->GetDataState(), StreamDataState::Decrypted);
    }
}

TEST(StreamFilterChain, ImageCodecsReportWhatTheyDecoded) {
    // 8 x 4 pixels of 3 components make 96 bytes. JPEG is lossy, so the size and the reported
    // shape are compared below, not the samples.
    std::string pixels(8 * 4 * 3, '\x80');
    MallocBuffer jpeg;
    ASSERT_TRUE(EncodeJPEGPixels(Bytes(pixels), 8, 4, 3, 4, jpeg));
    TestStreamFile file;
    const PDFObjectName dct("DCT");
    auto s = Stream(jpeg.View(), {{"Filter", &dct}});
    ImageCodecInfo info;
    ASSERT_TRUE(DecodeStreamData(*s, file, nullptr, &info));
    EXPECT_EQ(s->GetDataSize(), pixels.size());
    EXPECT_EQ(info.componentCount, 3);
    EXPECT_EQ(info.width, 8);

    // Other filters leave the report empty.
    const PDFObjectName hex("AHx");
    auto t = Stream("41>", {{"Filter", &hex}});
    // Reuses the `info` that held 3 components a moment ago, so a 0 proves that the call clears
    // the report before any filter runs.
    ASSERT_TRUE(DecodeStreamData(*t, file, nullptr, &info));
    EXPECT_EQ(info.componentCount, 0);
}

TEST(StreamFilterChain, OnlyJpeg2000ReportsItsColourSpace) {
    const std::string grey(6 * 4, '\x40');
    MallocBuffer jp2;
    ASSERT_TRUE(EncodeJPEG2000Pixels(Bytes(grey), 6, 4, 1, Jpeg2000OptionsFor(-1, 0),
                                     grey.size() + 448, jp2));
    MallocBuffer jpeg;
    ASSERT_TRUE(EncodeJPEGPixels(Bytes(grey), 6, 4, 1, 4, jpeg));
    TestStreamFile file;
    // A space that none of the decodes here report, so a pointer left alone can be told from one
    // that was set. It is put back before each call.
    const auto marker = std::make_shared<ColorSpaceCieLab>();

    const PDFObjectName jpx("JPXDecode");
    auto s = Stream(jp2.View(), {{"Filter", &jpx}});
    std::shared_ptr<ColorSpace> space = marker;
    ASSERT_TRUE(DecodeStreamData(*s, file, &space));
    // Compares pointers: the reported space has to be the shared grey object itself, not an equal
    // one.
    EXPECT_EQ(space, ColorSpaceDeviceGray::GetShared());

    // The same data under DCTDecode is decoded too, but reports no colour space.
    const PDFObjectName dct("DCTDecode");
    // The codec goes by the data rather than the filter name, so JPEG 2000 decodes here as well;
    // only the colour space is withheld.
    auto t = Stream(jp2.View(), {{"Filter", &dct}});
    space = marker;
    ASSERT_TRUE(DecodeStreamData(*t, file, &space));
    EXPECT_EQ(t->GetDataSize(), grey.size());
    EXPECT_EQ(space, marker);

    // JPEG data under JPXDecode decodes; a JPEG reports grey.
    auto u = Stream(jpeg.View(), {{"Filter", &jpx}});
    space = marker;
    ASSERT_TRUE(DecodeStreamData(*u, file, &space));
    EXPECT_EQ(space, ColorSpaceDeviceGray::GetShared());

    // A failure leaves the pointer alone.
    auto v = Stream("\xFF\x4F\xFF\x51", {{"Filter", &jpx}});
    space = marker;
    EXPECT_FALSE(DecodeStreamData(*v, file, &space));
    EXPECT_EQ(space, marker);
}

TEST(StreamFilterChain, CcittTakesRowsFromTheImageHeight) {
    TestStreamFile file;
    const PDFObjectName ccitt("CCITTFaxDecode");
    PDFObjectDictionary parms;
    parms.SetObject("K", PDFObjectInt(-1));
    parms.SetObject("Columns", PDFObjectInt(8));
    // The parameters carry no /Rows, so this entry of the stream's own dictionary supplies the 2
    // rows. At 8 columns a row takes one byte, hence the 2 bytes expected.
    const PDFObjectInt height(2);
    auto s = Stream(Testing::TinyMmrRows(),
                    {{"Filter", &ccitt}, {"DecodeParms", &parms}, {"Height", &height}});
    ASSERT_TRUE(DecodeStreamData(*s, file));
    // Black pixels are 0 unless BlackIs1.
    EXPECT_EQ(Data(*s), std::string("\xC7\xC7", 2));

    // Only the polarity changes, so each byte becomes its complement: 0xC7 is 11000111 and 0x38 is
    // 00111000, with the same three pixels black.
    parms.SetObject("BlackIs1", PDFObjectBool(true));
    auto t = Stream(Testing::TinyMmrRows(),
                    {{"Filter", &ccitt}, {"DecodeParms", &parms}, {"Height", &height}});
    ASSERT_TRUE(DecodeStreamData(*t, file));
    EXPECT_EQ(Data(*t), std::string("\x38\x38", 2));

    // A failing decode leaves no data.
    parms.SetObject("Columns", PDFObjectInt(-8));
    auto u = Stream(Testing::TinyMmrRows(),
                    {{"Filter", &ccitt}, {"DecodeParms", &parms}, {"Height", &height}});
    EXPECT_FALSE(DecodeStreamData(*u, file));
    // Asked directly, because Data would also give "" for a buffer of length 0.
    EXPECT_EQ(u->GetData(), nullptr);
    EXPECT_EQ(u->GetDataSize(), 0u);
}

TEST(StreamFilterChain, Jbig2GlobalsComeFirst) {
    TestStreamFile file;
    // The page information in the globals, the region in the page's own stream.
    auto globals = Stream(Testing::Jbig2PageInformation(0, 8, 2), {});
    // Kept because ownership moves into the file on the next line; it stays usable as long as
    // `file` holds the object.
    PDFObjectStream* globalsStream = globals.get();
    file.Put(9, std::move(globals));

    const PDFObjectName jbig2("JBIG2Decode");
    PDFObjectDictionary parms;
    parms.SetObject("JBIG2Globals", PDFObjectReference(9, 0));
    const std::string region = Testing::Jbig2MmrRegion(1, 8, 2, Testing::TinyMmrRows());
    auto s = Stream(region, {{"Filter", &jbig2}, {"DecodeParms", &parms}});
    ImageCodecInfo info;
    ASSERT_TRUE(DecodeStreamData(*s, file, nullptr, &info));
    EXPECT_EQ(Data(*s), std::string("\xC7\xC7", 2));
    // A black-and-white image: one component of one bit, so 8 x 2 pixels fill the two bytes
    // compared above.
    EXPECT_EQ(info.componentCount, 1);
    EXPECT_EQ(info.bitsPerComponent, 1);
    // The globals' data is released afterwards.
    EXPECT_EQ(globalsStream->GetData(), nullptr);
    EXPECT_EQ(globalsStream->GetDataState(), StreamDataState::NotLoaded);
    // The base for the check further down, where the count must still be 1 because a direct
    // dictionary never reaches the file's loader.
    EXPECT_EQ(file.decryptLoads(), 1);

    // A direct dictionary as /JBIG2Globals is ignored: the region alone has no page.
    PDFObjectDictionary direct;
    direct.SetObject("JBIG2Globals", PDFObjectDictionary());
    auto t = Stream(region, {{"Filter", &jbig2}, {"DecodeParms", &direct}});
    EXPECT_FALSE(DecodeStreamData(*t, file));
    EXPECT_EQ(file.decryptLoads(), 1);

    // A reference to something else than a stream throws the file's exception.
    file.Put(10, std::make_unique<PDFObjectInt>(1));
    PDFObjectDictionary bad;
    bad.SetObject("JBIG2Globals", PDFObjectReference(10, 0));
    auto u = Stream(region, {{"Filter", &jbig2}, {"DecodeParms", &bad}});
    // The chain does not turn this into a false answer. The exception leaves before any result is
    // installed.
    EXPECT_THROW(DecodeStreamData(*u, file), CObjects_Exception);
}

TEST(StreamFilterChain, HasOnlyFilter) {
    TestStreamFile file;
    file.Put(2, std::make_unique<PDFObjectName>("FlateDecode"));
    const PDFObjectName flate("FlateDecode");
    const auto one = Names({"FlateDecode"});
    // FlateDecode is present here but not alone, which has to count as no match.
    const auto two = Names({"ASCII85Decode", "FlateDecode"});
    PDFObjectArray oneByReference;
    oneByReference.Add(PDFObjectReference(2, 0));
    struct Case {
        const char* name;
        const PDFObject* filter;
        bool expected;
    };
    const Case cases[] = {
        {"name", &flate, true},
        {"list of one", one.get(), true},
        {"list of one by reference", &oneByReference, true},
        {"list of two", two.get(), false},
        {"none", nullptr, false},
    };
    for (const Case& c : cases) {
        // The row without a filter gets a stream with no /Filter entry at all, not an entry
        // holding null.
        auto s = c.filter ? Stream("", {{"Filter", c.filter}}) : Stream("", {});
        EXPECT_EQ(HasOnlyFilter(*s, "FlateDecode", file), c.expected) << c.name;
    }
    // Names are compared as text, without mapping abbreviations to full names, unlike in
    // ApplyDecodeFilter.
    auto s = Stream("", {{"Filter", &flate}});
    EXPECT_FALSE(HasOnlyFilter(*s, "Fl", file));
}

TEST(StreamFilterChain, InflateStreamToFile) {
    Testing::ScratchFolder scratch;
    // Far more than one output block: at 1024 bytes each, 100000 bytes need 98 of them, so the
    // pieces have to join without a gap.
    const std::string content = Testing::PatternBytes(100000);
    const std::string compressed = Flate(content);
    // The stored data sits between other bytes of the "PDF file".
    const std::string pdf = "%PDF-1.7 stream\n" + compressed + "\nendstream garbage";
    const auto pdfPath = scratch.Write("in.pdf", pdf);
    File pdfFile;
    ASSERT_TRUE(pdfFile.Open(pdfPath, true));

    TestStreamFile file;
    file.SetDataFile(&pdfFile);
    const PDFObjectName flate("FlateDecode");
    // The stream object itself holds no bytes, so correct content in the target can only have come
    // from the file on disk.
    auto s = Stream("", {{"Filter", &flate}});
    // "%PDF-1.7 stream" and its line feed take 16 bytes, so the compressed data starts there. The
    // stored length set next keeps the reader from running on into "endstream garbage".
    s->SetDataOffset(16);
    file.SetStoredLength(s.get(), static_cast<int64_t>(compressed.size()));

    const auto target = scratch / "out.bin";
    ASSERT_TRUE(InflateStreamToFile(*s, file, target));
    EXPECT_EQ(Testing::ScratchFolder::Read(target), content);

    // Not exactly FlateDecode: false, and no file.
    const auto two = Names({"ASCII85Decode", "FlateDecode"});
    auto t = Stream("", {{"Filter", two.get()}});
    // Gives the stream a stored length too, so that its filter list is the reason for the refusal.
    file.SetStoredLength(t.get(), 10);
    const auto notMade = scratch / "not-made.bin";
    EXPECT_FALSE(InflateStreamToFile(*t, file, notMade));
    EXPECT_FALSE(std::filesystem::exists(notMade));

    // A target in a missing folder cannot be created.
    EXPECT_FALSE(InflateStreamToFile(*s, file, scratch / "missing" / "out.bin"));

    // Data that does not inflate, and data cut short by its stored length.
    auto u = Stream("", {{"Filter", &flate}});
    // Offset 0 with length 8 covers just "%PDF-1.7", which is no compressed data.
    u->SetDataOffset(0);
    file.SetStoredLength(u.get(), 8);
    EXPECT_FALSE(InflateStreamToFile(*u, file, scratch / "bad.bin"));
    auto v = Stream("", {{"Filter", &flate}});
    v->SetDataOffset(16);
    // The first half is intact, so what gives it away is that the input runs out before the
    // compressed stream has ended.
    file.SetStoredLength(v.get(), static_cast<int64_t>(compressed.size() / 2));
    EXPECT_FALSE(InflateStreamToFile(*v, file, scratch / "short.bin"));
}

}  // namespace
}  // namespace Core

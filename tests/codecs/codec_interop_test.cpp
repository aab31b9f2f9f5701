// The stream codecs against real tools: streams that qpdf and Ghostscript write decode to
// what qpdf decodes from them, and qpdf reads the streams our encoders write.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/syntax/codecs/ascii85.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/codecs/flate_filter.h"
#include "engine/syntax/codecs/lzw_filter.h"
#include "engine/syntax/codecs/run_length.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

struct PdfStream {
    std::string dictionary;  // entries besides /Length, e.g. "/Filter /FlateDecode"
    // The bytes exactly as they go into the file, already encoded to match the filters in
    // dictionary.
    std::string data;
};

// A small well-formed PDF whose catalog refers to every stream, so that tools keep them.
std::string BuildPdf(const std::vector<PdfStream>& streams) {
    // The comment with bytes above 127 marks the file as binary for tools that would otherwise
    // treat it as text.
    std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    // Numbers objects by call order and notes the offset before appending. The catalog must
    // therefore come first and the page tree second, which makes stream i object i + 3, as the
    // references below and the tests assume.
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::string refs;
    for (size_t i = 0; i < streams.size(); ++i) {
        refs += std::to_string(i + 3) + " 0 R ";
    }
    object("<< /Type /Catalog /Pages 2 0 R /TestStreams [ " + refs + "] >>");
    object("<< /Type /Pages /Kids [ ] /Count 0 >>");
    for (const PdfStream& s : streams) {
        // Length counts the data alone; the newline before endstream is not part of it.
        object("<< /Length " + std::to_string(s.data.size()) + " " + s.dictionary +
               " >>\nstream\n" + s.data + "\nendstream");
    }
    const size_t xref = pdf.size();
    // The count is one higher than the number of objects, because entry 0 heads the list of free
    // entries.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // Cross-reference entries must be exactly 20 bytes: ten digits, a space, five digits, a
        // space, the letter, a space and the newline. Readers find entries by multiplying, so the
        // trailing space matters.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Mixes runs, repetitive text and noise, so that an encoder meets data it can shrink well and data
// it cannot shrink at all.
std::string MixedData(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < size) {
        switch (random() % 3) {
            case 0:
                // Runs of 1 to 200 equal bytes, some of them longer than the 128 that one
                // run-length packet can hold.
                out.append(1 + random() % 200, static_cast<char>(random()));
                break;
            case 1:
                out += "BT /F1 12 Tf " + std::to_string(random() % 600) + " 700 Td (Text) Tj ET\n";
                break;
            default:
                for (int i = 0; i < 50; ++i) {
                    out += static_cast<char>(random());
                }
        }
    }
    // The last piece usually overshoots, so it is cut to give exactly the size asked for.
    out.resize(size);
    return out;
}

// A view without a copy: the string must outlive the span and stay unchanged while it is in use.
std::span<const uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// --- A small reader of qpdf's normalised dictionary text (tokens are space-separated). ---

std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) {
        tokens.push_back(t);
    }
    return tokens;
}

// The value of a top-level key of a dictionary written as "<< /K v ... >>", as tokens.
std::vector<std::string> DictValue(const std::vector<std::string>& tokens, const std::string& key) {
    // Depth 1 is the inside of the outer dictionary. Keys in nested dictionaries or arrays are
    // passed over, so /Columns within /DecodeParms is not taken for a key of the stream
    // dictionary.
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t == "<<" || t == "[") {
            ++depth;
        } else if (t == ">>" || t == "]") {
            --depth;
        } else if (depth == 1 && t == key && i + 1 < tokens.size()) {
            const size_t start = i + 1;
            const std::string& first = tokens[start];
            if (first == "<<" || first == "[") {
                // Counts brackets from the opening one, so a nested value is returned whole, with
                // both its outer delimiters.
                int inner = 0;
                for (size_t j = start; j < tokens.size(); ++j) {
                    const std::string& v = tokens[j];
                    inner += (v == "<<" || v == "[") ? 1 : (v == ">>" || v == "]") ? -1 : 0;
                    if (inner == 0) {
                        return {tokens.begin() + static_cast<long>(start),
                                tokens.begin() + static_cast<long>(j + 1)};
                    }
                }
                // The brackets never balanced; the result is the same as for a missing key.
                return {};
            }
            // An indirect reference such as "5 0 R" is three tokens long; any other simple value
            // is one.
            const size_t count = start + 2 < tokens.size() && tokens[start + 2] == "R" ? 3 : 1;
            return {tokens.begin() + static_cast<long>(start),
                    tokens.begin() + static_cast<long>(start + count)};
        }
    }
    return {};
}

// The fallback also applies when the value is a reference or an array, because those have more
// than one token.
int32_t IntParam(const std::vector<std::string>& parms, const std::string& key, int32_t fallback) {
    const std::vector<std::string> v = DictValue(parms, key);
    return v.size() == 1 ? std::stoi(v[0]) : fallback;
}

struct Filter {
    std::string name;
    // The surrounding "<<" and ">>" are kept, since DictValue looks for keys at depth 1.
    std::vector<std::string> parms;  // the DecodeParms dictionary's tokens, or empty
};

// The filters of a stream dictionary, or nullopt when they are not plain enough to follow.
std::optional<std::vector<Filter>> Filters(const std::vector<std::string>& dict) {
    const std::vector<std::string> filter = DictValue(dict, "/Filter");
    const std::vector<std::string> parms = DictValue(dict, "/DecodeParms");
    std::vector<Filter> filters;
    // A single filter name takes the whole /DecodeParms value as its own.
    if (filter.size() == 1) {
        filters.push_back({filter[0], parms});
        return filters;
    }
    if (filter.empty() || filter[0] != "[") {
        // No /Filter at all gives an empty list, meaning the data is stored as it is. Anything
        // else that is not an array, such as a reference, gives nullopt.
        return filters.empty() && filter.empty() ? std::optional<std::vector<Filter>>(filters)
                                                 : std::nullopt;
    }
    // Leaves out the opening and closing brackets.
    for (size_t i = 1; i + 1 < filter.size(); ++i) {
        filters.push_back({filter[i], {}});
    }
    if (!parms.empty()) {
        if (parms[0] != "[") {
            return std::nullopt;
        }
        size_t which = 0;
        // Parameters belong to filters by position: i walks the tokens while which walks the
        // filters. A "null" entry uses up a position and leaves that filter's parameters empty.
        for (size_t i = 1; i + 1 < parms.size() && which < filters.size(); ++i, ++which) {
            if (parms[i] == "null") {
                continue;
            }
            if (parms[i] != "<<") {
                return std::nullopt;
            }
            std::vector<std::string> one;
            // Stops with i on the ">>", so that the outer loop's increment moves on to the next
            // entry; the closing token is then added by hand.
            for (; i < parms.size() && parms[i] != ">>"; ++i) {
                one.push_back(parms[i]);
            }
            one.push_back(">>");
            filters[which].parms = one;
        }
    }
    return filters;
}

// Decodes with our codecs; nullopt for a filter they do not handle (images).
std::optional<std::string> DecodeWithOurCodecs(std::string data,
                                               const std::vector<Filter>& filters) {
    // Filters are undone in the order of the dictionary, each one's output feeding the next. For [
    // /ASCII85Decode /FlateDecode ] the text coding comes off first and inflating follows.
    for (const Filter& f : filters) {
        // The fallbacks are the defaults PDF gives these keys; predictor 1 means no prediction.
        const Core::PredictorParams p{
            IntParam(f.parms, "/Predictor", 1), IntParam(f.parms, "/Colors", 1),
            IntParam(f.parms, "/BitsPerComponent", 8), IntParam(f.parms, "/Columns", 1)};
        Core::MallocBuffer out;
        bool ok = false;
        if (f.name == "/FlateDecode" || f.name == "/Fl") {
            Core::CFlate_Filter flate(p);
            ok = flate.DecodeMemory(AsBytes(data), out);
        } else if (f.name == "/LZWDecode" || f.name == "/LZW") {
            // EarlyChange defaults to 1, where codes grow wider one code sooner than with 0.
            Core::CLZW_Filter lzw(p, IntParam(f.parms, "/EarlyChange", 1));
            ok = lzw.DecodeAll(AsBytes(data), out);
        } else if (f.name == "/RunLengthDecode" || f.name == "/RL") {
            ok = Core::DecodeRunLength(AsBytes(data), out);
        } else if (f.name == "/ASCII85Decode" || f.name == "/A85") {
            ok = Core::DecodeASCII85(AsBytes(data), out);
        } else {
            // Means "not ours to decode" and lets the caller skip the stream. A codec that fails
            // is different: it is recorded as a test failure below and the loop goes on.
            return std::nullopt;
        }
        EXPECT_TRUE(ok) << "filter " << f.name;
        data = out.ToString();
    }
    return data;
}

struct StreamCheck {
    // Streams that were skipped are not counted, so the tests compare this number with what they
    // expect; otherwise a run that checked nothing would pass.
    int checked = 0;
    // One entry for each filter of each compared stream, duplicates included, with "+parms" added
    // when it had decode parameters.
    std::vector<std::string> filtersSeen;
};

// Every stream of the file whose filters we decode must decode to qpdf's filtered data.
StreamCheck CheckEveryStreamLikeQpdf(const ScratchFolder& scratch,
                                     const std::filesystem::path& pdf) {
    StreamCheck check;
    const auto xref = RunTool(scratch, {"qpdf", "--show-xref", pdf.string()});
    EXPECT_EQ(xref.exitCode, 0) << xref.err;
    std::istringstream lines(xref.out);
    for (std::string line; std::getline(lines, line);) {
        // Objects packed into object streams are listed as compressed, and a stream can never be
        // one of those. Searching for "compressed" alone would match both sorts.
        if (line.find("uncompressed") == std::string::npos) {
            continue;
        }
        // A line begins with the object and generation numbers, as in "3/0:", and the part before
        // the slash is what --show-object needs.
        const std::string number = line.substr(0, line.find('/'));
        const std::string selector = "--show-object=" + number;
        const auto shown = RunTool(scratch, {"qpdf", selector, pdf.string()});
        // A prefix test: dictionaries, arrays and other plain objects are skipped.
        if (shown.out.rfind("Object is stream.", 0) != 0) {
            continue;
        }
        // The dictionary follows the first line of the output, so tokens are taken from there on.
        const std::vector<std::string> dict = Tokens(shown.out.substr(shown.out.find('\n')));
        const auto filters = Filters(dict);
        if (!filters) {
            continue;
        }
        // Fetches the bytes as stored in the file, so that our codecs do all the decoding.
        const auto raw = RunTool(scratch, {"qpdf", selector, "--raw-stream-data", pdf.string()});
        const std::optional<std::string> ours = DecodeWithOurCodecs(raw.out, *filters);
        if (!ours) {
            continue;
        }
        // qpdf's own decoding of the same object serves as the reference.
        const auto theirs =
            RunTool(scratch, {"qpdf", selector, "--filtered-stream-data", pdf.string()});
        EXPECT_EQ(theirs.exitCode, 0) << theirs.err;
        EXPECT_EQ(*ours, theirs.out) << "object " << number << ": " << shown.out;
        ++check.checked;
        for (const Filter& f : *filters) {
            check.filtersSeen.push_back(f.name + (f.parms.empty() ? "" : "+parms"));
        }
    }
    return check;
}

// Matches the whole entry, so "/FlateDecode" is not satisfied by "/FlateDecode+parms".
bool Saw(const StreamCheck& check, const std::string& filter) {
    return std::find(check.filtersSeen.begin(), check.filtersSeen.end(), filter) !=
           check.filtersSeen.end();
}

TEST(CodecInterop, QpdfReadsTheStreamsWeEncode) {
    ScratchFolder scratch;
    // Besides plain text, these cover a lone zero byte, four zeros (which ASCII85 shortens to
    // "z"), a run longer than one run-length packet, and a large mixed input.
    const std::vector<std::string> inputs = {"BT /F1 12 Tf 72 720 Td (Hello) Tj ET",
                                             std::string(1, '\0'), std::string(4, '\0'),
                                             std::string(300, 'A'), MixedData(100000, 1)};
    std::vector<PdfStream> streams;
    std::vector<std::string> expected;
    for (const std::string& input : inputs) {
        Core::MallocBuffer flate;
        Core::MallocBuffer runLength;
        Core::MallocBuffer ascii85;
        Core::MallocBuffer ascii85OverFlate;
        ASSERT_TRUE(Core::FlateCompress(AsBytes(input), flate));
        ASSERT_TRUE(Core::EncodeRunLength(AsBytes(input), runLength));
        ASSERT_TRUE(Core::EncodeASCII85(AsBytes(input), ascii85));
        // Encoding runs in the reverse of the filter order, so the deflated bytes are the input
        // here.
        ASSERT_TRUE(Core::EncodeASCII85(flate.Span(), ascii85OverFlate));
        streams.push_back({"/Filter /FlateDecode", flate.ToString()});
        streams.push_back({"/Filter /RunLengthDecode", runLength.ToString()});
        streams.push_back({"/Filter /ASCII85Decode", ascii85.ToString()});
        streams.push_back({"/Filter [ /ASCII85Decode /FlateDecode ]", ascii85OverFlate.ToString()});
        // Four streams were added for this input, so four copies keep expected[i] in step with
        // streams[i].
        expected.insert(expected.end(), 4, input);
    }
    const auto pdf = scratch.Write("ours.pdf", BuildPdf(streams));

    // Checks the file as a whole first, so that a structural mistake in BuildPdf shows up apart
    // from a codec mistake.
    const auto check = RunTool(scratch, {"qpdf", "--check", pdf.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    for (size_t i = 0; i < streams.size(); ++i) {
        // Objects 1 and 2 are the catalog and the page tree.
        const auto decoded = RunTool(scratch, {"qpdf", "--show-object=" + std::to_string(i + 3),
                                               "--filtered-stream-data", pdf.string()});
        EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
        // Compares inside EXPECT_TRUE because EXPECT_EQ would print both strings, up to 100000
        // bytes of partly binary data.
        EXPECT_TRUE(decoded.out == expected[i]) << "stream " << i << " (" << streams[i].dictionary
                                                << "), " << expected[i].size() << " bytes";
    }
}

TEST(CodecInterop, StreamsQpdfWritesDecodeLikeQpdf) {
    ScratchFolder scratch;
    std::vector<PdfStream> plain;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // Sizes grow with the square of the seed, from 2000 to 72000 bytes. The empty dictionary
        // text leaves the streams unfiltered, so the compression in the output is qpdf's own.
        plain.push_back({"", MixedData(2000 * seed * seed, seed)});
    }
    const auto source = scratch.Write("plain.pdf", BuildPdf(plain));
    const auto out = scratch / "qpdf.pdf";
    // Object streams bring a cross-reference stream with the PNG Up predictor.
    const auto run = RunTool(scratch, {"qpdf", "--object-streams=generate", "--compress-streams=y",
                                       source.string(), out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const StreamCheck check = CheckEveryStreamLikeQpdf(scratch, out);
    // The six data streams, the object stream and the cross-reference stream make eight.
    EXPECT_GE(check.checked, 8);
    EXPECT_TRUE(Saw(check, "/FlateDecode+parms")) << "no predicted stream met";
}

// A page with text in an embedded font, vector graphics and an RGB and a grey image, which
// Ghostscript writes with the PNG predictors.
constexpr const char* kPage = R"(%!PS
/URWGothic-Book findfont 18 scalefont setfont
72 720 moveto (Stream codecs, a test page written by Ghostscript) show
0.2 0.4 0.8 setrgbcolor 72 500 200 100 rectfill
/rgb 12288 string def
0 1 12287 { rgb exch dup 7 mul 3 idiv 255 and put } for
/grey 4096 string def
0 1 4095 { grey exch dup dup 64 mod exch 64 idiv add 2 mul 255 and put } for
gsave 72 300 translate 128 128 scale
64 64 8 [64 0 0 64 0 0] { rgb } false 3 colorimage
grestore
gsave 300 300 translate 128 128 scale
64 64 8 [64 0 0 64 0 0] { grey } image
grestore
showpage
)";

TEST(CodecInterop, StreamsGhostscriptWritesDecodeLikeQpdf) {
    ScratchFolder scratch;
    const auto ps = scratch.Write("page.ps", kPage);
    const auto out = scratch / "gs.pdf";
    // Automatic filter choice is turned off because it could pick JPEG for the images, which
    // DecodeWithOurCodecs does not handle; those streams would be skipped.
    const auto run =
        RunTool(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                          "-dAutoFilterColorImages=false", "-sColorImageFilter=FlateEncode",
                          "-dAutoFilterGrayImages=false", "-sGrayImageFilter=FlateEncode",
                          "-sOutputFile=" + out.string(), ps.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const StreamCheck check = CheckEveryStreamLikeQpdf(scratch, out);
    // The content stream, the embedded font and the two predicted images at least.
    EXPECT_GE(check.checked, 4);
    // Both forms must turn up: Flate without parameters and Flate with a predictor.
    EXPECT_TRUE(Saw(check, "/FlateDecode"));
    EXPECT_TRUE(Saw(check, "/FlateDecode+parms")) << "no predicted image met";
}

// Ghostscript's own encoders, driven from PostScript, over one data file.
constexpr const char* kEncoders = R"(%!PS
/encode { % source-name target-name filter-name parameters
  /parms exch def /name exch def /target exch (w) file def /source exch (r) file def
  /sink target parms name filter def
  /buffer 4096 string def
  { source buffer readstring exch sink exch writestring not { exit } if } loop
  sink closefile target closefile source closefile
} def
)";

struct GsEncoding {
    std::string file;
    // Must name the same parameters as pdfFilter, since one drives the encoder and the other our
    // decoder.
    std::string postscript;  // filter name and parameters
    std::string pdfFilter;   // what a stream dictionary says for it
};

TEST(CodecInterop, GhostscriptEncodersDecodeToTheirInput) {
    ScratchFolder scratch;
    // Long enough for every LZW code width and table clears; runs for RunLength.
    const std::string data = MixedData(120000, 7);
    const auto input = scratch.Write("data.bin", data);
    // The empty LZW parameters rely on EarlyChange being 1 by default. With 3 colours and 100
    // columns a predicted row is 300 bytes, so the 120000 bytes of input make exactly 400 full
    // rows.
    const std::vector<GsEncoding> encodings = {
        {"lzw1.bin", "/LZWEncode << >>", "/Filter /LZWDecode"},
        {"lzw0.bin", "/LZWEncode << /EarlyChange 0 >>",
         "/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>"},
        {"lzwtiff.bin", "/LZWEncode << /Predictor 2 /Colors 3 /Columns 100 >>",
         "/Filter /LZWDecode /DecodeParms << /Predictor 2 /Colors 3 /Columns 100 >>"},
        {"rl.bin", "/RunLengthEncode 0", "/Filter /RunLengthDecode"},
        {"a85.bin", "/ASCII85Encode << >>", "/Filter /ASCII85Decode"},
        {"flate.bin", "/FlateEncode << >>", "/Filter /FlateDecode"},
        {"flatepng.bin", "/FlateEncode << /Predictor 15 /Colors 3 /Columns 100 >>",
         "/Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 /Columns 100 >>"},
    };
    std::string program = kEncoders;
    for (const GsEncoding& e : encodings) {
        // Each line pushes source, target, filter name and parameters, the order in which the
        // encode procedure pops them from the end.
        program += "(" + input.string() + ") (" + (scratch / e.file).string() + ") " +
                   e.postscript + " encode\n";
    }
    const auto ps = scratch.Write("encode.ps", program);
    const std::string dir = scratch.Path().string() + "/";
    // With -dSAFER Ghostscript refuses file access that was not granted, so the scratch folder is
    // permitted explicitly; the trailing slash in dir makes that cover the files inside it.
    const auto run = RunTool(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dNODISPLAY", "-dSAFER",
                                       "--permit-file-all=" + dir, ps.string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    std::vector<PdfStream> streams;
    for (const GsEncoding& e : encodings) {
        const std::string encoded = ScratchFolder::Read(scratch / e.file);
        // Catches an encoder that wrote nothing, before the decoders are blamed for it.
        ASSERT_FALSE(encoded.empty()) << e.file;
        streams.push_back({e.pdfFilter, encoded});
        // Filters expects the tokens of a whole dictionary, so the entries are wrapped in
        // delimiters first.
        const auto filters = Filters(Tokens("<< " + e.pdfFilter + " >>"));
        ASSERT_TRUE(filters.has_value());
        const auto ours = DecodeWithOurCodecs(encoded, *filters);
        ASSERT_TRUE(ours.has_value());
        EXPECT_TRUE(*ours == data) << e.file << ": " << ours->size() << " bytes";
    }
    // The two LZW settings really differ on this data.
    EXPECT_NE(ScratchFolder::Read(scratch / "lzw0.bin"), ScratchFolder::Read(scratch / "lzw1.bin"));

    // And qpdf agrees with us on each of them.
    const auto pdf = scratch.Write("gsfilters.pdf", BuildPdf(streams));
    const StreamCheck check = CheckEveryStreamLikeQpdf(scratch, pdf);
    // An exact count, because each of these filters is one we decode and a skipped stream would
    // mean that its dictionary was not understood.
    EXPECT_EQ(check.checked, static_cast<int>(encodings.size()));
}

}  // namespace

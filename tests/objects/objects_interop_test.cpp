// A whole PDF file written object by object through Save, checked by qpdf and poppler.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/geometry/rectangle.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ScratchFolder;

// Two layers of escaping meet here. The C++ source "\\(" puts \( in the stream, which a PDF reader
// shows as "("; "\\\\" puts two backslashes there, shown as one. The qpdf test compares the raw
// stream bytes, the poppler test the shown text.
const std::string kContent =
    "BT /F1 24 Tf 72 700 Td (Hello \\(objects\\)) Tj ET\n"
    "BT /F1 12 Tf 72 650 Td (Back\\\\slash) Tj ET\n";

// Writes the objects as indirect objects 1..n with a classic cross-reference table.
std::string WriteFile(std::vector<std::shared_ptr<PDFObject>> objects,
                      PDFObjectDictionary& trailer) {
    CMemory_Output_Buffer out(1024);
    // The four bytes above 127 in the second line mark the file as binary for tools that guess by
    // content.
    out.WriteString("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    std::vector<int64_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before Save, so the offset points at the first byte of the object, where a reader
        // looks for its number.
        offsets.push_back(out.GetPosition());
        // Numbers follow the position in the vector, so the references inside the objects hold
        // only while the caller keeps that order.
        PDFObjectIndirect(static_cast<uint32_t>(i + 1), 0, objects[i]).Save(out);
    }
    const int64_t xref = out.GetPosition();
    // The count includes entry 0, the head of the free list: five objects give "0 6".
    out.WriteString("xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f\r\n");
    for (int64_t offset : offsets) {
        std::string entry = std::to_string(offset);
        // An entry must be exactly 20 bytes, since readers may seek by multiplication. Offset 15
        // becomes "0000000015", and the two-byte line end completes the length. An offset may have
        // at most ten digits, or the padding count wraps around.
        out.WriteString(std::string(10 - entry.size(), '0') + entry + " 00000 n\r\n");
    }
    // Size is the highest object number plus one, so 6 for five objects. It is set on the caller's
    // dictionary.
    trailer.SetObject("Size", PDFObjectInt(static_cast<int64_t>(objects.size() + 1)));
    out.WriteString("trailer\n");
    trailer.Save(out);
    out.WriteString("\nstartxref\n" + std::to_string(xref) + "\n%%EOF");
    return out.GetString();
}

// References are written with fixed numbers before their targets exist: 1 catalog, 2 pages, 3
// page, 4 contents, 5 info. The list passed to WriteFile must keep this order, and the qpdf test
// asks for objects 4 and 5 by number.
std::string SampleFile() {
    auto catalog = std::make_shared<PDFObjectDictionary>();
    catalog->SetObject("Type", PDFObjectName("Catalog"));
    catalog->SetObject("Pages", PDFObjectReference(2, 0));

    auto pages = std::make_shared<PDFObjectDictionary>();
    pages->SetObject("Type", PDFObjectName("Pages"));
    PDFObjectArray kids;
    kids.Add(PDFObjectReference(3, 0));
    pages->SetObject("Kids", kids);
    pages->SetObject("Count", PDFObjectInt(1));

    auto page = std::make_shared<PDFObjectDictionary>();
    page->SetObject("Type", PDFObjectName("Page"));
    page->SetObject("Parent", PDFObjectReference(2, 0));
    page->SetObject("MediaBox", PDFObjectArray(Math::Rectangle(0, 792, 612, 0)));
    PDFObjectDictionary font;
    font.SetObject("Type", PDFObjectName("Font"));
    font.SetObject("Subtype", PDFObjectName("Type1"));
    font.SetObject("BaseFont", PDFObjectName("Helvetica"));
    PDFObjectDictionary fonts;
    fonts.SetObject("F1", font);
    PDFObjectDictionary resources;
    resources.SetObject("Font", fonts);
    page->SetObject("Resources", resources);
    page->SetObject("Contents", PDFObjectReference(4, 0));
    // 1.0 is the default unit, so the page size stays 612 x 792 points while a real number still
    // gets written.
    page->SetObject("UserUnit", PDFObjectReal(1.0f));

    // New content: decoded bytes that Save compresses.
    auto contents = std::make_shared<PDFObjectStream>();
    // A separate heap copy keeps the stream off kContent, which the qpdf test later uses as the
    // expected value.
    auto* data = static_cast<uint8_t*>(std::malloc(kContent.size()));
    std::memcpy(data, kContent.data(), kContent.size());
    contents->SetData(data, static_cast<uint32_t>(kContent.size()));
    contents->SetDataState(StreamDataState::Decoded);

    auto info = std::make_shared<PDFObjectDictionary>();
    info->SetObject("Title", PDFObjectLiteral(std::u16string_view(u"Gr\u00fc\u00dfe \u20ac (1)")));
    // A raw carriage return in a literal string is read back as a line feed, so it survives only
    // if written as an escape.
    info->SetObject("Author", PDFObjectLiteral("Line\rBreak\\"));
    // The space and "#" can't stand as they are in a name. The explicit length 2 keeps the leading
    // zero byte, which would otherwise end the string at once.
    info->SetObject("Odd Key#", PDFObjectHexString(std::string("\x00\xff", 2)));

    PDFObjectDictionary trailer;
    trailer.SetObject("Root", PDFObjectReference(1, 0));
    trailer.SetObject("Info", PDFObjectReference(5, 0));
    return WriteFile({catalog, pages, page, contents, info}, trailer);
}

TEST(ObjectsInterop, QpdfChecksTheFileAndDecodesTheContent) {
    ScratchFolder scratch;
    const std::string path = scratch.Write("objects.pdf", SampleFile()).string();

    auto check = RunTool(scratch, {"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos)
        << check.out;
    // Warnings go to the error stream, so it must be empty too.
    EXPECT_EQ(check.err, "") << "qpdf warned";

    auto content = RunTool(scratch, {"qpdf", "--show-object=4", "--filtered-stream-data", path});
    EXPECT_EQ(content.exitCode, 0) << content.err;
    // Equality of every byte shows that the compressed data and its dictionary entries agree.
    EXPECT_EQ(content.out, kContent);

    auto info = RunTool(scratch, {"qpdf", "--show-object=5", path});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    // qpdf writes names again in its own form: "#23" comes back as a plain "#".
    EXPECT_NE(info.out.find("/Odd#20Key# <00ff>"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("/Author (Line\\rBreak\\\\)"), std::string::npos) << info.out;
}

TEST(ObjectsInterop, PopplerReadsTextAndTextStrings) {
    ScratchFolder scratch;
    const std::string path = scratch.Write("objects.pdf", SampleFile()).string();

    auto text = RunTool(scratch, {"pdftotext", "-q", path, "-"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Hello (objects)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Back\\slash"), std::string::npos) << text.out;

    auto info = RunTool(scratch, {"pdfinfo", "-enc", "UTF-8", path});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    // The closing line feed makes sure nothing follows the title.
    EXPECT_NE(info.out.find("Title:           Gr\u00fc\u00dfe \u20ac (1)\n"), std::string::npos)
        << info.out;
    // No line feed here, as pdfinfo may add a paper name after the size.
    EXPECT_NE(info.out.find("Page size:       612 x 792 pts"), std::string::npos) << info.out;
}

}  // namespace
}  // namespace Core

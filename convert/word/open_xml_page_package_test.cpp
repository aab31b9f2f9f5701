#include "convert/word/open_xml_page_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;
using Testing::Utf8;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A page of the 2003 dialect as the converter writes it, and the same page in the package's
// dialect written out by hand from the two schemas.
TEST(OpenXmlPagePackage, ThePageTranslatesToThePackagesMainPart) {
    const std::string page =
        "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?>\n"
        "<?mso-application progid=\"Word.Document\"?>\n"
        "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\">"
        "<w:docPr><w:view w:val=\"print\"/></w:docPr><w:body><wx:sect>"
        "<w:p><w:pPr><w:spacing w:before=\"0.00000\" w:line-rule=\"exact\"/></w:pPr>"
        "<w:r><w:rPr><w:rFonts w:ascii=\"DejaVu Serif\" w:fareast=\"DejaVu Serif\"/>"
        "<w:sz w:val=\"22.00000\"/><w:sz-cs w:val=\"22\"/><w:color w:val=\"1a2b3c\"/></w:rPr>"
        "<w:t>Staff &amp; 2.50 m</w:t></w:r>"
        "<w:r><w:pict><w:binData w:name=\"wordml://01.jpg\">/9j/\n4A==</w:binData>"
        "<v:shape style='width:10pt;font-family:\"DejaVu Sans\"'>"
        "<v:imagedata src=\"wordml://01.jpg\" o:title=\"\"/>"
        "</v:shape></w:pict></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:tcPr><w:vmerge w:val=\"restart\"/>"
        "<w:shd w:val=\"clear\" w:color=\"#000000\" "
        "w:fill=\"#1A2B3C\"/></w:tcPr><w:p/></w:tc></w:tr>"
        "</w:tbl><!-- kept -->"
        "<w:sectPr><w:type w:val=\"next-page\"/><w:pgMar w:left=\"-113.38583\"/></w:sectPr>"
        "</wx:sect></w:body></w:wordDocument>";
    std::vector<std::pair<std::u16string, std::vector<uint8_t>>> pictures;
    const std::u16string out =
        TranslateToOpenXml(Wide(page), [&](const std::u16string& name, const auto& bytes) {
            pictures.emplace_back(name, bytes);
            return std::u16string(u"rId7");
        });
    // What stood between the declarations stays, as text before the root.
    const std::string expected =
        "\n\n<w:document"
        " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
        " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
        " xmlns:v=\"urn:schemas-microsoft-com:vml\""
        " xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\""
        " xmlns:o=\"urn:schemas-microsoft-com:office:office\" xml:space=\"preserve\">"
        "<w:body>"
        "<w:p><w:pPr><w:spacing w:before=\"0\" w:lineRule=\"exact\"/></w:pPr>"
        "<w:r><w:rPr><w:rFonts w:ascii=\"DejaVu Serif\" w:eastAsia=\"DejaVu Serif\"/>"
        "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:color w:val=\"1a2b3c\"/></w:rPr>"
        "<w:t>Staff &amp; 2.50 m</w:t></w:r>"
        "<w:r><w:pict>"
        "<v:shape style=\"width:10pt;font-family:&quot;DejaVu Sans&quot;\">"
        "<v:imagedata r:id=\"rId7\" o:title=\"\"/>"
        "</v:shape></w:pict></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:tcPr><w:vMerge w:val=\"restart\"/>"
        "<w:shd w:val=\"clear\" w:color=\"000000\" w:fill=\"1A2B3C\"/></w:tcPr><w:p/></w:tc></w:tr>"
        "</w:tbl><!-- kept -->"
        "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
        "w:lineRule=\"exact\"/></w:pPr></w:p>\n"
        "<w:sectPr><w:type w:val=\"nextPage\"/><w:pgMar w:left=\"-113\"/></w:sectPr>"
        "</w:body></w:document>";
    EXPECT_EQ(Utf8(out), expected);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].first, u"01.jpg");
    EXPECT_EQ(pictures[0].second, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0}));
}

TEST(OpenXmlPagePackage, APictureWithoutItsDataShowsNone) {
    const std::u16string out = TranslateToOpenXml(
        u"<w:pict><w:binData w:name=\"wordml://02.png\">@@</w:binData>"
        u"<v:imagedata src=\"wordml://02.png\"/></w:pict>",
        [](const std::u16string&, const auto&) { return std::u16string(u"rId1"); });
    EXPECT_EQ(Utf8(out), "<w:pict><v:imagedata/></w:pict>");
}

// Text boxes as the converter writes them; the places and sizes the package gives Writer
// worked out by hand, 0.15 cm more on each side that grows.
TEST(OpenXmlPagePackage, ATextBoxGrowsByWritersInnerMarginWhereItsTextWouldBreak) {
    const auto box = [](const std::string& style, const std::string& textbox,
                        const std::string& content) {
        return "<v:shape coordsize=\"21600,21600\" o:spt=\"202\" stroked=\"false\" style=\"" +
               style + "\">\n<v:textbox style=\"" + textbox + "\">\n<w:txbxContent>\n" + content +
               "</w:txbxContent>\n</v:textbox>\n</v:shape>";
    };
    const std::string place =
        "position:absolute; left:2.60349cm; top:5.39549cm; "
        "width:0.40158cm; height:1.33415cm; z-index:1; ";
    const std::string straight = "padding-left:0.00000pt; padding-top:0.00000pt; ";
    const std::string text = "<w:p><w:r><w:t>a</w:t></w:r></w:p>";
    const std::string table = "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>";
    struct Case {
        const char* name;
        std::string shape;
        std::string style;
    };
    const Case cases[] = {
        {"text", box(place, straight, text),
         "position:absolute; left:2.45349cm; top:5.24549cm; width:0.70158cm; "
         "height:1.63415cm; z-index:1; "},
        {"table", box(place, straight, table),
         "position:absolute; left:2.60349cm; top:5.24549cm; width:0.40158cm; "
         "height:1.63415cm; z-index:1; "},
        // Turned text turns with the shape, which keeps its place; so do a place in points and
        // a shape of another type.
        {"turned", box(place, "layout-flow:vertical; " + straight, text), place},
        {"points", box("left:10pt; top:10pt; width:20pt; height:20pt; ", straight, text),
         "left:10pt; top:10pt; width:20pt; height:20pt; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = Utf8(TranslateToOpenXml(
            Wide(c.shape), [](const std::u16string&, const auto&) { return std::u16string(); }));
        EXPECT_NE(out.find("style=\"" + c.style + "\">"), std::string::npos) << out;
    }
    std::string line = box(place, straight, text);
    line.replace(line.find("o:spt=\"202\""), 11, "o:spt=\"20\"");
    const std::string kept = Utf8(TranslateToOpenXml(
        Wide(line), [](const std::u16string&, const auto&) { return std::u16string(); }));
    EXPECT_NE(kept.find("style=\"" + place + "\">"), std::string::npos) << kept;
}

TEST(OpenXmlPagePackage, AFileOfAnotherKindWritesNoPackage) {
    ScratchFolder scratch;
    const fs::path docx = scratch.Write("page.docx", "left over");
    const fs::path text = scratch.Write("page.xml", "<html><body>no page</body></html>");
    EXPECT_FALSE(WriteOpenXmlPackage(text, docx));
    EXPECT_FALSE(fs::exists(docx));
    EXPECT_FALSE(WriteOpenXmlPackage(scratch / "missing.xml", docx));
}

}  // namespace
}  // namespace Converter::WordConverter

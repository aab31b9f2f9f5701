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

// A page's package in Open XML, with no pictures to bring along.
std::string Translate(const std::string& page) {
    return Utf8(TranslateToOpenXml(
        Wide(page), [](const std::u16string&, const auto&) { return std::u16string(); }));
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
        "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"1\" "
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

// Text boxes as the converter writes them. A straight one refers to the text box type, which
// the first declares, and sets its text right at its edges; it keeps its place and size. A
// turned one and a shape of another type stay as they are.
TEST(OpenXmlPagePackage, AStraightTextBoxIsOfTheTextBoxTypeWithItsTextAtItsEdges) {
    const auto box = [](const std::string& style, const std::string& textbox,
                        const std::string& content, const std::string& type = "202") {
        return "<v:shape coordsize=\"21600,21600\" o:spt=\"" + type +
               "\" path=\"m,l,21600r21600,l21600,xe\" stroked=\"false\" style=\"" + style +
               "\">\n<v:textbox style=\"" + textbox + "\">\n<w:txbxContent>\n" + content +
               "</w:txbxContent>\n</v:textbox>\n</v:shape>";
    };
    const std::string place =
        "position:absolute; left:2.60349cm; top:5.39549cm; "
        "width:0.40158cm; height:1.33415cm; z-index:1; ";
    const std::string straight = "padding-left:0.00000pt; padding-top:0.00000pt; ";
    const std::string text = "<w:p><w:r><w:t>a</w:t></w:r></w:p>";
    const std::string table = "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>";
    const std::string type =
        "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
        "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/>"
        "<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
    const auto straightOut = [&](const std::string& inset) {
        return "<v:shape type=\"#_x0000_t202\" stroked=\"false\" style=\"" + place +
               "\">\n<v:textbox style=\"" + straight + "\" inset=\"" + inset + "\">";
    };
    // Two boxes, text and a table: one declaration, before the first; the table is set in from
    // the box's sides by Writer's margin for text, as the box was drawn for.
    const std::string two = Translate(box(place, straight, text) + box(place, straight, table));
    EXPECT_EQ(two.find(type), 0u) << two;
    EXPECT_EQ(two.find(type, 1), std::string::npos) << two;
    const size_t first = two.find(straightOut("0,0,0,0"));
    ASSERT_NE(first, std::string::npos) << two;
    EXPECT_NE(two.find(straightOut("0.15cm,0,0.15cm,0"), first), std::string::npos) << two;
    EXPECT_EQ(two.find("o:spt", type.size()), std::string::npos) << two;
    // Turned text turns with the shape, and a shape of another type is no text box.
    for (const std::string& kept : {box(place, "layout-flow:vertical; " + straight, text),
                                    box(place, straight, text, "20")}) {
        const std::string out = Translate(kept);
        EXPECT_EQ(out.find("_x0000_t202"), std::string::npos) << out;
        EXPECT_EQ(out.find("inset"), std::string::npos) << out;
        EXPECT_NE(out.find("style=\"" + place + "\">"), std::string::npos) << out;
    }
}

// A page whose last section is a row of columns (a slide's foot line) and one whose last
// section has one column. The columns end in a paragraph of their own before the page's
// closing paragraph, which stands in a last section of one column with the page's margins,
// a line of one twip, on the columns' page; a page of one column keeps its closing paragraph in
// its last section.
TEST(OpenXmlPagePackage, TheClosingParagraphStandsAfterALastSectionOfColumns) {
    const std::string head =
        "<w:wordDocument><w:body><wx:sect><w:p><w:r><w:t>Title</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:sectPr><w:type w:val=\"next-page\"/></w:sectPr></w:pPr></w:p>"
        "</wx:sect><wx:sect><w:p><w:r><w:t>Author</w:t></w:r></w:p>"
        "<w:p><w:r><w:br w:type=\"column\"/></w:r><w:r><w:t>Talk</w:t></w:r></w:p></wx:sect>";
    const std::string tail = "</w:body></w:wordDocument>";
    const std::string margins =
        "<w:type w:val=\"continuous\"/><w:pgSz w:w=\"7257.00000\" w:h=\"5443.00000\"/>"
        "<w:pgMar w:left=\"81.00000\" w:right=\"586.00000\" w:bottom=\"0.00000\" />";
    const std::string columns =
        "<w:cols w:num=\"2\" w:equalWidth=\"off\"><w:col w:w=\"1978.00000\" "
        "w:space=\"814.00000\"/><w:col w:w=\"3803.00000\"/></w:cols>";
    const std::string outHead =
        "<w:body><w:p><w:r><w:t>Title</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/></w:sectPr></w:pPr></w:p>"
        "<w:p><w:r><w:t>Author</w:t></w:r></w:p>"
        "<w:p><w:r><w:br w:type=\"column\"/></w:r><w:r><w:t>Talk</w:t></w:r></w:p>";
    const std::string outMargins =
        "<w:type w:val=\"continuous\"/><w:pgSz w:w=\"7257\" w:h=\"5443\"/>"
        "<w:pgMar w:left=\"81\" w:right=\"586\" w:bottom=\"0\"/>";
    const std::string outColumns =
        "<w:cols w:num=\"2\" w:equalWidth=\"off\"><w:col w:w=\"1978\" w:space=\"814\"/>"
        "<w:col w:w=\"3803\"/></w:cols>";
    const std::string withColumns =
        Translate(head + "<w:sectPr>" + margins + columns + "</w:sectPr>" + tail);
    const size_t start = withColumns.find("<w:body>");
    ASSERT_NE(start, std::string::npos) << withColumns;
    EXPECT_EQ(withColumns.substr(start),
              outHead + "<w:p><w:pPr><w:sectPr>" + outMargins + outColumns +
                  "</w:sectPr></w:pPr></w:p>"
                  "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"1\" "
                  "w:lineRule=\"exact\"/></w:pPr></w:p>\n"
                  "<w:sectPr>" +
                  outMargins + "</w:sectPr></w:body></w:document>");
    // A page of one row of columns begins with them; the closing paragraph continues their page.
    const std::string page =
        "<w:wordDocument><w:body><wx:sect>"
        "<w:p><w:r><w:t>Author</w:t></w:r></w:p></wx:sect>";
    const std::string sizes = "<w:pgSz w:w=\"7257.00000\" w:h=\"5443.00000\"/>";
    const std::string alone = Translate(page + "<w:sectPr><w:type w:val=\"next-page\"/>" + sizes +
                                        columns + "</w:sectPr>" + tail);
    EXPECT_EQ(alone.substr(alone.find("<w:body>")),
              "<w:body><w:p><w:r><w:t>Author</w:t></w:r></w:p><w:p><w:pPr><w:sectPr>"
              "<w:type w:val=\"nextPage\"/><w:pgSz w:w=\"7257\" w:h=\"5443\"/>" +
                  outColumns +
                  "</w:sectPr></w:pPr></w:p>"
                  "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"1\" "
                  "w:lineRule=\"exact\"/></w:pPr></w:p>\n"
                  "<w:sectPr><w:type w:val=\"continuous\"/><w:pgSz w:w=\"7257\" w:h=\"5443\"/>"
                  "</w:sectPr></w:body></w:document>");
    const std::string oneColumn = Translate(head + "<w:sectPr>" + margins + "</w:sectPr>" + tail);
    EXPECT_EQ(oneColumn.substr(oneColumn.find("<w:body>")),
              outHead +
                  "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"1\" "
                  "w:lineRule=\"exact\"/></w:pPr></w:p>\n"
                  "<w:sectPr>" +
                  outMargins + "</w:sectPr></w:body></w:document>");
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

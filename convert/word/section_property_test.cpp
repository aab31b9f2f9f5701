#include "convert/word/section_property.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

using Testing::Utf8;

struct Writer {
    explicit Writer(bool openXml) : section(&out, openXml) {}
    std::string Written() const { return Utf8(out.Text()); }
    WideStringStream out;
    SectionProperty section;
};

TEST(SectionProperty, PageSizesAreClampedAndMarginsAndColumnsAdjusted) {
    Writer w(false);
    SectionProperty& s = w.section;
    s.InsertSection();
    // 55.87 cm is 31673.94 twips, 0.26 cm 147.40.
    s.SetPageSize(60.0f, 0.1f);
    EXPECT_NEAR(s.GetPageSize().first, 55.87f, 0.001f);
    s.SetLeftMargin(-2.0f);
    s.SetRightMargin(1.0f);
    s.SetTopMargin(1.0f);
    s.SetColumnCount(3);
    s.SetColumnCount(0);
    s.SetColumnCount(-1);
    s.SetColumnWidth(0, 5.0f);
    s.SetColumnSpacing(0, 0.5f);
    s.SetColumnSpacing(1, 1.0f);
    s.SetColumnWidth(3, 1.0f);
    EXPECT_EQ(Utf8(s.GetSectionProperties()),
              "<w:pgSz w:w=\"31674.00000\" w:h=\"147.00000\"/>\n"
              "<w:pgMar w:left=\"0.00000\" w:top=\"567.00000\" w:right=\"561.00000\" "
              "w:bottom=\"0.00000\" />\n"
              "<w:cols w:num=\"3\" w:equalWidth=\"off\">\n"
              "<w:col w:w=\"2840.00000\" w:space=\"283.00000\"/>\n"
              "<w:col w:space=\"567.00000\"/>\n"
              "</w:cols>\n");
    for (float right : {0.0f, 0.005f}) {
        s.SetRightMargin(right);
        EXPECT_NE(Utf8(s.GetSectionProperties()).find("w:right=\"0.00000\""), std::string::npos)
            << right;
    }
}

TEST(SectionProperty, ASectionOpenedAloneHasABottomOnlyMarginAndThePackageNoWrapper) {
    Writer w2003(false);
    w2003.section.InsertSection();
    w2003.section.InsertSectionBreak(false);
    EXPECT_EQ(w2003.Written(),
              "<wx:sect>\n<w:p>\n<w:pPr>\n<w:sectPr>\n<w:type w:val=\"continuous\"/>\n"
              "<w:pgSz w:w=\"0.00000\" w:h=\"0.00000\"/>\n<w:pgMar w:bottom=\"0.00000\" />\n"
              "</w:sectPr>\n</w:pPr>\n</w:p>\n</wx:sect>\n");
    Writer package(true);
    package.section.InsertSection();
    package.section.SetPageSize(21.0f, 29.7f);
    package.section.InsertSectionBreak(false);
    EXPECT_EQ(package.Written(),
              "<w:p>\n<w:pPr>\n<w:sectPr>\n<w:type w:val=\"continuous\"/>\n"
              "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>\n<w:pgMar w:bottom=\"0\" />\n"
              "</w:sectPr>\n</w:pPr>\n</w:p>\n");
}

TEST(SectionProperty, APageSizeIsCarriedIntoTheNextSectionsBreak) {
    for (bool openXml : {false, true}) {
        Writer w(openXml);
        SectionProperty& s = w.section;
        s.InsertSection();
        s.SetPageSize(21.0f, 29.7f);
        s.SetColumnCount(2);
        s.InsertSectionBreak(true);
        s.InsertSection();
        // The count stays but the columns went with the section: nothing to set, no cols.
        s.SetColumnWidth(0, 3.0f);
        s.InsertLastSectionBreakInDocument(false);
        const std::string text = w.Written();
        const std::string size = openXml ? "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                                         : "<w:pgSz w:w=\"11906.00000\" w:h=\"16838.00000\"/>";
        const size_t first = text.find(size);
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.find(size, first + 1), std::string::npos) << text;
        EXPECT_EQ(text.find("w:w=\"1706"), std::string::npos) << text;
        EXPECT_NE(
            text.find(openXml ? "<w:type w:val=\"nextPage\"/>" : "<w:type w:val=\"next-page\"/>"),
            std::string::npos);
        // The last section's properties close the body: after the wrapper in 2003.
        const std::string end = (openXml ? "" : "</wx:sect>\n") + std::string("<w:sectPr>\n") +
                                "<w:type w:val=\"continuous\"/>\n" + size +
                                "\n<w:pgMar w:bottom=\"" + (openXml ? "0" : "0.00000") +
                                "\" />\n</w:sectPr>\n";
        EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
    }
}

TEST(SectionProperty, TheOtherPropertiesAndInsertPageSize) {
    Writer w(false);
    SectionProperty& s = w.section;
    s.SetPageSizePoints(612.0f, 792.0f);
    EXPECT_FLOAT_EQ(s.GetPageSizePoints().second, 792.0f);
    s.SetSectionType(SectionProperty::kOddPage);
    s.SetVerticalAlignment(SectionProperty::kBoth);
    s.SetTextDirection(2);
    s.SetBidi(true);
    s.SetHeaderMargin(1.0f);
    s.SetFooterMargin(-1.0f);
    s.InsertPageSize();
    EXPECT_EQ(w.Written(),
              "<w:sectPr>\n<w:type w:val=\"odd-page\"/>\n"
              "<w:pgSz w:w=\"12240.00000\" w:h=\"15840.00000\"/>\n"
              "<w:pgMar w:header=\"567.00000\" w:footer=\"0.00000\" />\n"
              "<w:vAlign w:val=\"both\"/>\n<w:textDirection w:val=\"bt-lr\"/>\n"
              "<w:bidi w:val=\"on\"/>\n</w:sectPr>\n");
}

TEST(SectionProperty, AFailedBreakIsLoggedAndCutOff) {
    Core::Testing::ScratchFolder scratch;
    const auto child = Testing::RunInChild(scratch.Path(), [] {
        Testing::LimitedStream out(40);
        SectionProperty s(&out, false);
        s.InsertSection();
        s.InsertSectionBreak(true);
        return out.Text() == u"<wx:sect>\n" ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_NE(child.log.find("In SectionProperty::InsertSectionBreak: function fail."),
              std::string::npos)
        << child.log;
}

}  // namespace
}  // namespace Converter::WordConverter

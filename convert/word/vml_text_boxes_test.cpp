#include "convert/word/vml_text_boxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/zip/archive.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

// A markup-compatibility block as Writer saves a drawing: the choice, then the fallback.
std::string Block(const std::string& choice, const std::string& fallback) {
    return "<mc:AlternateContent><mc:Choice Requires=\"wps\">" + choice +
           "</mc:Choice><mc:Fallback>" + fallback + "</mc:Fallback></mc:AlternateContent>";
}

const std::string kTextBox =
    "<w:drawing><wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>a"
    "</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></w:drawing>";
const std::string kVml =
    "<w:pict><v:rect><v:textbox><w:txbxContent><w:p><w:r><w:t>a</w:t></w:r>"
    "</w:p></w:txbxContent></v:textbox></v:rect></w:pict>";
const std::string kShape = "<w:drawing><wps:wsp><a:custGeom/></wps:wsp></w:drawing>";
const std::string kShapeVml = "<w:pict><v:shape/></w:pict>";

TEST(VmlTextBoxes, ATextBoxKeepsItsFallbackAndEveryOtherBlockStays) {
    const struct {
        const char* name;
        std::string document;
        std::string kept;
    } cases[] = {
        {"a text box", "<w:r>" + Block(kTextBox, kVml) + "</w:r>", "<w:r>" + kVml + "</w:r>"},
        {"a shape", "<w:r>" + Block(kShape, kShapeVml) + "</w:r>",
         "<w:r>" + Block(kShape, kShapeVml) + "</w:r>"},
        {"two in a row", Block(kTextBox, kVml) + Block(kShape, kShapeVml) + Block(kTextBox, kVml),
         kVml + Block(kShape, kShapeVml) + kVml},
        // A text box whose text holds a text box of its own: both keep their fallbacks.
        {"nested",
         Block("<wps:txbx>" + Block(kTextBox, kVml) + "</wps:txbx>",
               "<v:textbox>" + Block(kTextBox, kVml) + "</v:textbox>"),
         "<v:textbox>" + kVml + "</v:textbox>"},
        {"an unfinished block", "<w:r>" + Block(kTextBox, kVml).substr(0, 40),
         "<w:r>" + Block(kTextBox, kVml).substr(0, 40)},
        {"none", "<w:p/>", "<w:p/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepVmlTextBoxes(c.document), c.kept) << c.name;
}

TEST(VmlTextBoxes, APackagesMainPartIsRewrittenAndItsOtherPartsKept) {
    ScratchFolder scratch;
    const fs::path docx = scratch / "out.docx";
    {
        Common::ZIP::Archive archive(docx);
        archive.AddFile(u"[Content_Types].xml", scratch.Write("types", "<Types/>"));
        archive.AddFile(
            u"word/document.xml",
            scratch.Write("document", "<w:body>" + Block(kTextBox, kVml) + "</w:body>"));
        archive.Close();
    }
    ASSERT_TRUE(KeepVmlTextBoxesInPackage(docx));
    const fs::path out = scratch / "unzipped";
    const std::string command =
        "unzip -q -o '" + docx.string() + "' -d '" + out.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ScratchFolder::Read(out / "word/document.xml"), "<w:body>" + kVml + "</w:body>");
    EXPECT_EQ(ScratchFolder::Read(out / "[Content_Types].xml"), "<Types/>");
    // What is no package stays as it is.
    const fs::path text = scratch.Write("plain.docx", "not a package");
    EXPECT_FALSE(KeepVmlTextBoxesInPackage(text));
    EXPECT_EQ(ScratchFolder::Read(text), "not a package");
}

}  // namespace
}  // namespace Converter::WordConverter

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

// A text box's drawing as Writer saves it, with the anchor, the shape's properties and the
// text box's properties given; its fallback the VML text box of the shape tag given.
std::string WriterBox(const std::string& anchor, const std::string& shape, const std::string& body,
                      const std::string& vml, const std::string& textbox = "<v:textbox>") {
    return Block("<w:drawing><wp:anchor " + anchor +
                     "><wps:wsp><wps:cNvSpPr txBox=\"1\"/>"
                     "<wps:spPr>" +
                     shape +
                     "</wps:spPr><wps:txbx><w:txbxContent><w:p/>"
                     "</w:txbxContent></wps:txbx>" +
                     body + "</wps:wsp></wp:anchor></w:drawing>",
                 "<w:pict>" + vml + textbox +
                     "<w:txbxContent><w:p/></w:txbxContent>"
                     "</v:textbox></v:rect></w:pict>");
}

const std::string kPlacedRect =
    "<v:rect fillcolor=\"#FFFFFF\" style=\"position:absolute;width:100pt;height:20pt;"
    "margin-top:300pt;margin-left:50pt\">";
const std::string kFill = "<a:solidFill><a:srgbClr val=\"FFFFFF\"/></a:solidFill>";

TEST(VmlTextBoxes, AFallbackKeepsWhatTheDrawingSaysOfItsLineItsPlaceAndItsFlow) {
    const struct {
        const char* name;
        std::string document;
        std::string kept;
    } cases[] = {
        // Nothing said of a line, or a line without a fill: none is drawn.
        {"no line", WriterBox("relativeHeight=\"4\"", kFill, "", kPlacedRect),
         "<w:pict><v:rect stroked=\"f\" fillcolor=\"#FFFFFF\" style=\"z-index:4;"
         "position:absolute;width:100pt;height:20pt;margin-top:300pt;margin-left:50pt\">"},
        {"an empty line",
         WriterBox("relativeHeight=\"4\"", "<a:ln w=\"0\"><a:noFill/></a:ln>", "", kPlacedRect),
         "<v:rect stroked=\"f\" "},
        // No fill (a line's emptiness is not the shape's): the box is not filled.
        {"no fill",
         WriterBox("relativeHeight=\"4\"", "<a:noFill/><a:ln w=\"0\"><a:noFill/></a:ln>", "",
                   kPlacedRect),
         "<w:pict><v:rect stroked=\"f\" filled=\"f\" fillcolor=\"#FFFFFF\" style=\"z-index:4;"},
        {"a fill, no line",
         WriterBox("relativeHeight=\"4\"", kFill + "<a:ln w=\"0\"><a:noFill/></a:ln>", "",
                   kPlacedRect),
         "<w:pict><v:rect stroked=\"f\" fillcolor=\"#FFFFFF\" style=\"z-index:4;"},
        // A line of the drawing stays; a path's segments are no line.
        {"a line",
         WriterBox("",
                   "<a:custGeom><a:lnTo/></a:custGeom><a:ln w=\"635\">"
                   "<a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>",
                   "", kPlacedRect),
         "<w:pict><v:rect fillcolor=\"#FFFFFF\" style=\"position"},
        // Behind the text and painting nothing (a title on its bar): in front, in the
        // drawings' order, above the bar drawn before it.
        {"behind, unfilled",
         WriterBox("behindDoc=\"1\" relativeHeight=\"7\"",
                   "<a:noFill/><a:ln w=\"0\"><a:noFill/></a:ln>", "", kPlacedRect),
         "<v:rect stroked=\"f\" filled=\"f\" fillcolor=\"#FFFFFF\" style=\"z-index:7;position"},
        // Writer saves a frame without a fill as one filled wholly transparent.
        {"behind, transparent",
         WriterBox("behindDoc=\"1\" relativeHeight=\"13\"",
                   "<a:prstGeom prst=\"rect\"/><a:solidFill><a:srgbClr val=\"FFFFFF\"><a:alpha "
                   "val=\"0\"/></a:srgbClr></a:solidFill>",
                   "", kPlacedRect),
         "<v:rect stroked=\"f\" filled=\"f\" fillcolor=\"#FFFFFF\" style=\"z-index:13;position"},
        // A z-index of its own stays.
        {"its own place",
         WriterBox("relativeHeight=\"9\"", kFill, "",
                   "<v:rect stroked=\"f\" style=\"z-index:2;position:absolute\">"),
         "<v:rect stroked=\"f\" style=\"z-index:2;position:absolute\">"},
        // Text that reads down, which the drawing turns by its text box's flow.
        {"reading down",
         WriterBox("relativeHeight=\"3\"", kFill, "<wps:bodyPr vert=\"eaVert\"/>", kPlacedRect),
         "<v:textbox style=\"layout-flow:vertical\">"},
        {"reading up",
         WriterBox("relativeHeight=\"3\"", kFill, "<wps:bodyPr vert=\"vert270\"/>", kPlacedRect,
                   "<v:textbox style=\"mso-fit-shape-to-text:f\">"),
         "<v:textbox style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top;"
         "mso-fit-shape-to-text:f\">"},
        // A box turned up by a quarter (100 x 20 about its middle at 100, 310): a box of 20 x
        // 100 reading up, unturned, lowered by the 80 points Writer's reader raised it.
        {"turned up",
         WriterBox("relativeHeight=\"5\"", kFill, "",
                   "<v:rect style=\"position:absolute;margin-left:50pt;margin-top:300pt;"
                   "width:100pt;height:20pt;rotation:270\">",
                   "<v:textbox style=\"mso-layout-flow-alt:bottom-to-top\">"),
         "<v:rect stroked=\"f\" style=\"z-index:5;position:absolute;margin-left:90.00pt;"
         "margin-top:340.00pt;width:20.00pt;height:100.00pt\"><v:textbox "
         "style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\">"},
    };
    for (const auto& c : cases) {
        const std::string kept = KeepVmlTextBoxes(c.document);
        EXPECT_NE(kept.find(c.kept), std::string::npos) << c.name << "\n" << kept;
        EXPECT_EQ(kept.find("mc:Choice"), std::string::npos) << c.name;
    }
}

// Writer stacks a VML box behind the text below every drawing behind it (a slide's background
// hid a block's bar and body): a box there that paints keeps its drawing, whatever it holds.
TEST(VmlTextBoxes, ABoxBehindTheTextThatPaintsKeepsItsDrawing) {
    const std::string table = Block(
        "<w:drawing><wp:anchor behindDoc=\"1\" relativeHeight=\"2\"><wps:wsp><wps:spPr>"
        "<a:noFill/></wps:spPr><wps:txbx><w:txbxContent><w:tbl/></w:txbxContent>"
        "</wps:txbx></wps:wsp></wp:anchor></w:drawing>",
        "<w:pict><v:rect style=\"position:absolute\"><v:textbox><w:txbxContent><w:tbl/>"
        "</w:txbxContent></v:textbox></v:rect></w:pict>");
    const std::string shaded = Block(
        "<w:drawing><wp:anchor behindDoc=\"1\" relativeHeight=\"3\"><wps:wsp><wps:spPr>"
        "<a:noFill/></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:rPr><w:shd "
        "w:fill=\"292929\"/></w:rPr><w:t>a</w:t></w:r></w:p></w:txbxContent></wps:txbx>"
        "</wps:wsp></wp:anchor></w:drawing>",
        "<w:pict><v:rect><v:textbox><w:txbxContent><w:p><w:r><w:rPr><w:shd "
        "w:fill=\"292929\"/></w:rPr><w:t>a</w:t></w:r></w:p></w:txbxContent></v:textbox>"
        "</v:rect></w:pict>");
    const struct {
        const char* name;
        std::string block;
    } cases[] = {
        {"filled", WriterBox("behindDoc=\"1\" relativeHeight=\"7\"", kFill, "", kPlacedRect)},
        {"half transparent",
         WriterBox("behindDoc=\"1\" relativeHeight=\"13\"",
                   "<a:solidFill><a:srgbClr val=\"FFFFFF\"><a:alpha val=\"50000\"/></a:srgbClr>"
                   "</a:solidFill>",
                   "", kPlacedRect)},
        {"holding a table", table},
        {"holding shaded text", shaded},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeepVmlTextBoxes("<w:r>" + c.block + "</w:r>"), "<w:r>" + c.block + "</w:r>")
            << c.name;
        // Among text boxes that keep their fallbacks, on either side of it.
        EXPECT_EQ(KeepVmlTextBoxes(Block(kTextBox, kVml) + c.block + Block(kTextBox, kVml)),
                  kVml + c.block + kVml)
            << c.name;
    }
    // The same box in front of the text keeps its fallback.
    const std::string front =
        KeepVmlTextBoxes(WriterBox("behindDoc=\"0\" relativeHeight=\"7\"", kFill, "", kPlacedRect));
    EXPECT_EQ(front.find("mc:Choice"), std::string::npos) << front;
    EXPECT_NE(front.find("z-index:7;"), std::string::npos) << front;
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

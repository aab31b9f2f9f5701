/*
 * Checks the writers of pictures, text boxes and vector shapes by running them on a stream held in
 * memory and comparing the markup that comes out. Whole strings are compared where the output is
 * fixed, and short parts of it where only one attribute matters. The context handed to a writer
 * decides between the 2003 form, which carries picture data inside the document, and the package
 * form, which puts pictures in a folder and refers to them by relationship id. The package
 * pictures are tested in a child whose exit code brings the result back to the parent.
 */
#include "convert/word/pictures_and_shapes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/filelock/file_locker.h"
#include "convert/word/open_xml_document.h"
#include "convert/word/vml_shape_properties.h"
#include "convert/word/word_test_support.h"
#include "engine/render/colour/color.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;
using Testing::Utf8;

TEST(PicturesAndShapes, Base64IsPaddedToWholeGroups) {
    // Five bytes serve for each case, cut to the length under test. The last two, E0 10, split
    // into the bits 111000 000001 0000 and two zero bits, giving 4, B and A, with one "=" to fill
    // the group.
    const uint8_t bytes[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x10};
    const struct {
        size_t count;
        std::u16string text;
    } cases[] = {{0, u""}, {1, u"/w=="}, {3, u"/9j/"}, {4, u"/9j/4A=="}, {5, u"/9j/4BA="}};
    for (const auto& c : cases)
        EXPECT_EQ(EncodeBase64(bytes, c.count), c.text) << c.count;
}

// The vectors of RFC 4648, with line breaks and unpadded ends as 2003 documents carry them.
TEST(PicturesAndShapes, Base64DecodesTheStandardVectorsAndRefusesOtherText) {
    const struct {
        std::u16string text;
        std::string bytes;
    } cases[] = {{u"", ""},
                 {u"Zg==", "f"},
                 {u"Zm8=", "fo"},
                 {u"Zm9v", "foo"},
                 {u"Zm9vYg==", "foob"},
                 {u"Zm9vYmE=", "fooba"},
                 {u"Zm9vYmFy", "foobar"},
                 {u"Zm9v\r\nYmFy", "foobar"},
                 {u"Zm9vYg", "foob"},
                 {u"Zm9vYmE", "fooba"}};
    for (const auto& c : cases) {
        const auto bytes = DecodeBase64(c.text);
        // An assertion rather than an expectation, because the next line dereferences the
        // optional.
        ASSERT_TRUE(bytes.has_value()) << c.bytes;
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.bytes);
    }
    // Encoding and decoding must also agree on bytes above 7F, which the ASCII vectors do not
    // reach.
    const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x10};
    const auto back = DecodeBase64(EncodeBase64(jpeg, 5));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, std::vector<uint8_t>(jpeg, jpeg + 5));
    // In order: a character outside the alphabet, text going on after the padding, a lone
    // character, a lone character after a whole group, and a letter beyond ASCII. A lone character
    // holds only six bits, too few for a byte.
    for (const std::u16string bad : {u"Zm9v!", u"Zg==Zg==", u"Z", u"Zm9vY", u"\u00e9AAA"})
        EXPECT_FALSE(DecodeBase64(bad).has_value()) << testing::PrintToString(bad);
}

TEST(PicturesAndShapes, A2003PictureCarriesItsDataAndAnImageElement) {
    WideStringStream stream;
    const uint8_t bytes[] = {1, 2, 3};
    WriteContext context;
    context.useWord = true;
    context.packageOutput = false;
    // The rectangle takes left, top, right and bottom, so 1, 2, 3, 4 is a box 2 cm wide and 2 cm
    // high. The bytes 1, 2, 3 become AQID.
    Export(context, stream, bytes, 3, ObjectPlacement{Math::Rectangle(1, 2, 3, 4), 0, false}, 5);
    const std::string text = Utf8(stream.Text());
    const size_t name = text.find("<w:binData w:name=\"wordml://");
    ASSERT_EQ(name, 0u) << text;
    // The picture's name is made at run time, so it is cut out of the output instead of being
    // spelled out. The text before it is 28 characters long and the name is 36, namely 32
    // characters and ".jpg", which is why the fixed remainder starts at 64. The same name must
    // return in the imagedata source, as that is what ties the shape to its data.
    const std::string leaf = text.substr(28, 36);
    EXPECT_EQ(leaf.substr(32), ".jpg") << text;
    EXPECT_EQ(text.substr(64),
              "\">AQID</w:binData>\n<v:shape "
              "stroked=\"false\" filled=\"false\" "
              "style='mso-position-horizontal-relative:page; "
              "mso-position-vertical-relative:page; position:absolute; "
              "left:1.00000cm; top:2.00000cm; width:2.00000cm; "
              "height:2.00000cm; z-index:5; ' >\n<v:fill opacity=\"1\" />\n"
              "<v:stroke opacity=\"1\" />\n<v:imagedata src=\"wordml://" +
                  leaf + "\" />\n</v:shape>\n\n");
    // No data, no element.
    WideStringStream empty;
    Export(context, empty, bytes, 0, ObjectPlacement{Math::Rectangle(1, 2, 3, 4), 0, false}, 5);
    EXPECT_TRUE(empty.Text().empty());
}

// Runs inside the child. Its expectations are recorded there, and the caller turns them into an
// exit code.
void PackagePictures(const ScratchFolder& scratch) {
    OpenXMLDocument package(scratch / "package");
    package.CreateFolderStructur();
    Common::FileLocker locker;
    WriteContext context;
    context.package = &package;
    context.locker = &locker;
    WideStringStream stream;
    const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
    const ObjectPlacement placement{Math::Rectangle(1, 1, 2, 2), 0, false};
    Export(context, stream, jpeg, 4, placement, 1);
    // A picture file that is gone before it is written: no shape, no part.
    ExportImageFile(context, stream, scratch / "gone.png", placement, 2);
    const fs::path png = scratch.Write("kept.png", "\x89PNG data");
    // Locked beforehand so that the test can see the export release the lock as well as remove the
    // file.
    locker.Lock(png.u16string());
    ExportImageFile(context, stream, png, placement, 3);
    const std::string text = Utf8(stream.Text());
    EXPECT_NE(text.find("<v:imagedata r:id=\"rId1\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<v:imagedata r:id=\"rId2\"/>"), std::string::npos) << text;
    // Three exports but two ids: the missing file must not use one up, or the kept picture would
    // be rId3 and image3.
    EXPECT_EQ(text.find("rId3"), std::string::npos) << text;
    EXPECT_EQ(text.find("z-index:2"), std::string::npos) << text;
    // Must stop here on a wrong count, since the next line reads the second entry.
    ASSERT_EQ(package.GetImages().size(), 2u);
    EXPECT_EQ(package.GetImages()[1].first, u"media/image2.png");
    EXPECT_EQ(ScratchFolder::Read(scratch / "package/word/media/image2.png"), "\x89PNG data");
    EXPECT_FALSE(fs::exists(png));
    EXPECT_FALSE(locker.IsLocked(png.u16string()));
    // Counts what really lies in the media folder, so that a stray file from the failed copy would
    // show. The folder's lock file is not a picture and is left out.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(scratch / "package/word/media"))
        files += entry.path().filename() == "lock.lck" ? 0 : 1;
    EXPECT_EQ(files, 2u);
}

TEST(PicturesAndShapes, PackagePicturesBecomePartsAndAFailedCopyLeavesNoTrace) {
    ScratchFolder scratch;
    // In a child, so that the failure's line goes to a log of its own.
    const auto child = Testing::RunInChild(scratch.Path(), [&] {
        PackagePictures(scratch);
        // A failure recorded in the child does not reach the parent's test by itself, so it is
        // handed over as exit code 1.
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(child.exitCode, 0);
    // The report must name both the function and the path that could not be read.
    EXPECT_NE(child.log.find("In ExportImageFile: " + (scratch / "gone.png").string() + "."),
              std::string::npos)
        << child.log;
}

TEST(PicturesAndShapes, TextBoxesFlowByTheirAngle) {
    // Angles count to the nearest degree and wrap round: -90.4 is treated as 270 and 89.6 as 90.
    // At 45 degrees there is no layout-flow at all, so the style opens directly with the padding.
    const struct {
        float angle;
        const char* textbox;
    } cases[] = {
        {270.0f,
         "<v:textbox style='layout-flow:vertical; padding-left:0.00000pt; "
         "padding-top:0.00000pt; padding-right:0.00000pt; padding-bottom:0.00000pt; "
         "mso-layout-flow-alt:bottom-to-top; margin-left:0.00000pt; "
         "margin-top:0.00000pt; margin-right:0.00000pt; margin-bottom:0.00000pt; ' >"},
        {-90.4f, "layout-flow:vertical; padding-left"},
        {89.6f,
         "<v:textbox style='layout-flow:vertical; padding-left:0.00000pt; "
         "padding-top:0.00000pt; padding-right:0.00000pt; padding-bottom:0.00000pt; "
         "margin-left"},
        {45.0f, "<v:textbox style='padding-left:0.00000pt; "},
    };
    // The page documents handed to the word processor.
    WriteContext pages;
    pages.useWord = true;
    pages.packageOutput = false;
    for (const auto& c : cases) {
        WideStringStream stream;
        WriteTextBox(pages, stream, u"<w:p>\n</w:p>\n", Math::Rectangle(1, 2, 4, 3), c.angle, 7);
        const std::string text = Utf8(stream.Text());
        EXPECT_NE(text.find(c.textbox), std::string::npos) << c.angle << text;
        EXPECT_EQ(text.find("bottom-to-top") != std::string::npos,
                  c.angle == 270.0f || c.angle == -90.4f)
            << c.angle;
        // The frame grows by 0.05 cm each way; a turned one by Writer's inset of 0.15 cm
        // across its line as well, which it keeps inside a turned box of its own path, and by
        // the 0.254 cm (a tenth of an inch) Writer keeps inside the line's ends, at the frame's
        // top and bottom.
        const bool turned = c.angle != 45.0f;
        // For the turned box, left is 1 - 0.15 = 0.85 and width 3 + 0.05 + 2 * 0.15 = 3.35, while
        // top is 2 - 0.254 = 1.746 and height 1 + 0.05 + 2 * 0.254 = 1.558. The box at 45 degrees
        // gets only the 0.05.
        EXPECT_NE(text.find(turned ? "left:0.85000cm; top:1.74600cm; width:3.35000cm; "
                                     "height:1.55800cm;"
                                   : "left:1.00000cm; top:2.00000cm; width:3.05000cm; "
                                     "height:1.05000cm;"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(">\n<w:txbxContent>\n<w:p>\n</w:p>\n</w:txbxContent>\n</v:textbox>\n"
                            "</v:shape>\n\n"),
                  std::string::npos)
            << text;
    }
    // The package's text boxes grow by Writer's inset of 0.15 cm on every side, straight or
    // turned, its table boxes only at the top and bottom.
    const struct {
        float angle;
        bool table;
        const char* frame;
    } package[] = {
        {0.0f, false, "left:0.85000cm; top:1.85000cm; width:3.35000cm; height:1.35000cm;"},
        {0.0f, true, "left:1.00000cm; top:1.85000cm; width:3.05000cm; height:1.35000cm;"},
        {90.0f, false, "left:0.85000cm; top:1.85000cm; width:3.35000cm; height:1.35000cm;"},
    };
    // The package boxes start from the same 3 by 1 cm frame. Height becomes 1 + 0.05 + 2 * 0.15 =
    // 1.35 in all three cases, and only the table keeps its left edge at 1. The turned box takes
    // 0.15 at its line ends too, not the 0.254 used for the page documents.
    for (const auto& c : package) {
        WideStringStream stream;
        if (c.table)
            WriteTableBox(WriteContext{}, stream, u"<w:p/>", Math::Rectangle(1, 2, 4, 3), 7);
        else
            WriteTextBox(WriteContext{}, stream, u"<w:p/>", Math::Rectangle(1, 2, 4, 3), c.angle,
                         7);
        EXPECT_NE(Utf8(stream.Text()).find(c.frame), std::string::npos) << Utf8(stream.Text());
    }
    WideStringStream none;
    // A box without content must leave no empty shape behind.
    WriteTableBox(WriteContext{}, none, u"", Math::Rectangle(1, 2, 4, 3), 7);
    EXPECT_TRUE(none.Text().empty());
    const Math::Rectangle frame(1, 2, 4, 3);
    // The conditional inverts the flag, so this expects reversed to be true at 270.
    EXPECT_FALSE(MakeTextFrameExtent(270, frame).reversed ? false : true);
    // The origin is the frame edge from which the text runs: the bottom, 3, at 270, the top, 2, at
    // -270, which is the same turn as 90, and the left, 1, for an angle that is no quarter turn.
    EXPECT_EQ(MakeTextFrameExtent(270, frame).origin, 3.0f);
    EXPECT_EQ(MakeTextFrameExtent(-270, frame).origin, 2.0f);
    EXPECT_EQ(MakeTextFrameExtent(45, frame).origin, 1.0f);
}

TEST(PicturesAndShapes, VectorShapesTakeThePaintModeCapsJoinsAndDashes) {
    // Mode 4 fills only, 0 does neither, 7 does both and 1 strokes only. Caps and joins 0 to 2
    // each have a name, and the value 5 leaves the attribute out. A dash array of one entry gives
    // "dash", one of three gives "dashdot", and an empty one gives no dash style.
    const struct {
        int32_t mode;
        int32_t cap;
        int32_t join;
        std::vector<float> dash;
        const char* attributes;
        const char* stroke;
    } cases[] = {
        {4,
         0,
         0,
         {},
         "stroked=\"false\" filled=\"true\" fillcolor=\"#",
         "<v:stroke opacity=\"0.5\" joinstyle=\"miter\" miterlimit=\"10\" endcap=\"flat\" />"},
        {0,
         1,
         1,
         {3},
         "stroked=\"false\" filled=\"false\"",
         "joinstyle=\"round\" miterlimit=\"10\" dashstyle=\"dash\" endcap=\"round\" />"},
        {7,
         2,
         2,
         {3, 1, 1},
         "stroked=\"true\" filled=\"true\"",
         "joinstyle=\"bevel\" miterlimit=\"10\" dashstyle=\"dashdot\" endcap=\"square\" />"},
        {1,
         5,
         5,
         {},
         "stroked=\"true\" filled=\"false\"",
         "<v:stroke opacity=\"0.5\" miterlimit=\"10\" />"},
    };
    for (const auto& c : cases) {
        Core::GraphicsParameters parameters;
        parameters.lineCap = c.cap;
        parameters.lineJoin = c.join;
        parameters.dashArray = c.dash;
        parameters.lineWidth = 0.75f;
        parameters.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);
        // The colours' values come from the colour engine; without a colour there is none.
        parameters.strokeColor = nullptr;
        // Comes back as the opacity of the stroke element, which is written even in the modes
        // where stroked is false.
        parameters.strokeAlpha = 0.5f;
        const GraphicsParametrs graphics = MakeGraphicsParametrs(parameters, c.mode);
        PathCommands commands = {std::make_shared<PathRect>(Math::Rectangle(1, 1, 2, 2))};
        commands.front()->Transform(Math::Matrix(), Math::Matrix(), 0);
        WideStringStream stream;
        WriteVectorShape(commands, graphics, stream, false, 0.0f, 4);
        const std::string text = Utf8(stream.Text());
        // 0.75 wide under a scale of 2: 1.5 pt.
        EXPECT_NE(text.find("strokeweight=\"1.5pt\" "), std::string::npos) << text;
        EXPECT_NE(text.find(c.attributes), std::string::npos) << c.mode << text;
        EXPECT_NE(text.find(c.stroke), std::string::npos) << c.mode << text;
        EXPECT_NE(text.find("z-index:4;"), std::string::npos) << text;
        // A null colour must leave the attribute out rather than fall back to black.
        EXPECT_EQ(text.find("strokecolor"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace Converter::WordConverter

/*
 * Checks the package from outside: the tree on disk, the archive as the unzip tool lists and
 * extracts it, and the log of the cases that fail. BuildPackage follows the real order of calls:
 * the main stream begins and makes the folders, the body is written, images are added and
 * registered, and Finish writes the other parts, which leaves a tree ready for CompressFolder. The
 * failing cases run in a child whose exit code is 0 when all went as expected. They bring on the
 * failure through the file system itself, with a plain file where a folder is needed, a folder
 * where a file should go, or an image that is gone.
 */
#include "convert/word/open_xml_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/word/critical_document_exception.h"
#include "convert/word/main_stream.h"
#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;
using Testing::ReadUtf16File;
using Testing::RunInChild;

// A finished package of the sample document with the given count of JPEG images.
void BuildPackage(OpenXMLDocument& package, int images) {
    Common::FileLocker locker;
    MainStream stream(false, 0, &package);
    stream.BeginXML(locker);
    Testing::WriteSampleBody(stream.GetStream(), true);
    // The images come before Finish, which writes the relationships from those registered so far.
    // Each is registered before the next is asked for, so the numbers run on from 1.
    for (int i = 0; i < images; ++i) {
        const ImagePart image = package.AddImage(u".jpeg");
        // The temporary stream closes at the end of this statement, so RegisterImage finds the
        // bytes on disk. All images have equal bytes but stay separate, because StoredOnce is not
        // called.
        std::ofstream(image.fullPath, std::ios::binary) << "\xFF\xD8\xFF\xD9";
        package.RegisterImage(image);
    }
    stream.Finish();
}

// Splits at line ends without an empty last element: "a\nb\n" gives "a" and "b". Text with no
// final line end keeps its last piece, since substr shortens a count that is too long.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

TEST(OpenXMLDocument, TheArchiveListsThePartsInOrderThenTheImagesAndNoLockFile) {
    ScratchFolder scratch;
    OpenXMLDocument package(scratch / "base");
    BuildPackage(package, 2);
    // The empty name stands for the base folder itself.
    for (const char* folder : {"", "_rels", "docProps", "word", "word/_rels", "word/media"})
        EXPECT_TRUE(fs::exists(scratch / "base" / folder / "lock.lck")) << folder;
    ASSERT_TRUE(package.CompressFolder(scratch / "out.docx"));
    // With -Z1 unzip prints just the entry names, one to a line in the archive's own order, so the
    // comparison below checks the order too.
    const auto listed = RunTool(scratch, {"unzip", "-Z1", (scratch / "out.docx").string()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(Lines(listed.out),
              (std::vector<std::string>{
                  "[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                  "word/settings.xml", "word/_rels/document.xml.rels", "word/styles.xml",
                  "word/document.xml", "word/media/image1.jpeg", "word/media/image2.jpeg"}));
    // Every part is well-formed XML, UTF-16 with its byte order mark.
    const auto extracted = RunTool(
        scratch, {"unzip", "-q", (scratch / "out.docx").string(), "-d", (scratch / "x").string()});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
    for (const char* part :
         {"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
          "word/settings.xml", "word/_rels/document.xml.rels", "word/styles.xml",
          "word/document.xml"}) {
        const auto checked =
            RunTool(scratch, {"xmllint", "--noout", (scratch / "x" / part).string()});
        EXPECT_EQ(checked.exitCode, 0) << part << checked.err;
        // Searching backwards from position 0 can match only at the very start, so 0 means that
        // the part begins with the declaration and its line end.
        EXPECT_EQ(
            ReadUtf16File(scratch / "x" / part)
                .rfind("<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\n", 0),
            0u)
            << part;
    }
    // The suite names itself as the application.
    const std::string app = ReadUtf16File(scratch / "x" / "docProps/app.xml");
    EXPECT_NE(app.find("<Application>Vorla PDF</Application>"), std::string::npos) << app;
    EXPECT_EQ(app.find("<Template>"), std::string::npos) << app;
}

// The whole part is compared line by line, so an extra, missing or misplaced relationship fails as
// well. Without images, styles take rId1; with three they take rId4.
TEST(OpenXMLDocument, ImageIdsRunFromOneAndStylesTakeTheNextNumber) {
    const std::string settings =
        "<Relationship Id=\"rId0\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/settings\" Target=\"settings.xml\" />";
    const auto image = [](int n) {
        return "<Relationship Id=\"rId" + std::to_string(n) +
               "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "image\" Target=\"media/image" +
               std::to_string(n) + ".jpeg\" />";
    };
    const auto styles = [](int n) {
        return "<Relationship Id=\"rId" + std::to_string(n) +
               "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "styles\" Target=\"styles.xml\" />";
    };
    const std::string open =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::string declaration =
        "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>";
    ScratchFolder scratch;
    {
        OpenXMLDocument package(scratch / "none");
        BuildPackage(package, 0);
        EXPECT_EQ(
            Lines(ReadUtf16File(scratch / "none/word/_rels/document.xml.rels")),
            (std::vector<std::string>{declaration, open, settings, styles(1), "</Relationships>"}));
    }
    {
        OpenXMLDocument package(scratch / "three");
        BuildPackage(package, 3);
        EXPECT_EQ(Lines(ReadUtf16File(scratch / "three/word/_rels/document.xml.rels")),
                  (std::vector<std::string>{declaration, open, settings, image(1), image(2),
                                            image(3), styles(4), "</Relationships>"}));
    }
}

TEST(OpenXMLDocument, AnImageKeepsItsNumberUntilItIsRegistered) {
    ScratchFolder scratch;
    OpenXMLDocument package(scratch / "base");
    // No folders are made: AddImage only works out names and touches nothing on disk.
    const ImagePart first = package.AddImage(u".jpeg");
    const ImagePart again = package.AddImage(u".png");
    EXPECT_EQ(first.id, u"rId1");
    EXPECT_EQ(again.id, u"rId1");
    EXPECT_EQ(first.name, u"media/image1.jpeg");
    // The extension follows the call although the number stays the same.
    EXPECT_EQ(again.name, u"media/image1.png");
    EXPECT_EQ(first.fullPath, scratch / "base" / "word" / "media" / "image1.jpeg");
    package.RegisterImage(first);
    // No file was written for the first image, and the number still moves on: registration counts
    // the image even when its bytes cannot be read.
    EXPECT_EQ(package.AddImage(u".jpeg").id, u"rId2");
}

TEST(OpenXMLDocument, AnImageOfBytesStoredBeforeTakesTheStoredOneAndLeavesNoFile) {
    ScratchFolder scratch;
    OpenXMLDocument package(scratch / "base");
    ASSERT_TRUE(package.CreateFolderStructur());
    // Does what a caller of StoredOnce has to do: write the file, ask for a stored twin, and
    // register only if the answer is the image itself.
    const auto write = [&](const std::u16string& extension, const std::string& bytes) {
        const ImagePart image = package.AddImage(extension);
        std::ofstream(image.fullPath, std::ios::binary) << bytes;
        const ImagePart stored = package.StoredOnce(image);
        if (stored.id == image.id)
            package.RegisterImage(image);
        return std::make_pair(image, stored);
    };
    const auto [logo, logoStored] = write(u".png", "logo bytes");
    const auto [ball, ballStored] = write(u".png", "ball bytes");
    // The third write is handed rId3 and image3.png, matches the logo, and so comes back as rId1
    // without being registered.
    const auto [again, againStored] = write(u".png", "logo bytes");
    // Has to be checked before the next write: the number 3 was not used up, so that write gets
    // the same path and makes the file again.
    EXPECT_FALSE(fs::exists(again.fullPath));
    // The same length, other bytes.
    const auto [other, otherStored] = write(u".png", "logo bytez");
    // Four writes end in three images: the logo is rId1, the ball rId2, and the changed bytes take
    // the rId3 that the repeated logo left free.
    EXPECT_EQ(logoStored.id, u"rId1");
    EXPECT_EQ(ballStored.id, u"rId2");
    EXPECT_EQ(againStored.id, u"rId1");
    EXPECT_EQ(againStored.name, u"media/image1.png");
    EXPECT_EQ(otherStored.id, u"rId3");
    EXPECT_TRUE(fs::exists(other.fullPath));
    ASSERT_EQ(package.GetImages().size(), 3u);
    EXPECT_EQ(package.GetImages()[2].first, u"media/image3.png");
}

TEST(OpenXMLDocument, AnExistingBaseFolderIsReusedAndTheDestructorRemovesIt) {
    ScratchFolder scratch;
    const fs::path base = scratch / "base";
    // Only part of the tree exists beforehand; the missing folders are added around it.
    fs::create_directories(base / "word");
    scratch.Write("base/word/left.txt", "from before");
    {
        // The inner block ends the package's life before the last check. The destructor removes
        // the whole base folder, together with the file that was there before.
        OpenXMLDocument package(base);
        EXPECT_TRUE(package.CreateFolderStructur());
        EXPECT_TRUE(fs::exists(base / "word" / "left.txt"));
        EXPECT_TRUE(fs::exists(base / "word" / "media" / "lock.lck"));
    }
    EXPECT_FALSE(fs::exists(base));
}

TEST(OpenXMLDocument, ABaseFolderUnderAPlainFileEndsTheDocument) {
    ScratchFolder scratch;
    scratch.Write("plain", "not a folder");
    const auto run = RunInChild(scratch.Path(), [&] {
        // A folder cannot be made below a plain file, so the first create_directory fails and
        // CreateFolder throws without trying again.
        OpenXMLDocument package(scratch / "plain" / "base");
        try {
            package.CreateFolderStructur();
        } catch (const CriticalDocumentException&) {
            return 0;
        }
        return 1;
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find(
                  "In OpenXMLDocument::CreateFolder(): " + (scratch / "plain" / "base").string() +
                  ".Exception \"filesystem::wfilesystem_error:\" "),
              std::string::npos)
        << run.log;
}

TEST(OpenXMLDocument, AnArchiveThatCannotBeCreatedAnswersFalseAndKeepsTheFolder) {
    ScratchFolder scratch;
    scratch.Write("plain", "not a folder");
    const auto run = RunInChild(scratch.Path(), [&] {
        OpenXMLDocument package(scratch / "base");
        BuildPackage(package, 1);
        // The result path lies below a plain file, so the archive cannot even be created. The
        // answer is false, not an exception, and the child goes on.
        if (package.CompressFolder(scratch / "plain" / "out.docx"))
            return 1;
        if (!fs::exists(scratch / "base" / "word" / "document.xml"))
            return 2;
        // A second try at a good path still has every part.
        if (!package.CompressFolder(scratch / "good.docx"))
            return 3;
        // Each other return value names the step that went wrong: 1 for the bad path accepted, 2
        // for the tree lost, 3 for the second try failed.
        return 0;
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("In OpenXMLDocument::CompressFolder(): function fail.Exception "
                           "\"ZIP::CreateError:\" "),
              std::string::npos)
        << run.log;
    // The package was destroyed when the lambda returned, which removed its tree; the finished
    // archive lies outside it and stays.
    EXPECT_FALSE(fs::exists(scratch / "base"));
    const auto listed = RunTool(scratch, {"unzip", "-Z1", (scratch / "good.docx").string()});
    EXPECT_NE(listed.out.find("word/media/image1.jpeg"), std::string::npos) << listed.out;
}

TEST(OpenXMLDocument, AnEntryThatCannotBeAddedEndsTheDocumentAndLeavesNoArchive) {
    ScratchFolder scratch;
    const auto run = RunInChild(scratch.Path(), [&] {
        OpenXMLDocument package(scratch / "base");
        BuildPackage(package, 1);
        // The image remains registered while its file is gone. Images are added last, so the
        // archive already has its other entries when this one fails.
        fs::remove(scratch / "base" / "word" / "media" / "image1.jpeg");
        try {
            package.CompressFolder(scratch / "out.docx");
        } catch (const CriticalDocumentException&) {
            // Leaving 2 here means that the exception came but the partial result file was still
            // there.
            return fs::exists(scratch / "out.docx") ? 2 : 0;
        }
        return 1;
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("In OpenXMLDocument::CompressFolder(): function fail.Exception "
                           "\"ZIP::CompressError:\" "),
              std::string::npos)
        << run.log;
}

TEST(OpenXMLDocument, APartThatCannotBeWrittenEndsTheDocument) {
    ScratchFolder scratch;
    const auto run = RunInChild(scratch.Path(), [&] {
        OpenXMLDocument package(scratch / "base");
        package.CreateFolderStructur();
        // A folder takes the name of the part, so the file cannot be opened for writing.
        fs::create_directory(scratch / "base" / "word" / "styles.xml");
        try {
            package.AddStylesFile();
        } catch (const CriticalDocumentException&) {
            return 0;
        }
        return 1;
    });
    EXPECT_EQ(run.exitCode, 0);
    // The failed open shows up at the first line written, so the log names AddStylesFile and its
    // own failure text rather than CreateFile.
    EXPECT_NE(run.log.find("In OpenXMLDocument::AddStylesFile(): Add 'styles.xml' file "
                           "failed.Exception \"ostream::failure:\" cannot open "),
              std::string::npos)
        << run.log;
}

}  // namespace
}  // namespace Converter::WordConverter

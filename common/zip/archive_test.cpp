/*
 * Tests Archive on real files in a scratch folder: the entry names it writes, the exception type
 * and text of each failure, and when closing throws. Failing writes come from /dev/full, a Linux
 * device that can be opened but refuses written data for lack of space.
 */
#include "common/zip/archive.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/zip/test_zip_layout.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using Common::ZIP::AddError;
using Common::ZIP::Archive;
using Common::ZIP::CompressError;
using Common::ZIP::CreateError;
using Core::Testing::ScratchFolder;

TEST(ZipArchive, AddsFilesUnderTheirNames) {
    ScratchFolder scratch;
    const auto styles = scratch.Write("parts/styles.xml", "<w:styles/>");
    const auto document = scratch.Write("parts/document.xml", "<w:document/>");
    {
        // The scope ends before the file is read, because the archive's directory is written only
        // at the close.
        Archive archive(scratch / "out.docx");
        archive.AddFile(u"word\\styles.xml", styles);
        archive.AddFile(u"word\\document.xml", document);
    }  // the destructor closes
    const std::string bytes = ScratchFolder::Read(scratch / "out.docx");
    const ZipTesting::Layout layout = ZipTesting::ReadLayout(bytes);
    ASSERT_EQ(layout.entries.size(), 2u);
    EXPECT_EQ(layout.entries[0].name, "word/styles.xml");
    EXPECT_EQ(layout.entries[1].name, "word/document.xml");
}

TEST(ZipArchive, FailuresAreTheirExceptions) {
    ScratchFolder scratch;
    try {
        Archive archive(scratch / "no-folder" / "out.zip");
        FAIL() << "made an archive in a missing folder";
    } catch (const CreateError& error) {
        EXPECT_STREQ(error.what(), "Cant create zip archive.");
    }
    // A default-made archive holds no writer, and a failed Create leaves it that way, so adding to
    // it must fail as well.
    Archive later;
    EXPECT_FALSE(later.IsOpen());
    EXPECT_THROW(later.Create(scratch / "no-folder" / "out.zip"), CreateError);
    EXPECT_THROW(later.AddFile(u"a", scratch / "a"), AddError);  // no writer held

    Archive archive(scratch / "out.zip");
    const auto missing = scratch / "caf\xc3\xa9.txt";
    try {
        archive.AddFile(u"a.txt", missing);
        FAIL() << "added a missing file";
    } catch (const AddError& error) {
        // The path in narrow text: the é as the one byte of the ANSI code page.
        EXPECT_EQ(std::string(error.what()),
                  "Cant add file to archive: " + (scratch / "caf\xe9.txt").string());
    }
    // The failed add leaves the writer open, so the archive can still be closed normally; the
    // second close finds no writer and does nothing.
    EXPECT_NO_THROW(archive.Close());
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_NO_THROW(archive.Close());
}

TEST(ZipArchive, AFailingCloseThrowsOnce) {
    ScratchFolder scratch;
    const auto part = scratch.Write("part.xml", "<x/>");
    Archive archive("/dev/full");
    EXPECT_THROW(archive.AddFile(u"part.xml", part), AddError);
    try {
        archive.Close();
        FAIL() << "closed an archive that could not be written";
    } catch (const CompressError& error) {
        EXPECT_STREQ(error.what(), "Cant close zip archive.");
        // The close failure must be the plain base type, so that a handler for CreateError does
        // not catch it.
        EXPECT_EQ(dynamic_cast<const CreateError*>(&error), nullptr);
    }
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_NO_THROW(archive.Close());
}  // nor does the destructor close again

TEST(ZipArchive, TheDestructorThrowsUnlessUnwinding) {
    // Nothing is added here: even an empty archive has a closing record to write, and that is what
    // fails.
    EXPECT_THROW({ Archive archive("/dev/full"); }, CompressError);
    try {
        Archive archive("/dev/full");
        // The archive is destroyed while this exception is under way. Its close fails too, but the
        // destructor keeps quiet, so the first exception arrives unchanged.
        throw std::logic_error("first");
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "first");
    }
}

}  // namespace

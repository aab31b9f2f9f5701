/*
 * Checks the main stream through what it leaves on disk and in the log: whole documents against
 * golden files, the answer of Finish, the file left by a failed write, and the exception for a
 * main part that cannot be opened. Cases that expect log lines run through RunInChild, whose exit
 * code carries the verdict and whose captured log is searched afterwards. The 2003 cases pass no
 * package and remove their temporary file themselves. The DOCX cases declare the package before
 * the stream, so that it outlives the stream that was given its pointer.
 */
#include "convert/word/main_stream.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "convert/word/critical_document_exception.h"
#include "convert/word/open_xml_document.h"
#include "convert/word/run_property.h"
#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;
using Testing::ReadUtf16File;
using Testing::RunInChild;

std::string Golden(const char* name) {
    return ScratchFolder::Read(fs::path(VORLA_TEST_SOURCE_DIR) / "testdata" / name);
}

// Escaping the ampersand last would turn the references already inserted into escaped text. Blanks
// replace controls one for one, so the eight units of the fourth case stay eight. Accented letters
// and the surrogate pair pass unchanged.
TEST(EscapeXmlText, ReplacesTheFiveCharactersInOrderAndControlsByBlanks) {
    const struct {
        std::u16string text;
        std::u16string escaped;
    } cases[] = {
        {u"a<b & 'c' > d", u"a&lt;b &amp; &#39;c&#39; &gt; d"},
        {u"say \"hi\"", u"say &quot;hi&quot;"},
        // The ampersand goes first, so an entity in the text is escaped once, not looped.
        {u"&amp;", u"&amp;amp;"},
        {u"a\tb\rc\nd\x01", u"a b c d "},
        {u"\u00e9\u20ac \U0001F600", u"\u00e9\u20ac \U0001F600"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeXmlText(c.text), c.escaped) << Testing::Utf8(c.text);
}

// The document of three runs, two paragraphs and two sections, in both dialects, against
// goldens written out by hand from the formats' rules.
TEST(MainStream, TheSampleDocumentInBothDialectsMatchesItsGolden) {
    ScratchFolder scratch;
    {
        Common::FileLocker locker;
        MainStream stream(true, 11, nullptr);
        stream.BeginXML(locker);
        const fs::path path(stream.GetFilePath());
        EXPECT_EQ(path.extension(), ".xml");
        // The temporary name differs from file to file, so only its length of 32 characters and
        // its extension are checked.
        EXPECT_EQ(path.stem().string().size(), 32u);
        Testing::WriteSampleBody(stream.GetStream(), false);
        EXPECT_TRUE(stream.Finish());
        // Read after Finish, which adds the footer and closes the file; before that the file is
        // incomplete.
        EXPECT_EQ(ReadUtf16File(path), Golden("document_2003.xml"));
        stream.DeleteXMLFile(locker);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(locker.IsLocked(path.u16string()));
    }
    {
        OpenXMLDocument package(scratch / "package");
        Common::FileLocker locker;
        // The version does not count in DOCX mode: Finish answers false below although 0 is less
        // than 12.
        MainStream stream(false, 0, &package);
        stream.BeginXML(locker);
        EXPECT_EQ(fs::path(stream.GetFilePath()), scratch / "package" / "word" / "document.xml");
        Testing::WriteSampleBody(stream.GetStream(), true);
        EXPECT_FALSE(stream.Finish());
        EXPECT_EQ(ReadUtf16File(package.GetDocumentPath()), Golden("document_package.xml"));
        // Finish wrote the other parts.
        EXPECT_TRUE(fs::exists(scratch / "package" / "word" / "styles.xml"));
    }
}

TEST(MainStream, FinishTellsWhetherTheOfficeProgramTakesTheFileAsIs) {
    // 11 and 12 are the two sides of the boundary.
    for (const auto& [version, result] : {std::pair{11, true}, std::pair{12, false}}) {
        Common::FileLocker locker;
        MainStream stream(true, version, nullptr);
        stream.BeginXML(locker);
        EXPECT_EQ(stream.Finish(), result) << version;
        stream.DeleteXMLFile(locker);
    }
}

TEST(MainStream, EmptyVmlBracketsAreTwoLinesAndEachBeginXmlMakesANewFile) {
    Common::FileLocker locker;
    MainStream stream(true, 11, nullptr);
    stream.BeginXML(locker);
    const std::u16string first = stream.GetFilePath();
    const int64_t bodyStart = stream.GetStream().Tell();
    stream.BeginVML();
    stream.EndVML();
    // Tell counts UTF-16 units, not bytes: the opening tag has 8 and the closing tag 9, each with
    // a line end, which makes 19.
    EXPECT_EQ(stream.GetStream().Tell() - bodyStart, 19);
    EXPECT_TRUE(stream.CloseXMLFile());
    const std::string text = ReadUtf16File(fs::path(first));
    EXPECT_NE(text.find("<w:body>\n<w:pict>\n</w:pict>\n</w:body>\n</w:wordDocument>\n"),
              std::string::npos)
        << text;
    // The same stream starts over. The first file stays on disk and locked, and the stream's path
    // now names the second.
    stream.BeginXML(locker);
    EXPECT_NE(stream.GetFilePath(), first);
    EXPECT_TRUE(fs::exists(fs::path(first)));
    stream.CloseXMLFile();
    stream.DeleteXMLFile(locker);
    // DeleteXMLFile dealt with the current path, so the first file is unlocked and removed by the
    // path kept in first.
    locker.Unlock(first);
    fs::remove(fs::path(first));
}

// A disk that fills up: the file-size limit stops writes part way. The failing writer logs its
// line, the partial element is cut off, and every later writer fails and logs again.
TEST(MainStream, AStreamThatFailsLogsEachWriterAndCutsOffThePartialElement) {
    ScratchFolder scratch;
    const fs::path file = scratch / "document.xml";
    // The size limit and the ignored signal hold for a whole process, so they are set in a child.
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
    const auto run = RunInChild(scratch.Path(), [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        Common::FileLocker locker;
        OpenXMLDocument package(scratch / "package");
        MainStream stream(false, 0, &package);
        stream.BeginXML(locker);
        WideStream& out = stream.GetStream();
        RunProperty run(&out, true);
        const int64_t header = out.Tell();
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // The header takes header * 2 bytes, two per unit. Forty more leave room for 20 units, so
        // the run's element starts to reach the disk but cannot be completed.
        const rlimit small{static_cast<rlim_t>(header * 2 + 40), limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        run.SetFont(u"Liberation Sans");
        run.InsertText(u"a run too long for what is left of the disk");
        // Back at exactly the header's size, the file has lost the part of the run that did fit.
        const bool cut =
            fs::file_size(package.GetDocumentPath()) == static_cast<uintmax_t>(header * 2);
        stream.BeginVML();
        stream.EndVML();
        const bool closed = stream.CloseXMLFile();
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The package's destructor removes its tree when the lambda returns, so the parent needs a
        // copy outside it.
        fs::copy_file(package.GetDocumentPath(), file);
        // Bit 1 means the partial element was left in, bit 2 that CloseXMLFile claimed success; 0
        // is the one good result.
        return (cut ? 0 : 1) + (closed ? 2 : 0);
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(
        run.log.find("In RunProperty::InsertText: function fail.Exception \"ostream::failure:\" "
                     "write failed: File too large"),
        std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("In BeginVML(): function fail.Exception \"ostream::failure:\" "),
              std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("In EndVML(): function fail."), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("In CloseXMLFile(): function fail."), std::string::npos) << run.log;
    // The file ends where the header ended: no half run.
    const std::string text = ReadUtf16File(file);
    // Nine is the length of the body's opening tag with its line end, the last thing the header
    // writes.
    EXPECT_EQ(text.substr(text.size() - 9), "<w:body>\n");
}

TEST(MainStream, AMainPartThatCannotBeOpenedEndsTheDocumentWithItsLogLine) {
    ScratchFolder scratch;
    const auto run = RunInChild(scratch.Path(), [&] {
        Common::FileLocker locker;
        OpenXMLDocument package(scratch / "package");
        package.CreateFolderStructur();
        // A folder where the main part should be: the open fails, the header's write reports.
        fs::create_directory(package.GetDocumentPath());
        // BeginXML reuses the folders made above, so the folder in the main part's place is still
        // there when it opens the file.
        MainStream stream(false, 0, &package);
        try {
            stream.BeginXML(locker);
        } catch (const CriticalDocumentException&) {
            return 0;
        }
        return 1;
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.log.find("In BeginXML(): function fail.Exception \"ostream::failure:\" cannot "
                           "open "),
              std::string::npos)
        << run.log;
}

}  // namespace
}  // namespace Converter::WordConverter

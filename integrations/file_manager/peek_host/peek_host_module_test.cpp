/*
 * Checks the parts of the preview host that need neither a window nor a document: how words become
 * a command line, how a subject becomes a local path, and how the surrogate hands out previewers.
 * The first three tests run tables of cases through the static methods of PeekHostModule. The last
 * walks one surrogate through its life in order, from no factory through three loaded classes to
 * freed, so each of its steps relies on the one before.
 */
#include "integrations/file_manager/peek_host/peek_host_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integrations/file_manager/peek_host/preview_surrogate.h"

namespace {

using Action = PeekHostModule::Action;
using Words = std::vector<std::string>;

// Each case gives the words after the program's name and the fields expected from them. The
// refused window ids cover a missing value, zero, a word that is no number, and 0x100000000, the
// first value beyond 32 bits.
TEST(PeekHostModule, CommandLines) {
    struct Case {
        Words words;
        Action action;
        std::string subject;
        uint32_t parent;
        std::u16string clsid;
    };
    // The class expected whenever the words name none, as it is the default of CommandLine.
    const std::u16string ours = PeekHandler::kClassId;
    const Case cases[] = {
        {{"-RegServer"}, Action::Register, "", 0, ours},
        {{"/REGSERVER"}, Action::Register, "", 0, ours},
        {{"-unregserver"}, Action::Unregister, "", 0, ours},
        // Registration wins over anything else on the line.
        {{"a.pdf", "-UnRegServer"}, Action::Unregister, "a.pdf", 0, ours},
        {{"/docs/a.pdf"}, Action::Preview, "/docs/a.pdf", 0, ours},
        {{"file:///docs/a%20b.pdf"}, Action::Preview, "file:///docs/a%20b.pdf", 0, ours},
        {{"--parent", "0x3a00007", "a.pdf"}, Action::Preview, "a.pdf", 0x3a00007, ours},
        {{"a.pdf", "--parent", "1234"}, Action::Preview, "a.pdf", 1234, ours},
        // Words of a starter's own and later documents are not ours.
        {{"-Embedding", "a.pdf", "b.pdf"}, Action::Preview, "a.pdf", 0, ours},
        // A braced class identifier names the class; a braced file name is a file.
        {{"{11feac50-870a-48ff-acab-0af6b902a3e4}", "a.pdf"},
         Action::Preview,
         "a.pdf",
         0,
         u"{11FEAC50-870A-48FF-ACAB-0AF6B902A3E4}"},
        {{"{draft}.pdf"}, Action::Preview, "{draft}.pdf", 0, ours},
        {{}, Action::Usage, "", 0, ours},
        {{"-Embedding"}, Action::Usage, "", 0, ours},
        {{"--parent"}, Action::Usage, "", 0, ours},
        {{"--parent", "0", "a.pdf"}, Action::Usage, "", 0, ours},
        {{"--parent", "window", "a.pdf"}, Action::Usage, "", 0, ours},
        {{"--parent", "0x100000000", "a.pdf"}, Action::Usage, "", 0, ours},
    };
    for (const Case& c : cases) {
        // The joined words name the failing case in the test's output.
        std::string joined;
        for (const std::string& word : c.words)
            joined += word + " ";
        SCOPED_TRACE(joined);
        const PeekHostModule::CommandLine line = PeekHostModule::ParseCommandLine(c.words);
        EXPECT_EQ(line.action, c.action);
        // For a refused line only the presence of a message counts. Its other fields may hold what
        // was read before the error, so they are not compared.
        if (c.action == Action::Usage) {
            EXPECT_FALSE(line.error.empty());
            continue;
        }
        EXPECT_EQ(line.subject, c.subject);
        EXPECT_EQ(line.parent, c.parent);
        EXPECT_EQ(line.clsid, c.clsid);
    }
}

// The sizes sit on both sides of each limit: 1 and 4096 pass, 0 and 4097 do not, so a change of
// PeekPicture::kMaxSize needs new cases here. Input and output must come back exactly as given, a
// URI included, because parsing does not resolve them.
TEST(PeekHostModule, ThePictureCall) {
    struct Case {
        Words words;
        Action action;
        int size;
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {{"-s", "256", "/in/a.pdf", "/out/a.png"}, Action::Picture, 256, "/in/a.pdf", "/out/a.png"},
        {{"-s", "1", "file:///in/a.pdf", "o"}, Action::Picture, 1, "file:///in/a.pdf", "o"},
        {{"-s", "4096", "a", "b"}, Action::Picture, 4096, "a", "b"},
        {{"-s", "4097", "a", "b"}, Action::Usage, 0, "", ""},
        {{"-s", "0", "a", "b"}, Action::Usage, 0, "", ""},
        {{"-s", "-5", "a", "b"}, Action::Usage, 0, "", ""},
        {{"-s", "12px", "a", "b"}, Action::Usage, 0, "", ""},
        {{"-s", "256", "a"}, Action::Usage, 0, "", ""},
        {{"-s"}, Action::Usage, 0, "", ""},
    };
    for (const Case& c : cases) {
        // The size tells the cases apart; the check on the count keeps the lone "-s" from reading
        // past its only word.
        SCOPED_TRACE(c.words.size() > 1 ? c.words[1] : "-s alone");
        const PeekHostModule::CommandLine line = PeekHostModule::ParseCommandLine(c.words);
        EXPECT_EQ(line.action, c.action);
        // A refused call leaves size, input and output unset, so the zeros and empty texts in
        // those rows are only fillers.
        if (c.action != Action::Picture)
            continue;
        EXPECT_EQ(line.size, c.size);
        EXPECT_EQ(line.input, c.input);
        EXPECT_EQ(line.output, c.output);
    }
}

// An empty result means the subject is no local file. The scheme and the percent escapes matter
// only in a URI: "FILE:" is accepted in capitals and "%C3%A9" becomes the two bytes of one UTF-8
// letter, while a plain path passes through unchanged.
TEST(PeekHostModule, LocalPaths) {
    const std::pair<std::string, std::string> cases[] = {
        {"/docs/a b.pdf", "/docs/a b.pdf"},
        {"a.pdf", "a.pdf"},
        // A colon in a file name is no scheme.
        {"/docs/a:b.pdf", "/docs/a:b.pdf"},
        {"./x:y.pdf", "./x:y.pdf"},
        {"file:///docs/a%20b%C3%A9.pdf", "/docs/a b\xC3\xA9.pdf"},
        {"FILE:///docs/a.pdf", "/docs/a.pdf"},
        {"file://localhost/docs/a.pdf", "/docs/a.pdf"},
        // Only local files are files.
        {"file://server/docs/a.pdf", ""},
        {"https://example.org/a.pdf", ""},
        {"smb://server/share/a.pdf", ""},
        {"", ""},
    };
    for (const auto& [subject, path] : cases)
        EXPECT_EQ(PeekHostModule::LocalPath(subject), path) << subject;
}

// The surrogate has one factory at a time, and each LoadDllServer decides which class it serves
// from then on.
TEST(PreviewSurrogate, ServesOneClassUntilFreed) {
    // Declared before the surrogate, whose callback refers to it, so that it outlives the
    // surrogate.
    int quits = 0;
    PreviewSurrogate surrogate([&] { ++quits; });
    // There is no factory until a class has been loaded, which is why RunPreview checks for null.
    EXPECT_EQ(surrogate.GetFactory(), nullptr);

    // No class identifier: a factory that serves no class.
    EXPECT_FALSE(surrogate.LoadDllServer(u"{not a class}"));
    // A refused identifier still leaves a factory behind, so callers must also expect a null
    // previewer from CreateInstance.
    ASSERT_NE(surrogate.GetFactory(), nullptr);
    EXPECT_EQ(surrogate.GetFactory()->GetCurrentCLSID(), PreviewerFactory::kNullClassId);
    EXPECT_EQ(surrogate.GetFactory()->CreateInstance(), nullptr);

    // A class the host has no previewer of.
    EXPECT_TRUE(surrogate.LoadDllServer(u"{68F26D0D-E70F-4223-AF5B-D01229FD890F}"));
    // Loading succeeds for any well-formed identifier here; that the class is unknown shows only
    // when a previewer is asked for.
    EXPECT_EQ(surrogate.GetFactory()->CreateInstance(), nullptr);

    // The previewer's class, in any case; each request a new previewer.
    EXPECT_TRUE(surrogate.LoadDllServer(u"{21b72aa4-efea-4b16-bcad-c5604bd61fa4}"));
    const std::unique_ptr<PeekHandler> first = surrogate.GetFactory()->CreateInstance();
    const std::unique_ptr<PeekHandler> second = surrogate.GetFactory()->CreateInstance();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both previewers are alive at this point, so different addresses prove two separate objects.
    EXPECT_NE(first.get(), second.get());

    // Freeing calls the quit callback once and drops the factory, while the two previewers above
    // still exist and belong to the test.
    surrogate.FreeSurrogate();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(surrogate.GetFactory(), nullptr);
}

}  // namespace

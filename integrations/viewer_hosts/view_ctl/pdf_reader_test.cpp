/*
 * Drives the reader from an address to the path it would show, and then its channel with a starter
 * that starts nothing. The fixture puts the cache and the temporary folder below one scratch
 * folder and sets up two answers: a PDF document under an escaped name and a web page under a
 * PDF's name. Tests compare the reader's path with the files left in both folders, since a load
 * passes through the cache first and the temporary folder second.
 */
#include "integrations/viewer_hosts/view_ctl/pdf_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "integrations/viewer_hosts/url_cache/test_http_server.h"
#include "platform/shell_folders/test_environment.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

const std::string kPdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";

void Put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// With the error code a missing folder gives an empty list instead of an exception. The names are
// sorted because directory order is unspecified.
std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PDFReaderTest : public ::testing::Test {
protected:
    PDFReaderTest() {
        environment_.Set("XDG_CACHE_HOME", (scratch_ / "cache").string());
        ::chmod(scratch_.Path().c_str(), 0700);
        environment_.Set("XDG_RUNTIME_DIR", scratch_.Path().string());
        environment_.Set("DISPLAY", std::nullopt);
        server_.Answer("/a%20b.pdf", "200 OK", kPdf);
        server_.Answer("/a.pdf", "200 OK", "<html><body>a page</body></html>");
    }
    fs::path Cache() const { return scratch_ / "cache" / "vorla-pdf" / "url-cache"; }
    fs::path Temporary() const { return scratch_ / "cache" / "Temporary PDF Files"; }
    // The reader keeps UTF-16 paths; as UTF-8 they compare directly with the string of a file
    // system path.
    static std::string Path(const std::u16string& path) {
        std::string out;
        Platform::Utf8::Encode(path, out);
        return out;
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    HttpTesting::Server server_;
};

TEST_F(PDFReaderTest, TheDocumentGoesThroughTheCacheIntoTheTemporaryFolder) {
    PDFReader reader;
    ASSERT_EQ(reader.Load(Platform::Utf8::Decode(server_.Url("/a%20b.pdf"))), PDFReader::kOk);
    // One name only: the cache file was renamed, not copied, so no "a%20b.pdf" stays beside it.
    EXPECT_EQ(Files(Cache()), std::vector<std::string>{"a b.pdf"});
    EXPECT_EQ(Path(reader.GetDocumentPath()), (Temporary() / "a b.pdf").string());
    EXPECT_EQ(ScratchFolder::Read(Temporary() / "a b.pdf"), kPdf);
    EXPECT_EQ(fs::status(Temporary()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(PDFReaderTest, ACopyAlreadyThereIsShownUnchanged) {
    // These bytes differ from the server's document, so the last check can tell the older copy
    // from a fresh one.
    Put(Temporary() / "a b.pdf", "%PDF-1.4 the older copy");
    ::chmod(Temporary().c_str(), 0700);
    PDFReader reader;
    ASSERT_EQ(reader.Load(Platform::Utf8::Decode(server_.Url("/a%20b.pdf"))), PDFReader::kOk);
    EXPECT_EQ(Path(reader.GetDocumentPath()), (Temporary() / "a b.pdf").string());
    EXPECT_EQ(ScratchFolder::Read(Temporary() / "a b.pdf"), "%PDF-1.4 the older copy");
}

TEST_F(PDFReaderTest, WhatIsNoPdfDocumentOpensNothingAndLeavesNothing) {
    PDFReader reader;
    // A successful load comes first, so that there is a path and a file in each folder which the
    // failing loads could disturb.
    ASSERT_EQ(reader.Load(Platform::Utf8::Decode(server_.Url("/a%20b.pdf"))), PDFReader::kOk);
    const std::u16string before = reader.GetDocumentPath();
    // "/a.pdf" is answered with "200 OK", so its content alone makes the load fail; "/gone.pdf"
    // has no answer set up.
    EXPECT_EQ(reader.Load(Platform::Utf8::Decode(server_.Url("/a.pdf"))), PDFReader::kFail);
    EXPECT_EQ(reader.Load(Platform::Utf8::Decode(server_.Url("/gone.pdf"))), PDFReader::kFail);
    EXPECT_EQ(reader.GetDocumentPath(), before);
    EXPECT_EQ(Files(Cache()), std::vector<std::string>{"a b.pdf"});
    EXPECT_EQ(Files(Temporary()), std::vector<std::string>{"a b.pdf"});
    // No address: nothing changes.
    EXPECT_EQ(reader.Load(u""), PDFReader::kOk);
    EXPECT_EQ(reader.GetDocumentPath(), before);
}

TEST_F(PDFReaderTest, TheFirstSizeStartsTheChannelAndLaterOnesResize) {
    std::atomic<int> starts{0};
    std::u16string tail;
    // The starter records its argument and returns false, so no program is started and the channel
    // ends in the state Failed.
    PDFReader reader([&](const std::u16string& given) {
        tail = given;
        ++starts;
        return false;
    });
    // Destroyed before any size: nothing to do.
    reader.OnDestroy();
    EXPECT_EQ(reader.GetChannel(), nullptr);
    // The first size makes the channel and calls the starter; the second finds the channel there
    // and must not start another, hence one start for two sizes.
    reader.OnSize(7, 640, 480);
    ASSERT_NE(reader.GetChannel(), nullptr);
    reader.OnSize(7, 800, 600);
    reader.OnDestroy();
    EXPECT_EQ(starts, 1);
    // The expected text is 48 characters long, with the blank at its end; what follows it is not
    // compared.
    EXPECT_EQ(tail.substr(0, 48), u" -hideMode -empty -newInstance -startServerPipe ");
    // The channel outlives OnDestroy, so its state can still be asked for.
    EXPECT_EQ(reader.GetChannel()->GetState(), ViewerChannel::State::Failed);
}

}  // namespace

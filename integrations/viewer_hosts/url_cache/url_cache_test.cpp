/*
 * Checks the naming rules on plain strings first, then the cache folder, the PDF check and
 * downloads on real files. The fixture points XDG_CACHE_HOME into its scratch folder before a
 * test's body runs, so the files the cache writes land below Cache() and can be listed there.
 * Input files are written with Put, web answers come from a test HTTP server set up in the test
 * itself, and results are read back from disk as well as from the return values.
 */
#include "integrations/viewer_hosts/url_cache/url_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "integrations/viewer_hosts/url_cache/test_http_server.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

void Put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

const std::string kPdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";

TEST(UrlCacheNames, TheLastPartOfTheAddressWithItsEscapes) {
    struct Case {
        const char* url;
        const char* extension;
        const char* name;
    };
    // The query goes before the extension is looked at: "get?file=a.pdf" becomes "get" and then
    // "get.pdf". "c%20d.pdf" ends with the extension already and gets no second one. "%2e%2e" is
    // an ordinary name as long as it is not decoded, while a plain ".." falls back to "document".
    const Case cases[] = {
        {"http://127.0.0.1:8080/a%20b.pdf", "", "a%20b.pdf"},
        {"https://example.org/docs/report.pdf?x=1#page=2", "", "report.pdf"},
        {"file:///x/c%20d.pdf", "pdf", "c%20d.pdf"},
        {"http://example.org/get?file=a.pdf", "pdf", "get.pdf"},
        {"http://example.org/", "pdf", "document.pdf"},
        {"http://example.org", "", "document"},
        {"http://example.org/..", "", "document"},
        {"http://example.org/.hidden", "pdf", "document.pdf"},
        {"http://example.org/a/b/%2e%2e", "", "%2e%2e"},
        {"http://example.org/manual", "pdf", "manual.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlCache::EntryName(c.url, c.extension), c.name) << c.url;
    // A last part of 300 characters is cut to 200.
    EXPECT_EQ(UrlCache::EntryName("http://h/" + std::string(300, 'x')).size(), 200u);
}

TEST(UrlCacheNames, OnlyEscapedBlanksAreUnescaped) {
    EXPECT_EQ(UrlCache::UnescapeSpaces("a%20b%20%20c.pdf"), "a b  c.pdf");
    // "%2F" has to stay escaped, as a decoded slash would split the name into a folder and a file.
    // The incomplete "%2" before ".pdf" passes through as well.
    EXPECT_EQ(UrlCache::UnescapeSpaces("a%2Fb%41%2.pdf"), "a%2Fb%41%2.pdf");
    EXPECT_EQ(UrlCache::UnescapeSpaces("%20"), " ");
}

class UrlCacheTest : public ::testing::Test {
protected:
    UrlCacheTest() { environment_.Set("XDG_CACHE_HOME", (scratch_ / "cache").string()); }
    fs::path Cache() const { return scratch_ / "cache" / "vorla-pdf" / "url-cache"; }
    // The cache folder's files, sorted.
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> names;
        // This form of the iterator throws when the folder is missing, so a test calls CacheFiles
        // only after something has made the folder.
        for (const auto& entry : fs::directory_iterator(Cache()))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorted names can be compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are destroyed in reverse order, so environment_ goes first, while scratch_ still
    // holds the folder its variable names.
    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(UrlCacheTest, TheUnescapedNameIsTakenUnlessItIsThere) {
    // Folder() makes the folder as well as naming it, so it has to run before the permissions are
    // read.
    ASSERT_EQ(UrlCache::Folder(), Cache());
    EXPECT_EQ(fs::status(Cache()).permissions() & fs::perms::all, fs::perms::owner_all);
    Put(Cache() / "a%20b.pdf", "new");
    EXPECT_EQ(UrlCache::Unescaped(Cache() / "a%20b.pdf"), Cache() / "a b.pdf");
    EXPECT_EQ(ScratchFolder::Read(Cache() / "a b.pdf"), "new");
    EXPECT_FALSE(fs::exists(Cache() / "a%20b.pdf"));

    // An older file of that name is used as it is; the new one stays under its escaped name.
    Put(Cache() / "a%20b.pdf", "newer");
    EXPECT_EQ(UrlCache::Unescaped(Cache() / "a%20b.pdf"), Cache() / "a b.pdf");
    EXPECT_EQ(ScratchFolder::Read(Cache() / "a b.pdf"), "new");
    EXPECT_TRUE(fs::exists(Cache() / "a%20b.pdf"));

    // No "plain.pdf" was ever written: without an escaped blank the path comes back without the
    // file having to exist.
    EXPECT_EQ(UrlCache::Unescaped(Cache() / "plain.pdf"), Cache() / "plain.pdf");
}

TEST_F(UrlCacheTest, APdfDocumentBeginsWithinItsFirstKilobyte) {
    struct Case {
        std::string content;
        bool pdf;
    };
    // The mark is five bytes long: after 1019 blanks it ends at byte 1024 and counts, after 1020
    // it ends at byte 1025 and does not. "%PDF" without the hyphen is not the mark.
    const Case cases[] = {
        {kPdf, true},
        {std::string(1019, ' ') + "%PDF-1.7", true},
        {std::string(1020, ' ') + "%PDF-1.7", false},
        {"<html><body>%PDF</body></html>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Put(scratch_ / "f", c.content);
        EXPECT_EQ(UrlCache::IsPdfDocument(scratch_ / "f"), c.pdf) << c.content.size();
    }
    EXPECT_FALSE(UrlCache::IsPdfDocument(scratch_ / "missing"));
}

TEST_F(UrlCacheTest, DownloadsKeepOnlyPdfDocuments) {
    HttpTesting::Server server;
    server.Answer("/a%20b.pdf", "200 OK", kPdf);
    server.Answer("/a.pdf", "200 OK", "<html><body>Not here</body></html>");
    server.Answer("/moved.pdf", "302 Found", "",
                  "Location: file://" + (scratch_ / "local.pdf").string() + "\r\n");
    // The target of the redirection exists and is a PDF document, so "/moved.pdf" can fail only
    // because the redirection itself is not followed there.
    Put(scratch_ / "local.pdf", kPdf);
    std::string error;

    // Download keeps the escaped name; turning "%20" into a blank is left to Unescaped.
    EXPECT_EQ(UrlCache::Download(server.Url("/a%20b.pdf"), error), Cache() / "a%20b.pdf");
    EXPECT_EQ(ScratchFolder::Read(Cache() / "a%20b.pdf"), kPdf);

    // What is no PDF document, an error page, a redirection to a local file, an address of
    // another kind: nothing, and nothing left behind.
    for (const std::string& url :
         {server.Url("/a.pdf"), server.Url("/missing.pdf"), server.Url("/moved.pdf"),
          std::string("ftp://127.0.0.1/a.pdf"), std::string("http://127.0.0.1:1/a.pdf")}) {
        EXPECT_TRUE(UrlCache::Download(url, error).empty()) << url;
        EXPECT_FALSE(error.empty()) << url;
    }
    // Listed before the next download, which adds "local.pdf" to the folder.
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{"a%20b.pdf"});

    // A local file by its address.
    EXPECT_EQ(UrlCache::Download("file://" + (scratch_ / "local.pdf").string(), error),
              Cache() / "local.pdf");
}

}  // namespace

/*
 * Tests the plug-in instance and its module against a cache in a scratch folder, with a starter
 * that counts its calls and starts no program. The Stream helper takes an instance through
 * NewStream, Write and DestroyStream as a host would. The tests then compare the files left in the
 * cache, the document path, the channel and the number of starts.
 */
#include "integrations/viewer_hosts/fox_view_plug/plugin_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "integrations/viewer_hosts/fox_view_plug/plugin_module.h"
#include "platform/shell_folders/test_environment.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

// The "%PDF-" at its start is what makes the cache accept it; the rest only has to survive the
// copy unchanged.
const std::string kPdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";

// Sorted, since a directory iterator promises no order. A missing folder gives an empty list
// through the error code instead of an exception.
std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PluginInstanceTest : public ::testing::Test {
protected:
    PluginInstanceTest() {
        environment_.Set("XDG_CACHE_HOME", (scratch_ / "cache").string());
        ::chmod(scratch_.Path().c_str(), 0700);
        // The XDG rules want the runtime folder open to its owner alone, hence the change of mode
        // before it is named here.
        environment_.Set("XDG_RUNTIME_DIR", scratch_.Path().string());
        environment_.Set("DISPLAY", std::nullopt);
    }
    // Has to match the folder that UrlCache::Folder builds below the cache home.
    fs::path Cache() const { return scratch_ / "cache" / "vorla-pdf" / "url-cache"; }
    static std::string Path(const std::u16string& path) {
        std::string out;
        Platform::Utf8::Encode(path, out);
        return out;
    }
    // A starter that starts nothing and counts.
    ViewerChannel::Starter Counting() {
        // The lambda holds the fixture; the instances are locals of the test bodies and so are
        // gone before starts_ is.
        return [this](const std::u16string&) {
            ++starts_;
            return false;
        };
    }
    // The document streamed in blocks of the size.
    static void Stream(PluginInstance& instance, const std::string& url, const std::string& bytes,
                       size_t block = 7) {
        instance.NewStream(url);
        // Seven bytes split even the first line of kPdf: the blocks begin "%PDF-1." and then "4",
        // so the file is right only if writes append. Empty bytes make no Write call at all.
        for (size_t at = 0; at < bytes.size(); at += block) {
            const std::string part = bytes.substr(at, block);
            EXPECT_EQ(instance.Write(part.data(), static_cast<int32_t>(part.size())),
                      static_cast<int32_t>(part.size()));
        }
        instance.DestroyStream();
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
    std::atomic<int> starts_{0};
};

TEST_F(PluginInstanceTest, TheStreamIsShownFromItsUnescapedCacheFile) {
    PluginInstance instance(Counting());
    EXPECT_EQ(instance.WriteReady(), 268435455);
    instance.SetWindow(9, 0, 0, 300, 200);
    Stream(instance, "file:///x/c%20d.pdf", kPdf);
    // One name only: the escaped "c%20d.pdf" was renamed, not copied.
    EXPECT_EQ(Files(Cache()), std::vector<std::string>{"c d.pdf"});
    EXPECT_EQ(ScratchFolder::Read(Cache() / "c d.pdf"), kPdf);
    EXPECT_EQ(Path(instance.GetDocumentPath()), (Cache() / "c d.pdf").string());
    ASSERT_NE(instance.GetChannel(), nullptr);
    // A second stream updates the document, the channel stays the only one.
    ViewerChannel* channel = instance.GetChannel();
    // The address has no extension, so the entry gets ".pdf" added.
    Stream(instance, "http://example.org/e", kPdf);
    EXPECT_EQ(Path(instance.GetDocumentPath()), (Cache() / "e.pdf").string());
    EXPECT_EQ(instance.GetChannel(), channel);
    instance.Destroy();
    EXPECT_EQ(instance.GetChannel(), nullptr);
    // Still one after two streams, as the second found the channel there.
    EXPECT_EQ(starts_, 1);
}

TEST_F(PluginInstanceTest, AnUnescapedFileAlreadyThereIsShownUnchanged) {
    fs::create_directories(Cache());
    std::ofstream(Cache() / "c d.pdf") << "%PDF-1.4 older";
    PluginInstance instance(Counting());
    // The block is larger than the document, so it goes in a single Write.
    Stream(instance, "file:///x/c%20d.pdf", kPdf, 4096);
    EXPECT_EQ(Path(instance.GetDocumentPath()), (Cache() / "c d.pdf").string());
    EXPECT_EQ(ScratchFolder::Read(Cache() / "c d.pdf"), "%PDF-1.4 older");
    // The new bytes stay under the escaped name, because the rename is skipped when its target
    // exists.
    EXPECT_EQ(ScratchFolder::Read(Cache() / "c%20d.pdf"), kPdf);
}

TEST_F(PluginInstanceTest, AnEmptyOrForeignStreamShowsNothing) {
    for (const std::string& bytes : {std::string(), std::string("<html>a page</html>")}) {
        PluginInstance instance(Counting());
        instance.SetWindow(9, 0, 0, 300, 200);
        Stream(instance, "file:///x/c%20d.pdf", bytes);
        EXPECT_EQ(instance.GetChannel(), nullptr);
        EXPECT_TRUE(instance.GetDocumentPath().empty());
        // The file made by NewStream is removed again once it fails the PDF check.
        EXPECT_TRUE(Files(Cache()).empty());
    }
    EXPECT_EQ(starts_, 0);
}

TEST_F(PluginInstanceTest, AStreamWithoutACacheFileIsDropped) {
    // The cache folder cannot be made: a file stands where it would go.
    fs::create_directories(scratch_ / "cache");
    // With a file named vorla-pdf there the folder below it cannot exist, so Folder returns an
    // empty path. Write must still report each block as taken, which Stream checks.
    std::ofstream(scratch_ / "cache" / "vorla-pdf") << "in the way";
    PluginInstance instance(Counting());
    Stream(instance, "file:///x/a.pdf", kPdf);
    EXPECT_EQ(instance.GetChannel(), nullptr);
    EXPECT_EQ(starts_, 0);
}

TEST_F(PluginInstanceTest, TheModuleKeepsOneInstancePerHandle) {
    PluginModule module(Counting());
    EXPECT_EQ(module.Find(1), nullptr);
    EXPECT_FALSE(module.Destroy(1));
    PluginInstance& first = module.New(1);
    EXPECT_EQ(module.Find(1), &first);
    // Destroying one without a channel does nothing else.
    EXPECT_TRUE(module.Destroy(1));
    // Destroy ends the channel but leaves the map entry; Shutdown is what empties the map.
    EXPECT_EQ(module.Find(1), &first);
    module.New(2);
    module.Shutdown();
    EXPECT_EQ(module.Find(1), nullptr);
    EXPECT_EQ(module.Find(2), nullptr);
}

}  // namespace

/*
 * A round trip through WrittenFiles is checked for lists of paths that share the first one's
 * folder, leave it, or spell it differently. Each list is read back in three ways: by index,
 * through ToPaths and with the iterator. Strings are compared, not paths, since path equality
 * ignores a doubled slash.
 */
#include "convert/html/written_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Converter::HtmlConverter {
namespace {

namespace fs = std::filesystem;

// Each path comes back as it was given, character for character, in the order given: those of
// the site's folder, and those that lie elsewhere or spell the folder otherwise.
TEST(WrittenFilesTest, EveryPathComesBackAsGivenInOrder) {
    // The first path of each case sets the folder. With bare names that folder is empty, and
    // "/out/site/" has an empty file name, so it has to be kept whole.
    const struct {
        const char* name;
        std::vector<std::string> paths;
    } cases[] = {
        {"one folder", {"/out/site/index.htm", "/out/site/pg_index.htm", "/out/site/t0.png"}},
        {"a relative folder", {"site/index.htm", "site/ri_1.jpg"}},
        {"bare names", {"index.htm", "pg_0001.htm"}},
        {"another folder between",
         {"/out/site/index.htm", "/elsewhere/pg_index.htm", "/out/site/vi_1.png"}},
        {"the folder spelt otherwise",
         {"/out/site/index.htm", "/out//site/ci_1.png", "/out/site/./shi_1.png"}},
        {"no file name", {"/out/site/index.htm", "/out/site/", "/"}},
        {"names beyond ASCII",
         {"/out/s\xc3\xa9te/index.htm", "/out/s\xc3\xa9te/t\xe2\x82\xac.png"}},
    };
    for (const auto& c : cases) {
        WrittenFiles files;
        EXPECT_TRUE(files.empty()) << c.name;
        for (const std::string& path : c.paths)
            files.push_back(path);
        // An assertion, as the loops below index by the count of paths given.
        ASSERT_EQ(files.size(), c.paths.size()) << c.name;
        const std::vector<fs::path> all = files.ToPaths();
        std::vector<std::string> walked;
        for (const fs::path& path : files)
            walked.push_back(path.native());
        EXPECT_EQ(walked, c.paths) << c.name;
        for (size_t i = 0; i < c.paths.size(); ++i) {
            EXPECT_EQ(files[i].native(), c.paths[i]) << c.name << ", file " << i;
            EXPECT_EQ(all[i].native(), c.paths[i]) << c.name << ", file " << i;
        }
    }
}

}  // namespace
}  // namespace Converter::HtmlConverter

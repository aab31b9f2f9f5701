// What table detection's extraction makes of real pages (pdfcore elements --wrappers): every
// path and every text object of the page is accounted for, the rules and filled bars that
// Writer, Calc, Ghostscript and cairo draw become table geometry, and each text line a store.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tables/sample_files.h"

namespace TablesInterop {
namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Trimmed(const std::string& line) {
    return line.substr(std::min(line.size(), line.find_first_not_of(' ')));
}

// The number after `word ` in the line, -1 without one.
int NumberAfter(const std::string& line, const std::string& word) {
    const size_t at = line.find(" " + word + " ");
    if (at == std::string::npos)
        return -1;
    return std::stoi(line.substr(at + word.size() + 2));
}

// The paths of the element tree, and the text objects with a run that has an extent, by their
// number in drawing order.
struct Tree {
    int paths = 0;
    std::set<int> visibleTexts;
    int texts = 0;
};

Tree ReadTree(const std::string& listing) {
    Tree tree;
    for (const std::string& line : Lines(listing)) {
        const std::string item = Trimmed(line);
        if (item.rfind("path ", 0) == 0) {
            ++tree.paths;
        } else if (item.rfind("text object ", 0) == 0) {
            ++tree.texts;
        } else if (item.rfind("text run [", 0) == 0 && tree.texts > 0) {
            float left = 0, bottom = 0, right = 0, top = 0;
            std::istringstream box(item.substr(10));
            box >> left >> bottom >> right >> top;
            if (right > left)
                tree.visibleTexts.insert(tree.texts - 1);
        }
    }
    return tree;
}

class WrappersInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        samples_ = std::make_unique<std::vector<Sample>>(MakeSamples(*scratch_, errors_));
    }
    static void TearDownTestSuite() {
        samples_.reset();
        scratch_.reset();
    }

    inline static std::unique_ptr<ScratchFolder> scratch_;
    inline static std::unique_ptr<std::vector<Sample>> samples_;
    static std::vector<std::string> errors_;
};

std::vector<std::string> WrappersInterop::errors_;

struct Expected {
    const char* sample;
    int tableWrappers;                // at least this many vector wrappers with geometry
    std::vector<std::string> stores;  // texts that are stores of their own
};

TEST_F(WrappersInterop, EveryPathAndTextObjectIsAccountedForAndRulesAreTableGeometry) {
    for (const std::string& error : errors_)
        ADD_FAILURE() << error;
    const std::vector<Expected> expected = {
        {"writer", 6, {"Orchard", "Crates", "North", "120", "South", "95", "The end."}},
        {"calc", 7, {"Name", "Count", "apples", "12", "pears", "7"}},
        {"ghostscript",
         1,
         {"Quarterly figures of the two shops", "North shop", "120 crates", "Filled band"}},
        {"cairo",
         1,
         {"Quarterly figures of the two shops", "North shop", "120 crates", "Filled band"}},
    };
    ASSERT_EQ(samples_->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Sample& sample = (*samples_)[i];
        ASSERT_EQ(sample.name, expected[i].sample);
        SCOPED_TRACE(sample.name);
        const ToolResult tree = RunTool(*scratch_, {kPdfcore, "elements", sample.path, "1"});
        ASSERT_EQ(tree.exitCode, 0) << tree.err;
        const ToolResult listed =
            RunTool(*scratch_, {kPdfcore, "elements", sample.path, "1", "--wrappers"});
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        const Tree elements = ReadTree(tree.out);
        std::set<int> paths;
        std::set<int> texts;
        std::set<std::string> stores;
        int table = 0;
        int previousId = -1;
        for (const std::string& line : Lines(listed.out)) {
            if (line.rfind("wrapper ", 0) != 0)
                continue;
            const int id = std::stoi(line.substr(8));
            EXPECT_GE(id, previousId) << line;  // ids in drawing order
            previousId = id;
            if (const int path = NumberAfter(line, "path"); path >= 0)
                paths.insert(path);
            if (const int text = NumberAfter(line, "text"); text >= 0) {
                texts.insert(text);
                const size_t quote = line.find('"');
                std::string store = line.substr(quote + 1, line.size() - quote - 2);
                while (!store.empty() && store.back() == ' ')
                    store.pop_back();
                stores.insert(store);
            }
            if (line.find(" table [") != std::string::npos &&
                (NumberAfter(line, "segments") > 0 || NumberAfter(line, "rectangles") > 0))
                ++table;
        }
        // Every path of the page is behind at least one wrapper, and nothing else is.
        ASSERT_GT(elements.paths, 0);
        EXPECT_EQ(paths.size(), static_cast<size_t>(elements.paths));
        EXPECT_EQ(paths.empty() ? -1 : *paths.rbegin(), elements.paths - 1);
        // Every text object that shows something gave a store.
        for (const int text : elements.visibleTexts)
            EXPECT_TRUE(texts.count(text)) << "text object " << text;
        EXPECT_GE(table, expected[i].tableWrappers) << listed.out;
        for (const std::string& text : expected[i].stores)
            EXPECT_TRUE(stores.count(text)) << "no store \"" << text << "\" in\n" << listed.out;
    }
}

}  // namespace
}  // namespace TablesInterop

// Attachments added by qpdf are listed and extracted by pdfcore with the sizes and bytes qpdf
// reports; attachments the engine embeds, also again after another program changed them, are
// read back by qpdf.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/runtime/file.h"
#include "engine/document/filespec/embedded_file.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/startup/test_home.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/document/structure/name_tree_map.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// "key -> n,g" lines of qpdf --list-attachments.
std::vector<std::string> QpdfKeys(const ScratchFolder& scratch, const fs::path& pdf) {
    CodecInterop::ToolResult list = RunTool(scratch, {"qpdf", "--list-attachments", pdf.string()});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> keys;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) {
        // The last arrow is taken, so a key that itself contains " -> " stays whole: from
        // "notes.txt -> 8,0" the key is "notes.txt".
        const size_t arrow = line.rfind(" -> ");
        // Indented lines hold details of an attachment and lines without an arrow are messages;
        // neither is a key.
        if (arrow != std::string::npos && !line.starts_with(" ")) {
            keys.push_back(line.substr(0, arrow));
        }
    }
    return keys;
}

std::string QpdfContent(const ScratchFolder& scratch, const fs::path& pdf, const std::string& key) {
    CodecInterop::ToolResult shown =
        RunTool(scratch, {"qpdf", "--show-attachment=" + key, pdf.string()});
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a string.
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    return shown.out;
}

class AttachmentsInteropTest : public ::testing::Test {
protected:
    // Four attachments: text, binary, empty, and one whose file name climbs out of folders.
    fs::path MakeQpdfFile() {
        const fs::path text = scratch_.Write("notes.txt", "line one\nline two\n");
        // The same call with the same two numbers gives the expected bytes again after the save,
        // so both places have to change together.
        const fs::path binary = scratch_.Write("data.bin", Core::Testing::PatternBytes(70000, 3));
        const fs::path empty = scratch_.Write("empty.dat", "");
        const fs::path evil = scratch_.Write("evil.txt", "must stay inside");
        const fs::path pdf = scratch_ / "attached.pdf";
        // Each group runs from --add-attachment to its own "--". Where no key is given qpdf takes
        // the file's name, so notes.txt is its own key, while data.bin is listed under the UTF-8
        // key given here and keeps its file name.
        CodecInterop::ToolResult made = RunTool(
            scratch_, {"qpdf", "--empty", "--add-attachment", text.string(), "--",
                       "--add-attachment", binary.string(), "--key=r\xC3\xA9sum\xC3\xA9", "--",
                       "--add-attachment", empty.string(), "--", "--add-attachment", evil.string(),
                       "--key=../../x", "--filename=../../x", "--", pdf.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return pdf;
    }

    ScratchFolder scratch_;
};

TEST_F(AttachmentsInteropTest, ListsWhatQpdfListsWithTheSizesOfItsContent) {
    const fs::path pdf = MakeQpdfFile();
    CodecInterop::ToolResult listed = RunTool(scratch_, {kPdfcore, "attachments", pdf.string()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::map<std::string, std::string> ours;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        // Each line of pdfcore is the key, a tab and the size in bytes.
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        ours[line.substr(0, tab)] = line.substr(tab + 1);
    }
    const std::vector<std::string> keys = QpdfKeys(scratch_, pdf);
    // A fixed count keeps the loop below from passing on an empty list.
    ASSERT_EQ(keys.size(), 4u);
    // Equal counts, together with each key of qpdf being found, make the two sets of keys the
    // same.
    EXPECT_EQ(ours.size(), keys.size());
    for (const std::string& key : keys) {
        ASSERT_TRUE(ours.count(key)) << key;
        // The sizes are compared as text: "line one\nline two\n" must be listed as "18" and the
        // empty file as "0".
        EXPECT_EQ(ours[key], std::to_string(QpdfContent(scratch_, pdf, key).size())) << key;
    }
}

TEST_F(AttachmentsInteropTest, ExtractsByteIdenticalFilesInsideTheFolderOnly) {
    const fs::path pdf = MakeQpdfFile();
    // The folder lies two levels below "a" so that "../../x", if it were followed, would land at
    // a/x, still inside the scratch folder where the test can look for it.
    const fs::path folder = scratch_ / "a" / "b" / "out";
    fs::create_directories(folder);
    // Maps the key asked for to the file name expected. The name comes from the attachment's file
    // name and not from its key, so the accented key yields data.bin, and of "../../x" only the
    // last part is left.
    const std::map<std::string, std::string> expected = {{"notes.txt", "notes.txt"},
                                                         {"r\xC3\xA9sum\xC3\xA9", "data.bin"},
                                                         {"empty.dat", "empty.dat"},
                                                         {"../../x", "x"}};
    for (const auto& [key, fileName] : expected) {
        CodecInterop::ToolResult extracted =
            RunTool(scratch_, {kPdfcore, "extract", pdf.string(), key, folder.string()});
        ASSERT_EQ(extracted.exitCode, 0) << key << ": " << extracted.err;
        EXPECT_EQ(extracted.out, (folder / fileName).string() + "\n");
        // The extracted file is compared with the one qpdf was given; only "x" has a source of
        // another name, evil.txt.
        EXPECT_EQ(
            RunTool(scratch_, {"cmp", (folder / fileName).string(),
                               (scratch_ / (fileName == "x" ? "evil.txt" : fileName)).string()})
                .exitCode,
            0)
            << key;
    }
    EXPECT_FALSE(fs::exists(scratch_ / "a" / "x"));
    EXPECT_FALSE(fs::exists(scratch_ / "x"));
    size_t written = 0;
    // Counting everything below "a" also finds files written under names the test does not expect.
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(scratch_ / "a")) {
        ++written;
    }
    EXPECT_EQ(written, 2u + expected.size());  // b, out and the four files

    // An unknown key has to end with exactly 1, which tells an orderly refusal from a crash.
    EXPECT_EQ(
        RunTool(scratch_, {kPdfcore, "extract", pdf.string(), "missing", folder.string()}).exitCode,
        1);
}

// The engine's side of a save: the attachments into the EmbeddedFiles tree of the catalog,
// then the whole file.
void SaveWithAttachments(Core::PDFFile& file, Core::EmbeddedFileManager& attachments,
                         const fs::path& target) {
    // The context filled while the attachments are saved has to be the one given to file.Save
    // below, as it links the two steps.
    Core::NameTreeMap map;
    SaveContext context;
    attachments.Save(map, context);
    auto pairs = std::make_unique<Core::PDFObjectArray>();
    // The Names array of a name tree is flat, key and value in turn, and PDF requires the keys in
    // sorted order. The pairs are taken in the order GetEntries gives them.
    for (const auto& [key, value] : map.GetEntries()) {
        pairs->Add(std::make_unique<Core::PDFObjectLiteral>(key));
        pairs->Add(*value);
    }
    // One node serves as the whole tree. Being the root, it needs no Limits entry.
    auto node = std::make_shared<Core::PDFObjectDictionary>();
    node->SetObject("Names", std::move(pairs));
    std::shared_ptr<Core::PDFObjectReference> leaf = file.AddIndirectObject(std::move(node));
    auto* catalog = file.GetXrefTable()->GetRoot()->As<Core::PDFObjectDictionary>(file);
    // A failing ASSERT leaves only this function, which for the same reason has to return void.
    ASSERT_NE(catalog, nullptr);
    // The new dictionary takes the place of the catalog's former Names, so this helper suits files
    // that keep nothing but attachments there.
    auto names = std::make_unique<Core::PDFObjectDictionary>();
    names->SetObject("EmbeddedFiles", *leaf);
    catalog->SetObject("Names", std::move(names));
    Core::File output;
    ASSERT_TRUE(output.Create(target));
    ASSERT_TRUE(file.Save(output, context));
    // qpdf opens the file from another process next, so the output must be complete on disk by
    // then.
    output.Close();
}

TEST_F(AttachmentsInteropTest, AttachmentsTheEngineEmbedsReadBackInQpdf) {
    Core::Testing::ScratchHome home;
    const fs::path source = MakeQpdfFile();
    Core::PDFFile file;
    file.Load(source);
    Core::NameTreeMap map;
    const auto* catalog = file.GetXrefTable()->GetRoot()->As<Core::PDFObjectDictionary>(file);
    map.Load(catalog->GetObject("Names")->As<Core::PDFObjectDictionary>(file)->GetObject(
                 "EmbeddedFiles"),
             file);

    // These three are declared before the manager whose callback uses them, so they are destroyed
    // after it. The mutex allows the callback to come from another thread.
    std::mutex lock;
    std::condition_variable signal;
    int modified = 0;
    Core::EmbeddedFileManager attachments(file, [&] {
        std::lock_guard<std::mutex> guard(lock);
        ++modified;
        signal.notify_all();
    });
    attachments.Load(map);
    const fs::path added = scratch_.Write("added.csv", "a,b\n1,2\n");
    // Adding and removing change only the manager at this point; the PDF sees both when
    // SaveWithAttachments runs.
    attachments.Set(u"added.csv", attachments.CreateFileSpecification(added));
    attachments.Remove(u"empty.dat");

    // Another program changes the opened attachment.
    const fs::path opened = attachments.Open(u"notes.txt");
    {
        const auto before = fs::last_write_time(opened);
        // The new content is finished in a folder of its own and then moved over the opened file,
        // so the file is replaced in one step and never seen half written. The rename works only
        // while both folders are on the same file system.
        ScratchFolder staging;
        const fs::path fresh = staging.Write("fresh", "rewritten by an editor\n");
        // A time 90 seconds ahead differs from the old one even where times are kept coarsely, and
        // it falls into another minute.
        fs::last_write_time(fresh, before + 90s);
        fs::rename(fresh, opened);
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate covers a change reported before the wait begins as well as a spurious
        // wakeup. Saving before the callback has run could still write the old text.
        ASSERT_TRUE(signal.wait_for(guard, 20s, [&] { return modified > 0; }));
    }

    const fs::path saved = scratch_ / "saved.pdf";
    SaveWithAttachments(file, attachments, saved);
    CodecInterop::ToolResult check = RunTool(scratch_, {"qpdf", "--check", saved.string()});
    // qpdf ends with a code other than 0 for warnings too, so the saved file has to pass without
    // any.
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    const std::vector<std::string> keys = QpdfKeys(scratch_, saved);
    // The order is that of the bytes: "." comes before the letters. empty.dat is missing because
    // it was removed, and added.csv is new.
    EXPECT_EQ(keys, (std::vector<std::string>{"../../x", "added.csv", "notes.txt",
                                              "r\xC3\xA9sum\xC3\xA9"}));
    EXPECT_EQ(QpdfContent(scratch_, saved, "added.csv"), "a,b\n1,2\n");
    EXPECT_EQ(QpdfContent(scratch_, saved, "notes.txt"), "rewritten by an editor\n");
    EXPECT_EQ(QpdfContent(scratch_, saved, "r\xC3\xA9sum\xC3\xA9"),
              Core::Testing::PatternBytes(70000, 3));

    // The creation date is the one qpdf gave; the modification date is the editor's.
    auto dates = [&](const fs::path& pdf) {
        CodecInterop::ToolResult listed =
            RunTool(scratch_, {"qpdf", "--list-attachments", "--verbose", pdf.string()});
        // Each attachment has dates of its own, so both searches start from the entry of
        // notes.txt.
        const size_t at = listed.out.find("notes.txt -> ");
        const size_t created = listed.out.find("creation date: ", at);
        const size_t changed = listed.out.find("modification date: ", at);
        // 15 and 19 are the lengths of the two labels, so each cut begins at the date itself and
        // takes its first 16 characters.
        return std::make_pair(listed.out.substr(created + 15, 16),
                              listed.out.substr(changed + 19, 16));
    };
    const auto [createdBefore, changedBefore] = dates(source);
    const auto [createdAfter, changedAfter] = dates(saved);
    EXPECT_EQ(createdAfter, createdBefore);
    EXPECT_NE(changedAfter, changedBefore);
}

}  // namespace

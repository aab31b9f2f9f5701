// An annotation the page keeps as it is (a file attachment) through pdfcore annots, and real
// numbers of two decimals through pdfcore copy and save, read back by qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/annotations/annotation_listing.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;

// A seven-object PDF put together in memory is written to a scratch folder, run through pdfcore
// and read back. AttachmentFile builds the bytes, and Boxes reduces a file to the texts of its
// rectangles, so that files from before and after a command can be compared as lists of strings.
// Each test starts from its own folder and its own copy of the file.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// A page of two-decimal boxes with a text note and a file attachment.
std::string AttachmentFile() {
    // Kept apart from the objects because the stream's /Length is computed from its size.
    const std::string content = "BT /F1 12 Tf 72.25 700.75 Td (Attached below) Tj ET";
    // The place in this list decides the object number: the first string becomes 1 0 obj, the
    // attachment 6 and the note 7. Inserting an object in the middle shifts the references written
    // in the strings and the "6" the test looks for.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R 7 0 R] >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Annot /Subtype /FileAttachment /Rect [207.95 100.1 230.33 150.07] "
        "/FS << /Type /Filespec /F (notes.txt) >> /Contents (The notes) /Name /Paperclip >>",
        "<< /Type /Annot /Subtype /Text /Rect [300.5 600.25 320.75 620.5] /Contents (Hello) >>",
    };
    std::string file = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the cross-reference table needs the byte at
        // which its number starts.
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = file.size();
    // Counts one more than the objects, because entry 0 is the head of the free list: seven
    // objects give "0 8".
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        // The format fixes an entry at 20 bytes, the space before the line end included; with the
        // terminating null that takes 21 of the 24.
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

// The numbers of every /Rect and /MediaBox as qpdf's JSON gives them, sorted.
std::vector<std::string> Boxes(Core::Testing::ScratchFolder& scratch, const fs::path& pdf) {
    const std::string json = RunTool(scratch, {"qpdf", "--json", pdf.string()}).out;
    std::vector<std::string> boxes;
    const std::regex box(R"re("/(Rect|MediaBox)": \[\s*([^\]]*)\])re");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), box);
         it != std::sregex_iterator(); ++it) {
        // JSON spreads an array over several lines, so each run of commas and white space becomes
        // one space. The numbers stay text: 100.1 and 100.10 would count as different.
        std::string numbers = std::regex_replace((*it)[2].str(), std::regex(R"([,\s]+)"), " ");
        while (!numbers.empty() && numbers.back() == ' ')
            numbers.pop_back();
        boxes.push_back(numbers);
    }
    // Rewriting a file may renumber its objects and change their order in the JSON, which must not
    // count as a difference.
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

TEST(KeptEntries, AKeptAnnotationIsListedOnceWithItsRole) {
    Core::Testing::ScratchFolder scratch;
    const fs::path pdf = scratch.Write("attached.pdf", AttachmentFile());
    ASSERT_EQ(RunTool(scratch, {"qpdf", "--check", pdf.string()}).exitCode, 0);
    const auto listing = RunTool(scratch, {kPdfcore, "annots", pdf.string()});
    ASSERT_EQ(listing.exitCode, 0) << listing.err;
    const auto entries = AnnotationTesting::ParseListing(listing.out);
    int attachments = 0;
    for (const auto& entry : entries) {
        EXPECT_FALSE(entry.skipped) << "listed a second time: " << listing.out;
        // The attachment is the sixth string in AttachmentFile.
        if (entry.object == "6") {
            ++attachments;
            EXPECT_EQ(entry.subtype, "FileAttachment");
            EXPECT_EQ(entry.Field("role"), "kept") << listing.out;
        }
    }
    EXPECT_EQ(attachments, 1) << listing.out;
    // The note, the pop-up it is given, the attachment.
    EXPECT_EQ(entries.size(), 3u) << listing.out;
}

TEST(KeptEntries, UntouchedTwoDecimalNumbersKeepTheirText) {
    Core::Testing::ScratchFolder scratch;
    const fs::path pdf = scratch.Write("attached.pdf", AttachmentFile());
    const std::vector<std::string> before = Boxes(scratch, pdf);
    // One /MediaBox and two /Rect entries. This and the next check show that the pattern matches
    // qpdf's output, as two empty lists would also be equal.
    ASSERT_EQ(before.size(), 3u);
    ASSERT_NE(std::find(before.begin(), before.end(), "207.95 100.1 230.33 150.07"), before.end());
    for (const char* command : {"copy", "save"}) {
        SCOPED_TRACE(command);
        const fs::path out = scratch / (std::string(command) + ".pdf");
        const auto written = RunTool(scratch, {kPdfcore, command, pdf.string(), out.string()});
        ASSERT_EQ(written.exitCode, 0) << written.err;
        EXPECT_EQ(RunTool(scratch, {"qpdf", "--check", out.string()}).exitCode, 0);
        // Comparing the full lists also catches a box that was added or lost, such as that of a
        // pop-up written for the note.
        EXPECT_EQ(Boxes(scratch, out), before);
    }
}

}  // namespace

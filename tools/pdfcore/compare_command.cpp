// pdfcore compare A.pdf B.pdf OUT.pdf [--pages FA-LA FB-LB]: compares the older A with the
// newer B into a result document of their pages in alternation, with the differences marked
// on the B pages, and moves the result to OUT.pdf.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>

#include "common/sync/event.h"
#include "engine/analysis/compare/compare_documents.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/utf8/utf8.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

namespace fs = std::filesystem;

// The program's empty template: one blank A4 page.
std::string BlankDocument() {
    // The position in this array fixes the object number: index 0 is written as object 1, index 1
    // as object 2. The references 2 0 R, 3 0 R and the trailer's Root 1 0 R depend on this order.
    const char* objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> >>",
    };
    std::string pdf = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < std::size(objects); ++i) {
        // Taken before the object is appended, so it is the byte position of its "N 0 obj" line.
        // The header line is 9 bytes long, so object 1 starts at offset 9.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // Entry 0 is the head of the free list that a cross-reference table must begin with. With
    // three objects the section therefore counts 4 entries.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[24];
        // A cross-reference entry must be exactly 20 bytes, hence the zero padding and the space
        // before the line feed: 10 + 1 + 5 + 1 + 1 + 1 + 1. With its terminating null it needs 21
        // of the 24 bytes.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// "F-L" with whole numbers of at least 0.
bool ParseRange(const std::string& text, int32_t& first, int32_t& last) {
    // The first dash splits the text, so "-3" and "3-" are refused at once. The outputs are
    // assigned after the last check, which leaves them untouched on failure.
    const size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == text.size())
        return false;
    try {
        size_t used = 0;
        const int first64 = std::stoi(text.substr(0, dash), &used);
        // std::stoi stops at the first character that is not a digit, so the consumed length must
        // match the whole part; "3x-5" uses 1 of 2 characters and fails.
        if (used != dash)
            return false;
        const std::string rest = text.substr(dash + 1);
        const int last64 = std::stoi(rest, &used);
        // A second dash ends up in the rest: "3--5" leaves "-5", which parses as a negative number
        // and is refused here.
        if (used != rest.size() || first64 < 0 || last64 < 0)
            return false;
        first = first64;
        last = last64;
        return true;
    } catch (const std::exception&) {
        // std::stoi throws for text without a number and for values beyond int; both count as a
        // malformed range.
        return false;
    }
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// The contents on one line: line breaks and backslashes escaped.
std::string OneLine(const std::u16string& text) {
    std::string out;
    // Going byte by byte is correct in UTF-8, since the bytes of a multi-byte character are all
    // 0x80 or above and cannot equal these ASCII characters. Doubling the backslash keeps a typed
    // "\n" apart from a real line break.
    for (const char byte : Utf8(text)) {
        if (byte == '\n')
            out += "\\n";
        else if (byte == '\r')
            out += "\\r";
        else if (byte == '\\')
            out += "\\\\";
        else
            out.push_back(byte);
    }
    return out;
}

// Renames, or copies and removes where the two lie on different file systems.
bool MoveFile(const fs::path& from, const fs::path& to, std::ostream& err) {
    std::error_code error;
    // The error_code overload reports failure without throwing, so any failed rename falls through
    // to the copy.
    fs::rename(from, to, error);
    if (!error)
        return true;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) {
        err << "pdfcore: cannot write " << to.string() << ": " << error.message() << "\n";
        return false;
    }
    // The result is already in place by now, so a source that cannot be removed does not turn the
    // move into a failure.
    fs::remove(from, error);
    return true;
}

}  // namespace

// Answers 2 for wrong arguments or a range outside its document, 1 when loading, comparing or
// moving fails, and 0 on success.
int RunCompare(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    int32_t firstA = 0;
    int32_t lastA = 0;
    int32_t firstB = 0;
    int32_t lastB = 0;
    // The size is tested first, so arguments[3] is read only when it exists. Without --pages the
    // four bounds stay 0, which selects both documents whole.
    const bool ranged = arguments.size() == 6 && arguments[3] == "--pages";
    if (!(arguments.size() == 3 || ranged) ||
        (ranged &&
         !(ParseRange(arguments[4], firstA, lastA) && ParseRange(arguments[5], firstB, lastB)))) {
        err << "usage: pdfcore compare A.pdf B.pdf OUT.pdf [--pages FA-LA FB-LB]\n";
        return 2;
    }
    // Declared before the documents and the job so that it is destroyed after them on every
    // return.
    const EngineSession engine;
    ToolDocument older;
    ToolDocument newer;
    if (!LoadDocument(older, arguments[0], err) || !LoadDocument(newer, arguments[1], err))
        return 1;
    // 0-0 is the whole document; any other range must lie in its document.
    const auto outside = [](int32_t first, int32_t last, int32_t count) {
        // In a document of 10 pages 0-0 passes, 0-5 fails because a lone 0 is no page, and 3-12
        // fails on its last page.
        return !(first == 0 && last == 0) &&
               (first < 1 || last < 1 || first > count || last > count);
    };
    for (const auto& [first, last, document, name] :
         {std::tuple{firstA, lastA, &older, arguments[0]},
          std::tuple{firstB, lastB, &newer, arguments[1]}}) {
        if (outside(first, last, document->GetPageCount())) {
            err << "pdfcore: --pages: " << name << ": "
                << NoPageText(std::to_string(first) + "-" + std::to_string(last),
                              document->GetPageCount())
                << "\n";
            return 2;
        }
    }

    fs::path templatePath;
    ToolDocument result;
    try {
        templatePath = Core::PDFCore::MakeTempFilePath(u"pdf");
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before LoadDocument opens the path.
        std::ofstream(templatePath, std::ios::binary) << BlankDocument();
    } catch (const std::exception& e) {
        err << "pdfcore: cannot make the result document: " << FailureText(e) << "\n";
        return 1;
    }
    // Each return from here on has to remove the template file first.
    const bool made = LoadDocument(result, templatePath.string(), err);
    if (!made) {
        fs::remove(templatePath);
        return 1;
    }

    Core::CompareDocuments job(&result, Core::FileInfoDefaults{});
    Event start(true);
    // The event is set before the job receives it, so nothing further down has to signal it.
    start.Set();
    job.Start(&start, &older, firstA, lastA, &newer, firstB, lastB);
    // No percentage from 0 up equals -1, so the first call of show prints even at 0%.
    int shown = -1;
    const auto show = [&] {
        // Rounding down and comparing whole numbers keeps the 10 ms polling quiet: 41.2 followed
        // by 41.9 gives one line, "progress 41%".
        const int percent = static_cast<int>(std::floor(job.GetProgress()));
        if (percent != shown) {
            out << "progress " << percent << "%\n";
            shown = percent;
        }
    };
    while (job.IsRunning()) {
        show();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    job.Wait();
    // The job can finish during the last sleep, after which the loop does not report again; this
    // prints the final figure if it changed.
    show();
    if (job.GetExitCode() != Core::CompareDocuments::kSucceeded) {
        job.DiscardResult();
        result.CloseFile();
        fs::remove(templatePath);
        err << "pdfcore: the comparison failed\n";
        return 1;
    }

    const std::vector<Core::CompareDocuments::PlacedMark> marks = job.GetMarks();
    // Indexed by the kind of a mark, so kinds must stay within 0 to 3. A further kind needs a
    // larger array and its own term in the summary line.
    int counts[4] = {0, 0, 0, 0};
    for (const auto& placed : marks)
        ++counts[placed.kind];
    out << "title: " << Utf8(job.GetTitle()) << "\n";
    out << "pairs: " << job.GetComparedPairs() << "\n";
    out << "marks: " << marks.size() << " (delete " << counts[Core::CompareDocuments::kDelete]
        << ", insert " << counts[Core::CompareDocuments::kInsert] << ", replace "
        << counts[Core::CompareDocuments::kReplace] << ", change "
        << counts[Core::CompareDocuments::kChange] << ")\n";
    for (const auto& placed : marks) {
        const Math::Rectangle& r = placed.mark.rectangle;
        // Marks hold their page counted from 0, while the output counts from 1 as --pages does.
        out << "page " << placed.page + 1 << " " << placed.mark.title << " [" << FloatText(r.left)
            << " " << FloatText(r.bottom) << " " << FloatText(r.right) << " " << FloatText(r.top)
            << "] \"" << OneLine(placed.mark.contents) << "\"\n";
    }
    const fs::path saved = job.GetResultPath();
    // The path is fetched first, then the document is closed before the files are touched, because
    // Windows generally refuses to rename or delete a file that is held open.
    result.CloseFile();
    fs::remove(templatePath);
    return MoveFile(saved, arguments[2], err) ? 0 : 1;
}

}  // namespace PdfcoreTool

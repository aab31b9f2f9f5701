// pdfcore combine OUT IN[:RANGE]... [--combine-attachments]: one new PDF of the inputs in
// order, as the program's Combine makes it: it starts from the empty template beside the tool
// (whose page goes again), takes RANGE of each PDF (all pages without one), carries the
// attachments of the PDFs along under new names, or with --combine-attachments adds the pages
// of the PDF attachments instead. Files of other kinds cannot be converted here: they are
// reported and left out.
#include <cctype>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "common/strings/string_helpers.h"
#include "common/system/system_helpers.h"
#include "engine/document/combine/document_combiner.h"
#include "engine/syntax/parser/save_context.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace fs = std::filesystem;

namespace {

// "PATH:RANGE" when what follows the last colon reads as a page range.
void SplitRange(const std::string& argument, std::string& path, std::string& range) {
    const size_t colon = argument.rfind(':');
    path = argument;
    range.clear();
    if (colon == std::string::npos || colon + 1 == argument.size())
        return;
    const std::string tail = argument.substr(colon + 1);
    if (tail.find_first_not_of("0123456789-, ") != std::string::npos)
        return;
    path = argument.substr(0, colon);
    range = tail;
}

bool IsPdf(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".pdf";
}

fs::path TemplatePath() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path() / "Templates" / "Empty.template";
}

}  // namespace

int RunCombine(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments = given;
    const bool combineAttachments = TakeFlag(arguments, "--combine-attachments");
    if (!TakePasswordOption(arguments) || arguments.size() < 2) {
        err << "usage: pdfcore combine OUT IN[:RANGE]... [--combine-attachments]\n";
        return 2;
    }
    const fs::path templatePath = TemplatePath();
    ToolDocument result;
    try {
        const Core::FileInfoDefaults defaults{SystemHelpers::GetCurrentUserName(), u"Vorla PDF",
                                              u""};
        if (!result.Load(templatePath, defaults) || result.GetPageCount() <= 0) {
            err << "pdfcore: the empty template " << templatePath << " does not load\n";
            return 1;
        }
    } catch (const std::exception& e) {
        err << "pdfcore: the empty template " << templatePath
            << " does not load: " << FailureText(e) << "\n";
        return 1;
    }

    std::vector<std::unique_ptr<ToolDocument>> documents;
    std::vector<Core::DocumentCombiner::Source> sources;
    for (size_t i = 1; i < arguments.size(); ++i) {
        std::string path;
        std::string range;
        SplitRange(arguments[i], path, range);
        Core::DocumentCombiner::Source source;
        if (!IsPdf(path)) {
            source.path = path;
            sources.push_back(source);
            continue;
        }
        auto document = std::make_unique<ToolDocument>();
        if (!LoadDocument(*document, path, err))
            return 1;
        source.document = document.get();
        source.range = range.empty()
                           ? Core::DocumentCombiner::DefaultPageRange(document->GetPageCount())
                           : StringHelpers::FromUtf8(range);
        documents.push_back(std::move(document));
        sources.push_back(source);
    }

    Core::DocumentCombiner::Host host;
    host.newDocument = [] { return std::make_shared<ToolDocument>(); };
    host.combineAttachments = [combineAttachments] { return combineAttachments; };
    // A file of another kind, or a range the file does not have, is reported and left out; a
    // PDF whose listed pages cannot all be copied (a page object that cannot be read) ends the
    // combination, so that none of its pages is lost in silence.
    const Core::DocumentCombiner* running = nullptr;
    std::string refused;
    host.couldNotAdd = [&err, &refused, &running](const std::u16string& name, bool) {
        const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(name);
        const std::string text(bytes.begin(), bytes.end());
        if (running != nullptr && running->LastFailure()) {
            refused = text;
            return false;
        }
        err << "pdfcore: could not add \"" << text << "\"\n";
        return true;
    };
    Core::DocumentCombiner combiner(host);
    running = &combiner;
    if (!combiner.CombineSources(result, sources)) {
        if (!refused.empty()) {
            err << "pdfcore: cannot combine " << refused << ": "
                << FailureText(combiner.LastFailure()) << "\n";
        } else {
            err << "pdfcore: nothing could be combined\n";
        }
        return 1;
    }
    SaveContext context;
    const fs::path saved = Core::DocumentCombiner::SaveResult(result, context);
    if (saved.empty()) {
        err << "pdfcore: the combined document could not be saved\n";
        return 1;
    }
    std::error_code error;
    fs::copy_file(saved, arguments[0], fs::copy_options::overwrite_existing, error);
    fs::remove(saved);
    if (error) {
        err << "pdfcore: cannot write " << arguments[0] << ": " << error.message() << "\n";
        return 1;
    }
    out << result.GetPageCount() << " pages\n";
    return ReportSaveLosses(result.GetSaveLosses(), arguments[0], err);
}

}  // namespace PdfcoreTool

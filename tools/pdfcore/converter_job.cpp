/*
 * Runs a converter job for the command line and turns typed arguments into what the job needs.
 * TakeConversionCommand sorts the words into a ConversionCommand and hands the shared options to
 * TakeConverterOptions; JobPages then turns the range into page indexes and MakeAnswerer prepares
 * the reply to the keep question. RunConverterJob attaches a JobWatcher, runs the job on the
 * calling thread and afterwards reads which pages were left out or came through incomplete. The
 * functions report failure by a false result after writing the reason to the error stream.
 */
#include "tools/pdfcore/converter_job.h"

#include <charconv>
#include <ostream>

#include "convert/base_converter.h"
#include "engine/document/model/document.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

// MakeAnswerer files the --keep choice under this question number, with kYes or kNo as the reply.
constexpr uint32_t kKeepQuestion = 5452;
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;

// Prints the job's change events and stops it where asked.
class JobWatcher final : public ObserverGUI::Events::ChangeListener<ObserverGUI::ProgressModel> {
public:
    // Keeps references, so the job, the options and the stream must outlive the watcher.
    JobWatcher(Converter::BaseConverter& job, const ConverterOptions& options, std::ostream& out)
        : job_(job), options_(options), out_(out) {}

    // Called while Run is still on the stack. With cancelAt 3 the stop is asked for at an event
    // that finds two pages done, which is when page 3 begins. The values 0 (no stop) and 1 are
    // excluded from the test; RunConverterJob handles 1 itself.
    void StateChanged(ObserverGUI::Events::ChangeEvent<ObserverGUI::ProgressModel>&) override {
        if (options_.progress)
            out_ << job_.GetProgress() << "% " << Utf8(job_.GetStatusText()) << "\n";
        // The event of a new page is the first with its place in the list.
        if (options_.cancelAt > 1 &&
            job_.GetPagesDone() + 1 == static_cast<uint32_t>(options_.cancelAt))
            job_.Cancel();
    }

private:
    Converter::BaseConverter& job_;
    const ConverterOptions& options_;
    std::ostream& out_;
};

}  // namespace

bool JobPages(const Core::Document& document, const std::string& range, std::vector<int32_t>& pages,
              std::ostream& err) {
    const int32_t count = document.GetPageCount();
    // For a document of 5 pages an empty range becomes "1-5", so both cases go through the same
    // parser.
    const std::string given = range.empty() ? "1-" + std::to_string(count) : range;
    const std::vector<uint32_t> indexes = PageIndexes(given, count);
    // An empty list is how a bad range shows itself; PageRangeFault then works out the wording
    // from the same text and count.
    if (indexes.empty()) {
        err << "pdfcore: " << PageRangeFault(given, count) << "\n";
        return false;
    }
    pages.assign(indexes.begin(), indexes.end());
    return true;
}

bool TakeConverterOptions(std::vector<std::string>& arguments, ConverterOptions& options,
                          std::ostream& err) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--progress") {
            options.progress = true;
        } else if (argument == "--cancel-at") {
            // A missing value becomes an empty string and is refused by the same test as a
            // malformed one.
            const std::string value = i + 1 < arguments.size() ? arguments[++i] : std::string();
            int32_t page = 0;
            const auto parsed = std::from_chars(value.data(), value.data() + value.size(), page);
            // The whole value must be consumed: "3x" parses as 3 but stops at the x and is
            // refused, as are "0" and a number too large for int32_t.
            if (value.empty() || parsed.ec != std::errc() ||
                parsed.ptr != value.data() + value.size() || page < 1) {
                err << "pdfcore: --cancel-at takes a page of the list from 1\n";
                return false;
            }
            options.cancelAt = page;
        } else if (argument == "--keep") {
            const std::string value = i + 1 < arguments.size() ? arguments[++i] : std::string();
            if (value != "yes" && value != "no") {
                err << "pdfcore: --keep takes yes or no\n";
                return false;
            }
            options.keep = value == "yes";
        } else {
            rest.push_back(argument);
        }
    }
    // Replaced only on success; after a failure the caller still has its full argument list,
    // though options read before the bad one are already set.
    arguments = std::move(rest);
    return true;
}

// Works in two passes: the first takes out the words known only to conversion commands, the
// second, in TakeConverterOptions, takes out the shared ones. What remains must be IN, OUT and
// perhaps a range.
bool TakeConversionCommand(const std::vector<std::string>& given, bool officeFlags,
                           const char* usage, ConversionCommand& command, std::ostream& err) {
    std::vector<std::string> arguments;
    for (size_t i = 0; i < given.size(); ++i) {
        if (officeFlags && given[i] == "--no-office") {
            command.noOffice = true;
        } else if (officeFlags && given[i] == "--open") {
            command.open = true;
        } else if (given[i] != "--other") {
            arguments.push_back(given[i]);
        } else if (i + 1 < given.size()) {
            command.other = given[++i];
        } else {
            err << usage;
            return false;
        }
    }
    if (!TakeConverterOptions(arguments, command.options, err))
        return false;
    // Counted after the options are gone, so "a.pdf b.out --keep yes 2-3" passes with three words
    // left.
    if (arguments.size() < 2 || arguments.size() > 3) {
        err << usage;
        return false;
    }
    command.in = arguments[0];
    command.out = arguments[1];
    command.range = arguments.size() == 3 ? arguments[2] : std::string();
    return true;
}

std::shared_ptr<Converter::ScriptedAnswerer> MakeAnswerer(const ConverterOptions& options,
                                                          std::ostream& err) {
    auto answerer = std::make_shared<Converter::ScriptedAnswerer>(&err);
    // The answer is set beforehand because the question comes up in the middle of a run, with
    // nobody there to reply.
    answerer->SetAnswer(kKeepQuestion, options.keep ? kYes : kNo);
    return answerer;
}

bool RunConverterJob(Converter::BaseConverter& job, const ConverterOptions& options,
                     std::ostream& out, std::ostream& err) {
    JobWatcher watcher(job, options, out);
    // Must come before Run, which returns only when the job is over; a listener added later would
    // see none of its events.
    job.AddChangeListener(watcher);
    // The first page begins right after Begin: a stop asked before it is seen there.
    if (options.cancelAt == 1)
        job.Cancel();
    // On this thread: the events come in order with the output of the job's steps.
    job.Run();
    // Both lists are read after Run. The result rests on them alone: a page merely incomplete
    // makes it false just as a page left out does.
    const std::vector<Converter::BaseConverter::LeftOutPage> leftOut = job.GetLeftOutPages();
    for (const Converter::BaseConverter::LeftOutPage& page : leftOut) {
        if (page.loaded)
            err << "pdfcore: page " << page.pageIndex + 1
                << " cannot be converted: " << FailureText(page.failure) << "\n";
        else
            ReportUnloadablePage(page.pageIndex + 1, FailureText(page.failure), err);
    }
    // A page converted from part of its content is in the result, but not all of it.
    const std::vector<int32_t> incomplete = job.GetIncompletePages();
    for (const int32_t index : incomplete)
        ReportLostContent(index + 1, err);
    return leftOut.empty() && incomplete.empty();
}

}  // namespace PdfcoreTool

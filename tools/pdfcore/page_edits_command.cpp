// pdfcore page-numbers and pdfcore fit-margins: the page-number and page-margin runs of the
// document view on a file, made, undone and redone as --steps says, then saved.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/document/page_edits/page_margin_fit.h"
#include "app/document/page_edits/page_numbering.h"
#include "common/strings/string_helpers.h"
#include "engine/edit/undo/undo_history.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

constexpr const char* kNumbersUsage =
    "usage: pdfcore page-numbers IN OUT --format F --position P --start S [--pages I,I,...]\n"
    "         [--steps STEPS]\n"
    "  F: 0 n, 1 -n-, 2 n of last, 3 n/last, 4 Page n, 5 Page n of last\n"
    "  P: 0 top left, 1 bottom left, 2 top right, 3 bottom right, 4 top centre,\n"
    "     5 bottom centre\n"
    "  S: the number of the first page, 1 to 65535\n"
    "  I: page indexes from 0 (all pages when not given); an index past the last is skipped\n"
    "  STEPS: a word of a (the run, then redo) and r (undo); a when not given\n";

constexpr const char* kMarginsUsage =
    "usage: pdfcore fit-margins IN OUT L,T,R,B [--pages I,I,...] [--steps STEPS]\n"
    "  L,T,R,B: the left, top, right and bottom margins in page units\n"
    "  I: page indexes from 0 (all pages when not given); an index past the last is skipped\n"
    "  STEPS: a word of a (the run, then redo) and r (undo); a when not given\n";

// The ranges of the page-number dialog's choices.
constexpr int32_t kLastFormat = 5;
// The bounds are spelt out again in kNumbersUsage and in the messages of RunPageNumbers, so a
// change here has to be made there too.
constexpr int32_t kLastPosition = 5;
constexpr int32_t kLargestStart = 65535;

// Accepts the text only if the whole of it is one number that fits T. "12" gives 12; "12x" stops
// before the end, " 12" and "+12" do not start with a number for from_chars, and a value too large
// for T sets the error, so these give nullopt.
template <typename T>
std::optional<T> NumberOf(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || rest != end)
        return std::nullopt;
    return value;
}

// What both commands share: IN, OUT, the other arguments, the options and the document.
struct RunArguments {
    // In the order given: IN, OUT and, for fit-margins, the L,T,R,B text. ParseArguments does not
    // check how many there are; the callers want 2 or 3.
    std::vector<std::string> positional;
    // Empty means all pages.
    std::string pages;
    // The first letter is the run itself, so the default means the run with no undo after it.
    std::string steps = "a";
    // Format, position and start are kept as text and checked in RunPageNumbers, where empty means
    // not given. They stay empty for fit-margins, whose parse does not know these options.
    std::string format;
    std::string position;
    std::string start;
};

// False, with the reason, for an option without its value or one the command does not know.
bool ParseArguments(const std::vector<std::string>& given, bool numbering, RunArguments& parsed,
                    std::string& why) {
    for (size_t i = 0; i < given.size(); ++i) {
        const std::string& word = given[i];
        // Points at the field the next word goes into, and stays null when the word is no option
        // of this command.
        std::string* value = nullptr;
        if (word == "--pages")
            value = &parsed.pages;
        else if (word == "--steps")
            value = &parsed.steps;
        else if (numbering && word == "--format")
            value = &parsed.format;
        else if (numbering && word == "--position")
            value = &parsed.position;
        else if (numbering && word == "--start")
            value = &parsed.start;
        if (value == nullptr) {
            // Only a double dash marks an option, so margins such as "-5,0,0,0" still pass as a
            // positional argument.
            if (word.rfind("--", 0) == 0) {
                why = "unknown option " + word;
                return false;
            }
            parsed.positional.push_back(word);
            continue;
        }
        // The word after an option is taken as its value whatever it looks like: in "--pages
        // --steps", the page list becomes "--steps" and is refused later by ValidPageList.
        if (i + 1 == given.size()) {
            why = word + " needs a value";
            return false;
        }
        *value = given[++i];
    }
    // Tested after the loop so that the last --steps counts. The first step has to be a, as there
    // is nothing to undo or redo before the run.
    if (parsed.steps.empty() || parsed.steps[0] != 'a' ||
        parsed.steps.find_first_not_of("ar") != std::string::npos) {
        why = "STEPS must begin with a and hold only a and r, not '" + parsed.steps + "'";
        return false;
    }
    return true;
}

// Whether --pages is empty or a list of page indexes from 0.
bool ValidPageList(const std::string& text) {
    if (text.empty())
        return true;
    // Only the form is checked. The page count is not known yet, because the callers validate
    // before they load the document.
    for (const std::string& part : SplitText(text, ',')) {
        const std::optional<int32_t> index = NumberOf<int32_t>(part);
        if (!index || *index < 0)
            return false;
    }
    // "1," splits into one part only.
    return text.back() != ',';
}

// The indexes of a valid --pages, or every page.
std::vector<int32_t> PageList(const std::string& text, int32_t count) {
    std::vector<int32_t> indexes;
    if (text.empty()) {
        for (int32_t i = 0; i < count; ++i)
            indexes.push_back(i);
        return indexes;
    }
    // NumberOf is dereferenced unchecked, so the text must have passed ValidPageList first. Order
    // and repeats are kept: "2,0,2" gives 2, 0, 2. Nothing is compared with count here.
    for (const std::string& part : SplitText(text, ','))
        indexes.push_back(*NumberOf<int32_t>(part));
    return indexes;
}

// The order is left, bottom, right, top, unlike the L,T,R,B of the margins argument.
std::string BoxText(const Math::Rectangle& box) {
    return FloatText(box.left) + "," + FloatText(box.bottom) + "," + FloatText(box.right) + "," +
           FloatText(box.top);
}

// A length in points for a reader: two decimals at most ("451.28", "740").
std::string PointsText(float value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(value));
    std::string text = digits;
    // Zeros go first, then a bare point: "740.00" becomes "740." and then "740", while "451.28" is
    // left alone. The point stops the erasing, so the zero of 740 itself survives.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    // A tiny negative such as -0.001 is formatted as "-0.00" and trimmed to "-0"; the sign is
    // dropped.
    return text == "-0" ? "0" : text;
}

// Used for the messages about blocks left outside; the result lines print their boxes with
// BoxText.
std::string RoundedBoxText(const Math::Rectangle& box) {
    return PointsText(box.left) + "," + PointsText(box.bottom) + "," + PointsText(box.right) + "," +
           PointsText(box.top);
}

// The items of a block: "text block 2", or by kind with runs of indexes ("text blocks 3-5,
// paths 0-11").
std::string ItemsText(const std::vector<PageItemRef>& items) {
    // Indexed by the value of PageItemRef::Kind, then by 0 for one item and 1 for several, so the
    // rows must follow the order of the enumeration.
    static constexpr const char* kNames[][2] = {
        {"text block", "text blocks"}, {"image", "images"}, {"path", "paths"}};
    std::string text;
    for (const PageItemRef::Kind kind :
         {PageItemRef::kTextBlock, PageItemRef::kImage, PageItemRef::kPath}) {
        std::vector<int32_t> indexes;
        for (const PageItemRef& item : items)
            if (item.kind == kind)
                indexes.push_back(item.index);
        if (indexes.empty())
            continue;
        // The search for runs below compares neighbours, so it finds consecutive indexes only in
        // sorted order.
        std::sort(indexes.begin(), indexes.end());
        text += (text.empty() ? "" : ", ") + std::string(kNames[kind][indexes.size() > 1]) + " ";
        // Each pass writes one run and continues behind it. With 0, 1, 2, 5 the first pass stops
        // at end = 2 and writes "0-2", the second starts at i = 3 and writes ",5".
        for (size_t i = 0; i < indexes.size();) {
            size_t end = i;
            while (end + 1 < indexes.size() && indexes[end + 1] == indexes[end] + 1)
                ++end;
            text += (i > 0 ? "," : "") + std::to_string(indexes[i]) +
                    (end > i ? "-" + std::to_string(indexes[end]) : "");
            i = end + 1;
        }
    }
    return text;
}

// Why a block stays outside in one direction (across: 0, up and down: 1), or in both when they
// share the reason.
std::string ReasonText(const UnfittedPageBlock& block, UnfittedPageBlock::Reason reason,
                       int direction) {
    // Direction also takes 2, for both at once; it selects the word in kLarger and whether one
    // length or a pair is named. The box has its top above its bottom, so the height is top minus
    // bottom.
    const float width = block.box.right - block.box.left;
    const float height = block.box.top - block.box.bottom;
    const float areaWidth = block.area.right - block.area.left;
    const float areaHeight = block.area.top - block.area.bottom;
    static constexpr const char* kLarger[] = {"wider", "higher", "larger"};
    switch (reason) {
        case UnfittedPageBlock::kInside:
            break;
        // With a block 600 wide and an area 451.28 wide, direction 0 gives "600 is wider than the
        // area inside the margins, 451.28". Direction 2 names both lengths, as in "600 x 740 is
        // larger than".
        case UnfittedPageBlock::kTooLarge:
            return (direction == 0   ? PointsText(width)
                    : direction == 1 ? PointsText(height)
                                     : PointsText(width) + " x " + PointsText(height)) +
                   " is " + kLarger[direction] + " than the area inside the margins, " +
                   (direction == 0   ? PointsText(areaWidth)
                    : direction == 1 ? PointsText(areaHeight)
                                     : PointsText(areaWidth) + " x " + PointsText(areaHeight));
        case UnfittedPageBlock::kContentsTooLarge:
            return std::string("the page's contents together are ") + kLarger[direction] +
                   " than the area inside the margins";
        case UnfittedPageBlock::kWouldCover:
            return "moved inside it would lie over another block";
        case UnfittedPageBlock::kPageStays:
            return "nothing of the page moved, as a move would lay one block over another";
    }
    return {};
}

// Names each block the run left outside the margins, on a line of its own: in which direction
// it stays (across, up and down, or both when nothing is said) and why.
void ReportUnfitted(const std::vector<UnfittedPageBlock>& blocks, std::ostream& err) {
    for (const UnfittedPageBlock& block : blocks) {
        // kInside marks a direction in which the block needs no report; the other values are
        // reasons why it stays.
        const bool across = block.across != UnfittedPageBlock::kInside;
        const bool upAndDown = block.upAndDown != UnfittedPageBlock::kInside;
        // Pages are counted from 1 in this message, while the result lines of both commands print
        // the index from 0.
        err << "pdfcore: page " << block.pageIndex + 1 << ": " << ItemsText(block.items)
            << " left where " << (block.items.size() > 1 ? "they were" : "it was")
            << (across && upAndDown ? ""
                : across            ? " across"
                                    : " up and down")
            << ", at " << RoundedBoxText(block.box) << ": ";
        // One shared reason is told once, with direction 2. Two different reasons are told one
        // after the other, each with its direction named; with a single direction the line has
        // named it already.
        if (across && upAndDown && block.across == block.upAndDown)
            err << ReasonText(block, block.across, 2);
        else if (across && upAndDown)
            err << "across, " << ReasonText(block, block.across, 0) << "; up and down, "
                << ReasonText(block, block.upAndDown, 1);
        else
            err << (across ? ReasonText(block, block.across, 0)
                           : ReasonText(block, block.upAndDown, 1));
        err << "\n";
    }
}

// The undos and redos after the run, then the save.
int FinishRun(ToolDocument& document, const RunArguments& arguments, bool recorded,
              std::ostream& out, std::ostream& err) {
    // Expects the run to have been made on this document already. The caller passes in recorded
    // whether that run changed something.
    Core::UndoHistory& history = document.GetUndoHistory();
    // Starts at 1 because the caller's run was step 0. For "ara" the loop undoes the run and then
    // redoes it.
    for (size_t i = 1; i < arguments.steps.size(); ++i) {
        const bool undo = arguments.steps[i] == 'r';
        // A run that changed nothing left no step of its own to undo, so the history is not
        // touched; the step is still answered with a line.
        if (!recorded) {
            out << (undo ? "undo" : "redo") << ": nothing recorded\n";
            continue;
        }
        if (undo)
            history.Undo(document);
        else
            history.Redo(document);
        out << (undo ? "undo" : "redo") << "\n";
    }
    // The file is written as the last step left it, so "ar" saves the document with the run
    // undone. A failed save gives 1, otherwise SavedStatus decides.
    return SaveDocument(document, arguments.positional[1], err) ? SavedStatus(document) : 1;
}

}  // namespace

int RunPageNumbers(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    RunArguments arguments;
    std::string why;
    // An empty reason here means that the parse succeeded but the number of positional arguments
    // is wrong.
    if (!ParseArguments(given, true, arguments, why) || arguments.positional.size() != 2) {
        err << "pdfcore: " << (why.empty() ? "wrong arguments" : why) << "\n" << kNumbersUsage;
        return 2;
    }
    if (arguments.format.empty() || arguments.position.empty() || arguments.start.empty()) {
        err << "pdfcore: --format, --position and --start are needed\n" << kNumbersUsage;
        return 2;
    }
    // Each value within what the page-number dialog offers; anything else is a wrong call.
    const std::optional<int32_t> format = NumberOf<int32_t>(arguments.format);
    const std::optional<int32_t> position = NumberOf<int32_t>(arguments.position);
    const std::optional<int32_t> start = NumberOf<int32_t>(arguments.start);
    std::string wrong;
    // The first value found wrong is the one reported. The optionals are tested before they are
    // read, and past this chain they can be dereferenced. All of it comes before the load, so a
    // wrong call returns 2 without opening IN.
    if (!format || *format < 0 || *format > kLastFormat)
        wrong = "--format takes 0 to 5, not '" + arguments.format + "'";
    else if (!position || *position < 0 || *position > kLastPosition)
        wrong = "--position takes 0 to 5, not '" + arguments.position + "'";
    else if (!start || *start < 1 || *start > kLargestStart)
        wrong = "--start takes 1 to 65535, not '" + arguments.start + "'";
    else if (!ValidPageList(arguments.pages))
        wrong = "--pages takes page indexes from 0, not '" + arguments.pages + "'";
    if (!wrong.empty()) {
        err << "pdfcore: " << wrong << "\n" << kNumbersUsage;
        return 2;
    }
    PageNumberSettings settings;
    settings.format = *format;
    settings.position = *position;
    settings.start = *start;
    ToolDocument document;
    if (!LoadDocument(document, arguments.positional[0], err))
        return 1;
    const std::vector<int32_t> pages = PageList(arguments.pages, document.GetPageCount());
    // The callback gives a message and returns nothing. It holds err by reference, which outlives
    // the numbering object.
    PageNumbering numbering(document, settings, [&err] {
        err << "pdfcore: the font cannot show a character of the number; going on\n";
    });
    const std::vector<NumberedPage> numbered = numbering.Run(pages);
    // Printed before the further steps are taken, so the list shows what the run placed even when
    // --steps then undoes it.
    for (const NumberedPage& page : numbered) {
        const std::vector<uint8_t> text = StringHelpers::ToUtf8(page.text);
        out << "index " << page.pageIndex << ": \"" << std::string(text.begin(), text.end())
            << "\" at " << BoxText(page.box) << "\n";
    }
    if (numbered.empty())
        out << "nothing numbered\n";
    // Pages that cannot be loaded do not prevent the save: FinishRun still writes OUT with the
    // other pages numbered, and the status becomes 1 afterwards.
    const int unloadable = ReportUnloadablePages(document, pages, err);
    const int status = FinishRun(document, arguments, !numbered.empty(), out, err);
    return unloadable != 0 ? 1 : status;
}

int RunFitMargins(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    RunArguments arguments;
    std::string why;
    if (!ParseArguments(given, false, arguments, why) || arguments.positional.size() != 3) {
        err << "pdfcore: " << (why.empty() ? "wrong arguments" : why) << "\n" << kMarginsUsage;
        return 2;
    }
    const std::vector<std::string> parts = SplitText(arguments.positional[2], ',');
    std::vector<float> values;
    // Parts that are no number are left out, so the two counts are both needed below: "1,x,3,4"
    // has four parts but three values, and "1,2,3,4,x" has four values but five parts.
    for (const std::string& part : parts)
        if (const std::optional<float> value = NumberOf<float>(part))
            values.push_back(*value);
    std::string wrong;
    if (parts.size() != 4 || values.size() != 4)
        wrong = "the margins must be four numbers L,T,R,B, not '" + arguments.positional[2] + "'";
    else if (!ValidPageList(arguments.pages))
        wrong = "--pages takes page indexes from 0, not '" + arguments.pages + "'";
    if (!wrong.empty()) {
        err << "pdfcore: " << wrong << "\n" << kMarginsUsage;
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments.positional[0], err))
        return 1;
    const std::vector<int32_t> pages = PageList(arguments.pages, document.GetPageCount());
    // Exactly four values are certain here, in the order left, top, right, bottom.
    PageMarginFit fit(document, {values[0], values[1], values[2], values[3]});
    const std::vector<MovedPageItem> moved = fit.Run(pages);
    for (const MovedPageItem& item : moved) {
        // ItemsText gets a list of one, which gives the singular form such as "text block 2".
        out << "index " << item.pageIndex << " " << ItemsText({{item.kind, item.index}}) << ": "
            << BoxText(item.before) << " -> " << BoxText(item.after) << "\n";
    }
    if (moved.empty())
        out << "nothing moved\n";
    // What could not come inside stays where it was, named; the run is not all it was asked.
    ReportUnfitted(fit.GetUnfitted(), err);
    const int unloadable = ReportUnloadablePages(document, pages, err);
    const int status = FinishRun(document, arguments, !moved.empty(), out, err);
    // A page that would not load or a block left outside raises 0 to 1, but does not lower a
    // higher status from FinishRun.
    return unloadable != 0 || !fit.GetUnfitted().empty() ? std::max(status, 1) : status;
}

}  // namespace PdfcoreTool

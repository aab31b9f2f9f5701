// pdfcore annotate IN OUT PAGE KIND RECT [TEXT] [--author A] [--color RRGGBB]: adds one
// annotation to a page through the annotation model, with its appearance, and saves.
//   note, highlight, square, circle: TEXT is the contents;
//   stamp: a standard stamp name, or else the text of a dynamic stamp;
//   ink: the strokes "x,y x,y ...", strokes separated by ";" (the rectangle is fitted to them);
//   link: a URI, or page=N for a destination that fits page N.
// RECT is L,B,R,T in page units.
#include <charconv>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/ink_annotation.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/square_annotation.h"
#include "engine/forms/stamp_annotation.h"
#include "engine/forms/text_annotation.h"
#include "engine/forms/text_markup_annotation.h"
#include "engine/syntax/objects/pdf_date.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

constexpr const char* kUsage =
    "usage: pdfcore annotate IN OUT PAGE KIND RECT [TEXT] [--author A] [--color RRGGBB]\n"
    "  KIND: note, highlight, square, circle, stamp, ink or link; RECT: L,B,R,T\n";

bool ParseFloat(const std::string& text, float& value) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && rest == end;
}

// "L,B,R,T" with a width and a height; false otherwise.
bool ParseRect(const std::string& text, Math::Rectangle& rect) {
    const std::vector<std::string> parts = SplitText(text, ',');
    float values[4];
    if (parts.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        if (!ParseFloat(parts[i], values[i]))
            return false;
    }
    rect = Math::Rectangle(values[0], values[3], values[2], values[1]);
    return !rect.IsEmpty();
}

// "x,y x,y;x,y": one or more strokes of one or more points.
bool ParseStrokes(const std::string& text,
                  std::vector<std::shared_ptr<Core::InkAnnotation::Stroke>>& strokes) {
    for (const std::string& strokeText : SplitText(text, ';')) {
        auto stroke = std::make_shared<Core::InkAnnotation::Stroke>();
        std::istringstream points(strokeText);
        std::string point;
        while (points >> point) {
            const std::vector<std::string> xy = SplitText(point, ',');
            Math::Point p;
            if (xy.size() != 2 || !ParseFloat(xy[0], p.x) || !ParseFloat(xy[1], p.y))
                return false;
            stroke->push_back(p);
        }
        if (stroke->empty())
            return false;
        strokes.push_back(std::move(stroke));
    }
    return !strokes.empty();
}

// RRGGBB as a Windows colour value 0x00BBGGRR.
bool ParseColor(const std::string& text, int32_t& color) {
    uint32_t rgb = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, rgb, 16);
    if (text.size() != 6 || error != std::errc() || rest != end)
        return false;
    color = static_cast<int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    return true;
}

int Refuse(std::ostream& err, const std::string& why) {
    err << "pdfcore: " << why << "\n" << kUsage;
    return 2;
}

}  // namespace

int RunAnnotate(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments;
    std::string author;
    std::string colorText;
    for (size_t i = 0; i < given.size(); ++i) {
        if ((given[i] == "--author" || given[i] == "--color") && i + 1 < given.size()) {
            (given[i] == "--author" ? author : colorText) = given[i + 1];
            ++i;
        } else {
            arguments.push_back(given[i]);
        }
    }
    if (arguments.size() < 5 || arguments.size() > 6)
        return Refuse(err, "wrong arguments");
    const std::string& kind = arguments[3];
    static const std::vector<std::string> kKinds = {"note",  "highlight", "square", "circle",
                                                    "stamp", "ink",       "link"};
    if (std::find(kKinds.begin(), kKinds.end(), kind) == kKinds.end())
        return Refuse(err, "unknown kind '" + kind + "'");
    Math::Rectangle rect;
    if (!ParseRect(arguments[4], rect))
        return Refuse(err,
                      "RECT must be L,B,R,T with a width and a height, not '" + arguments[4] + "'");
    const std::string text = arguments.size() == 6 ? arguments[5] : std::string();
    int32_t color = 0;
    const bool hasColor = !colorText.empty();
    if (hasColor && !ParseColor(colorText, color))
        return Refuse(err, "--color takes RRGGBB, not '" + colorText + "'");
    std::vector<std::shared_ptr<Core::InkAnnotation::Stroke>> strokes;
    if (kind == "ink" && !ParseStrokes(text, strokes))
        return Refuse(err, "ink takes strokes \"x,y x,y ...\" separated by ';'");
    if ((kind == "stamp" || kind == "link") && text.empty())
        return Refuse(err, kind + " needs a TEXT");

    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    int32_t page = 0;
    const std::string& pageText = arguments[2];
    const auto [rest, error] =
        std::from_chars(pageText.data(), pageText.data() + pageText.size(), page);
    if (error != std::errc() || rest != pageText.data() + pageText.size() || page < 1 ||
        page > document.GetPageCount())
        return Refuse(err, NoPageText(pageText, document.GetPageCount()));
    Core::Page* target = document.GetPageRepository().Find(page - 1);
    Core::AnnotationsManager& annotations = target->GetAnnotationsManager();
    Core::Repository* repository = document.GetRepository();
    Core::PredefinedAppStreamsMan* predefined = document.GetPredefinedAppStreams();
    const std::u16string contents = StringHelpers::FromUtf8(text);

    if (kind == "note") {
        auto note = std::make_shared<Core::TextAnnotation>(rect, "", "", Core::PDFDate(), author,
                                                           repository, predefined);
        note->SetContents(contents);
        if (hasColor) {
            note->SetColor(color);
            // The built-in note icon has colours of its own; the note's colour is that of its
            // pop-up and of the comments list.
            err << "pdfcore: the note icon keeps its own colours; --color " << colorText
                << " is the note's colour (/C), which its pop-up shows\n";
        }
        annotations.AddMarkup(note);
    } else if (kind == "highlight") {
        auto highlight = std::make_shared<Core::TextMarkupAnnotation>(
            rect, "", "", author, hasColor ? color : 0x00FFFF,
            std::vector<Math::Tetragon>{Math::Tetragon(rect)}, repository);
        highlight->SetContents(contents);
        annotations.AddMarkup(highlight);
    } else if (kind == "square" || kind == "circle") {
        std::shared_ptr<Core::SquareAnnotation> shape =
            Core::SquareAnnotation::CreateNew(repository);
        if (kind == "circle")
            shape->MakeCircle();
        shape->SetAuthor(author);
        shape->SetContents(contents);
        shape->SetRect(rect);
        shape->CreateDefaultPopup();
        if (hasColor)
            shape->SetColor(color);
        annotations.AddMarkup(shape);
    } else if (kind == "stamp") {
        auto stamp = std::make_shared<Core::StampAnnotation>(repository, predefined);
        const auto& names = Core::BuildStandardStampNames().indexOfName;
        if (const auto found = names.find(text); found != names.end()) {
            stamp->SelectStandardStamp(found->second);
        } else {
            if (hasColor)
                stamp->SetColor(color);
            stamp->MakeDynamic();
            stamp->SetText(contents);
        }
        if (hasColor)
            stamp->SetColor(color);
        stamp->SetAuthor(author);
        stamp->SetRect(rect);
        stamp->CreateDefaultPopup();
        annotations.AddMarkup(stamp);
    } else if (kind == "ink") {
        auto ink = std::make_shared<Core::InkAnnotation>(repository, strokes, author,
                                                         hasColor ? color : 0, 1.0f, 1.0f);
        annotations.AddMarkup(ink);
    } else {
        auto link = std::make_shared<Core::LinkAnnotation>(repository, document.GetRoot());
        link->SetRect(rect);
        if (text.rfind("page=", 0) == 0) {
            int32_t number = 0;
            const std::string digits = text.substr(5);
            const auto [end, failed] =
                std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (failed != std::errc() || end != digits.data() + digits.size() || number < 1 ||
                number > document.GetPageCount())
                return Refuse(err, "page=N must name a page from 1 to " +
                                       std::to_string(document.GetPageCount()));
            Core::PdfPage* leaf = document.GetPageRepository().Find(number - 1)->GetPdfPage();
            link->SetDestination(std::make_shared<Core::CPDF_Destination>(
                leaf->GetOwnReference(), Core::CPDF_Destination::kFit));
        } else {
            link->GetActionTree()->AddURI(text);
            link->SetModified(true);
        }
        if (hasColor)
            link->SetColor(color);
        annotations.AddLink(link);
    }
    if (!SaveDocument(document, arguments[1], err))
        return 1;
    out << "added " << kind << " to page " << page << "\n";
    return SavedStatus(document);
}

}  // namespace PdfcoreTool

#include "convert/word/vml_text_boxes.h"

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "common/zip/archive.h"
#include "engine/document/startup/pdf_core.h"

namespace Converter::WordConverter {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBlock = "mc:AlternateContent";

// Where the element of the tag that starts at `open` ends (past its end tag), elements of the
// same name inside it counted; npos when it does not end.
size_t ElementEnd(std::string_view text, size_t open, std::string_view name) {
    const std::string start = "<" + std::string(name);
    const std::string end = "</" + std::string(name) + ">";
    int depth = 0;
    size_t at = open;
    while (at < text.size()) {
        const size_t nextStart = text.find(start, at);
        const size_t nextEnd = text.find(end, at);
        if (nextEnd == std::string_view::npos)
            return std::string_view::npos;
        if (nextStart != std::string_view::npos && nextStart < nextEnd) {
            const char after =
                nextStart + start.size() < text.size() ? text[nextStart + start.size()] : '\0';
            // "<mc:Choice" must not count "<mc:ChoiceX".
            if (after == '>' || after == ' ' || after == '/')
                ++depth;
            at = nextStart + start.size();
            continue;
        }
        if (--depth == 0)
            return nextEnd + end.size();
        at = nextEnd + end.size();
    }
    return std::string_view::npos;
}

// The content of the first element of the name from `from` on, and where it ends; nothing when
// there is none.
std::optional<std::string_view> ChildContent(std::string_view block, std::string_view name,
                                             size_t from, size_t& end) {
    const size_t open = block.find("<" + std::string(name), from);
    if (open == std::string_view::npos)
        return std::nullopt;
    const size_t close = ElementEnd(block, open, name);
    const size_t contentStart = block.find('>', open);
    if (close == std::string_view::npos || contentStart == std::string_view::npos)
        return std::nullopt;
    end = close;
    const size_t endTag = close - (name.size() + 3);
    if (endTag < contentStart + 1)
        return std::string_view();
    return block.substr(contentStart + 1, endTag - contentStart - 1);
}

// Where the first element of the name starts in the text, its name not the start of a longer
// one ("<a:ln" is no "<a:lnTo"); npos when there is none.
size_t FindElement(std::string_view text, std::string_view name) {
    const std::string start = "<" + std::string(name);
    for (size_t at = text.find(start); at != std::string_view::npos;
         at = text.find(start, at + 1)) {
        const size_t after = at + start.size();
        if (after < text.size() && (text[after] == ' ' || text[after] == '>' || text[after] == '/'))
            return at;
    }
    return std::string_view::npos;
}

// The value of the attribute in the first tag of the element, if it has one.
std::optional<std::string_view> AttributeOf(std::string_view text, std::string_view element,
                                            std::string_view attribute) {
    const size_t open = FindElement(text, element);
    if (open == std::string_view::npos)
        return std::nullopt;
    const std::string_view tag = text.substr(open, text.find('>', open) - open);
    const std::string key = " " + std::string(attribute) + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    const size_t value = at + key.size();
    const size_t end = tag.find('"', value);
    if (end == std::string_view::npos)
        return std::nullopt;
    return tag.substr(value, end - value);
}

// Whether the drawing's shape is drawn without a line: its shape properties have no line, or
// one without a fill.
bool HasNoLine(std::string_view choice) {
    const size_t shape = FindElement(choice, "wps:spPr");
    if (shape == std::string_view::npos)
        return false;
    const size_t shapeEnd = ElementEnd(choice, shape, "wps:spPr");
    const std::string_view properties = choice.substr(
        shape, shapeEnd == std::string_view::npos ? std::string_view::npos : shapeEnd - shape);
    const size_t line = FindElement(properties, "a:ln");
    if (line == std::string_view::npos)
        return true;
    const size_t tagEnd = properties.find('>', line);
    if (tagEnd == std::string_view::npos || properties[tagEnd - 1] == '/')
        return true;
    const size_t lineEnd = ElementEnd(properties, line, "a:ln");
    const std::string_view content = properties.substr(
        tagEnd, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - tagEnd);
    return FindElement(content, "a:noFill") != std::string_view::npos;
}

// Whether the drawing's shape is drawn without a fill: its shape properties say so outside
// their line, or fill it wholly transparent (as Writer saves a text frame without a fill).
bool HasNoFill(std::string_view choice) {
    const size_t shape = FindElement(choice, "wps:spPr");
    if (shape == std::string_view::npos)
        return false;
    const size_t shapeEnd = ElementEnd(choice, shape, "wps:spPr");
    std::string properties(choice.substr(
        shape, shapeEnd == std::string_view::npos ? std::string_view::npos : shapeEnd - shape));
    const size_t line = FindElement(properties, "a:ln");
    if (line != std::string::npos) {
        const size_t tagEnd = properties.find('>', line);
        const size_t lineEnd = tagEnd != std::string::npos && properties[tagEnd - 1] != '/'
                                   ? ElementEnd(properties, line, "a:ln")
                                   : (tagEnd == std::string::npos ? tagEnd : tagEnd + 1);
        properties.erase(line, lineEnd == std::string::npos ? std::string::npos : lineEnd - line);
    }
    if (FindElement(properties, "a:noFill") != std::string::npos)
        return true;
    const size_t fill = FindElement(properties, "a:solidFill");
    if (fill == std::string::npos)
        return false;
    const size_t fillEnd = ElementEnd(properties, fill, "a:solidFill");
    const std::string_view solid =
        std::string_view(properties)
            .substr(fill, fillEnd == std::string::npos ? std::string::npos : fillEnd - fill);
    return AttributeOf(solid, "a:alpha", "val") == std::optional<std::string_view>("0");
}

using Declarations = std::vector<std::pair<std::string, std::string>>;

// A style attribute's declarations in their order.
Declarations ParseStyle(std::string_view style) {
    Declarations declarations;
    size_t at = 0;
    while (at < style.size()) {
        size_t end = style.find(';', at);
        if (end == std::string_view::npos)
            end = style.size();
        const std::string_view item = style.substr(at, end - at);
        const size_t colon = item.find(':');
        if (colon != std::string_view::npos) {
            const auto trimmed = [](std::string_view text) {
                while (!text.empty() && text.front() == ' ')
                    text.remove_prefix(1);
                while (!text.empty() && text.back() == ' ')
                    text.remove_suffix(1);
                return std::string(text);
            };
            declarations.emplace_back(trimmed(item.substr(0, colon)),
                                      trimmed(item.substr(colon + 1)));
        }
        at = end + 1;
    }
    return declarations;
}

std::string WriteStyle(const Declarations& declarations) {
    std::string style;
    for (const auto& [name, value] : declarations)
        style += (style.empty() ? "" : ";") + name + ":" + value;
    return style;
}

std::string* Value(Declarations& declarations, std::string_view name) {
    for (auto& [key, value] : declarations) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

// A length in points ("12.5pt"); nothing for another unit.
std::optional<double> Points(const std::string* value) {
    if (value == nullptr || !value->ends_with("pt"))
        return std::nullopt;
    double points = 0.0;
    const char* end = value->data() + value->size() - 2;
    const auto [stop, error] = std::from_chars(value->data(), end, points);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return points;
}

std::string FormatPoints(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fpt", points);
    return text;
}

// Where the value of the tag's style attribute starts and ends; nothing when it has none.
std::optional<std::pair<size_t, size_t>> StyleValue(std::string_view tag) {
    const size_t style = tag.find(" style=\"");
    if (style == std::string_view::npos)
        return std::nullopt;
    const size_t start = style + 8;
    const size_t end = tag.find('"', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::make_pair(start, end);
}

// The fallback with the text box whose tag starts at `boxOpen` of vertical flow, from the top
// down or from the bottom up.
std::string WithFlow(std::string fallback, size_t boxOpen, bool up) {
    const size_t boxClose = fallback.find('>', boxOpen);
    if (boxClose == std::string::npos)
        return fallback;
    const std::string flow =
        up ? "layout-flow:vertical;mso-layout-flow-alt:bottom-to-top" : "layout-flow:vertical";
    const std::string_view boxTag = std::string_view(fallback).substr(boxOpen, boxClose - boxOpen);
    if (const std::optional<std::pair<size_t, size_t>> boxStyle = StyleValue(boxTag)) {
        Declarations text =
            ParseStyle(boxTag.substr(boxStyle->first, boxStyle->second - boxStyle->first));
        std::erase_if(text, [](const auto& declaration) {
            return declaration.first == "layout-flow" || declaration.first == "mso-layout-flow-alt";
        });
        const std::string rest = WriteStyle(text);
        fallback.replace(boxOpen + boxStyle->first, boxStyle->second - boxStyle->first,
                         flow + (rest.empty() ? "" : ";" + rest));
    } else {
        fallback.insert(boxOpen + std::strlen("<v:textbox"), " style=\"" + flow + "\"");
    }
    return fallback;
}

// The flow of the drawing's text as its text box properties name it: the vertical flow of text
// that reads down ("vert", "eaVert") or up ("vert270"); nothing for straight text.
std::optional<bool> ChoiceFlowsUp(std::string_view choice) {
    const std::optional<std::string_view> vert = AttributeOf(choice, "wps:bodyPr", "vert");
    if (!vert)
        return std::nullopt;
    if (*vert == "vert270")
        return true;
    if (*vert == "vert" || *vert == "eaVert" || *vert == "wordArtVert" || *vert == "mongolianVert")
        return false;
    return std::nullopt;
}

// Writer keeps a text box turned by a quarter (the page's text that reads up or down) as a
// shape turned about its middle whose text it sets upright when it reads the package again,
// one letter under another; as the box of vertical flow it stands in, unturned, the text reads
// as the page has it.
std::string UnturnedTextBox(std::string fallback, size_t open, size_t close) {
    const std::optional<std::pair<size_t, size_t>> style =
        StyleValue(std::string_view(fallback).substr(open, close - open));
    const size_t box = FindElement(std::string_view(fallback).substr(close), "v:textbox");
    if (!style || box == std::string_view::npos)
        return fallback;
    Declarations shape = ParseStyle(
        std::string_view(fallback).substr(open + style->first, style->second - style->first));
    const std::string* rotation = Value(shape, "rotation");
    if (rotation == nullptr)
        return fallback;
    const bool up = *rotation == "270" || *rotation == "-90";
    if (!up && *rotation != "90" && *rotation != "-270")
        return fallback;
    const std::optional<double> left = Points(Value(shape, "margin-left"));
    const std::optional<double> top = Points(Value(shape, "margin-top"));
    const std::optional<double> width = Points(Value(shape, "width"));
    const std::optional<double> height = Points(Value(shape, "height"));
    if (!left || !top || !width || !height)
        return fallback;
    std::erase_if(shape, [](const auto& declaration) { return declaration.first == "rotation"; });
    *Value(shape, "margin-left") = FormatPoints(*left + (*width - *height) / 2);
    // Writer's reader of the 97-2003 format, through which the pages of a conversion are
    // joined, sets a box turned up that far lower than it stood by the difference of its sides.
    const double lowered = up ? *width - *height : 0.0;
    *Value(shape, "margin-top") = FormatPoints(*top + lowered + (*height - *width) / 2);
    *Value(shape, "width") = FormatPoints(*height);
    *Value(shape, "height") = FormatPoints(*width);
    // The text box first: it stands after the shape's tag, whose length changes.
    fallback = WithFlow(std::move(fallback), close + box, up);
    fallback.replace(open + style->first, style->second - style->first, WriteStyle(shape));
    return fallback;
}

// Whether the box paints nothing but its words: it has no fill, and it holds no table, no
// shaded or highlighted text and no drawing of its own.
bool PaintsOnlyItsWords(std::string_view choice, std::string_view fallback) {
    if (!HasNoFill(choice))
        return false;
    const size_t content = fallback.find("<w:txbxContent");
    if (content == std::string_view::npos)
        return true;
    for (const char* painting : {"w:tbl", "w:shd", "w:highlight", "w:pict", "w:drawing"}) {
        if (FindElement(fallback.substr(content), painting) != std::string_view::npos)
            return false;
    }
    return true;
}

// Whether the block's box stands behind the text and paints more than its words (a table's
// cells, a fill, shaded text). Writer stacks a VML box behind the text below every drawing
// behind it, whatever its number: a slide's background drawing hid a block's bar and body,
// and the line on it. As the drawing Writer saved, it stands among them in the page's order.
bool PaintsBehindTheText(std::string_view choice, std::string_view fallback) {
    return AttributeOf(choice, "wp:anchor", "behindDoc") == std::optional<std::string_view>("1") &&
           !PaintsOnlyItsWords(choice, fallback);
}

// The fallback with what Writer's fallback leaves out of the drawing: a VML shape where the
// element says nothing of a line is drawn with one, one without a fill is filled white, and
// one without a z-index is stacked below the pictures saved as drawings, whatever their order
// on the page. Its first VML shape takes the drawing's absence of a line or of a fill and its
// place in the stack, and a text box turned by a quarter stands unturned, of vertical flow.
std::string CompletedFallback(std::string_view choice, std::string fallback) {
    size_t open = std::string::npos;
    size_t nameEnd = 0;
    for (const char* name : {"v:rect", "v:shape", "v:roundrect"}) {
        open = FindElement(fallback, name);
        if (open != std::string::npos) {
            nameEnd = open + 1 + std::strlen(name);
            break;
        }
    }
    if (open == std::string::npos)
        return fallback;
    size_t close = fallback.find('>', nameEnd);
    if (close == std::string::npos)
        return fallback;
    const std::string unturned = UnturnedTextBox(fallback, open, close);
    if (unturned != fallback) {
        fallback = unturned;
    } else if (const std::optional<bool> up = ChoiceFlowsUp(choice)) {
        // Writer leaves the vertical flow of a text box's drawing out of its fallback.
        const size_t box = FindElement(std::string_view(fallback).substr(close), "v:textbox");
        if (box != std::string_view::npos)
            fallback = WithFlow(std::move(fallback), close + box, *up);
    }
    close = fallback.find('>', nameEnd);
    const std::string tag = fallback.substr(open, close - open);
    std::string added;
    if (HasNoLine(choice) && tag.find(" stroked=") == std::string::npos)
        added += " stroked=\"f\"";
    // Writer's fallback of a box without a fill names white, with an opacity of nothing that
    // Writer itself reads as opaque: a turned line's box hid the bar it stood on.
    if (HasNoFill(choice) && tag.find(" filled=") == std::string::npos)
        added += " filled=\"f\"";
    const std::optional<std::string_view> height =
        AttributeOf(choice, "wp:anchor", "relativeHeight");
    long long order = 0;
    if (height && tag.find("z-index:") == std::string::npos &&
        std::from_chars(height->data(), height->data() + height->size(), order).ec == std::errc()) {
        // A box behind the text that paints nothing but its words (a title on its bar) covers
        // no text: it stands in front, where Writer orders it among the drawings by its
        // number, not below every drawing behind the text as a VML box there.
        const std::string zIndex = "z-index:" + std::to_string(order) + ";";
        const size_t style = tag.find(" style=\"");
        if (style != std::string::npos)
            fallback.insert(open + style + 8, zIndex);
        else
            added += " style=\"" + zIndex + "\"";
    }
    fallback.insert(nameEnd, added);
    return fallback;
}

struct Entry {
    std::string name;
    std::string data;
};

uint32_t Le(const std::string& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
    return value;
}

bool Inflate(std::string_view deflated, size_t size, std::string& out) {
    out.assign(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return result == Z_STREAM_END && stream.total_out == size;
}

// The entries of a ZIP archive in their order, stored or deflated; nothing when it cannot be
// read so.
std::optional<std::vector<Entry>> ReadEntries(const std::string& bytes) {
    constexpr size_t kEndRecord = 22;
    if (bytes.size() < kEndRecord)
        return std::nullopt;
    size_t end = bytes.size() - kEndRecord;
    while (Le(bytes, end, 4) != 0x06054b50u) {
        if (end == 0 || bytes.size() - end > kEndRecord + 65535)
            return std::nullopt;
        --end;
    }
    const uint32_t count = Le(bytes, end + 10, 2);
    size_t at = Le(bytes, end + 16, 4);
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        if (Le(bytes, at, 4) != 0x02014b50u)
            return std::nullopt;
        const uint32_t method = Le(bytes, at + 10, 2);
        const uint32_t compressed = Le(bytes, at + 20, 4);
        const uint32_t size = Le(bytes, at + 24, 4);
        const uint32_t nameLength = Le(bytes, at + 28, 2);
        const uint32_t extra = Le(bytes, at + 30, 2);
        const uint32_t comment = Le(bytes, at + 32, 2);
        const uint32_t local = Le(bytes, at + 42, 4);
        Entry entry;
        entry.name = bytes.substr(at + 46, nameLength);
        if (Le(bytes, local, 4) != 0x04034b50u)
            return std::nullopt;
        const size_t data = local + 30 + Le(bytes, local + 26, 2) + Le(bytes, local + 28, 2);
        if (data + compressed > bytes.size())
            return std::nullopt;
        const std::string_view stored(bytes.data() + data, compressed);
        if (method == 0)
            entry.data = stored;
        else if (method != 8 || !Inflate(stored, size, entry.data))
            return std::nullopt;
        entries.push_back(std::move(entry));
        at += 46 + nameLength + extra + comment;
    }
    return entries;
}

bool WriteFile(const fs::path& path, const std::string& data) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::string KeepVmlTextBoxes(std::string_view document) {
    std::string out;
    out.reserve(document.size());
    size_t at = 0;
    while (at < document.size()) {
        const size_t open = document.find("<" + std::string(kBlock) + ">", at);
        if (open == std::string_view::npos)
            break;
        const size_t close = ElementEnd(document, open, kBlock);
        if (close == std::string_view::npos)
            break;
        out += document.substr(at, open - at);
        const std::string_view block = document.substr(open, close - open);
        size_t choiceEnd = 0;
        size_t fallbackEnd = 0;
        const std::optional<std::string_view> choice =
            ChildContent(block, "mc:Choice", 0, choiceEnd);
        // The block's own fallback follows its choice, whose text may hold blocks of its own.
        const std::optional<std::string_view> fallback =
            choice ? ChildContent(block, "mc:Fallback", choiceEnd, fallbackEnd) : std::nullopt;
        if (choice && fallback && choice->find("<wps:txbx") != std::string_view::npos &&
            !PaintsBehindTheText(*choice, *fallback)) {
            std::string kept = KeepVmlTextBoxes(*fallback);
            out += CompletedFallback(*choice, std::move(kept));
        } else
            out += block;
        at = close;
    }
    out += document.substr(at);
    return out;
}

bool KeepVmlTextBoxesInPackage(const fs::path& docx) {
    std::error_code error;
    fs::path folder;
    try {
        std::ifstream in(docx, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::optional<std::vector<Entry>> entries = ReadEntries(bytes);
        if (!entries)
            return false;
        folder = Core::PDFCore::GetTempDirectory() / Core::PDFCore::NewGuidName();
        fs::create_directories(folder);
        const fs::path rewritten = folder / "package.docx";
        {
            Common::ZIP::Archive archive(rewritten);
            int index = 0;
            for (Entry& entry : *entries) {
                if (entry.name == "word/document.xml")
                    entry.data = KeepVmlTextBoxes(entry.data);
                // Each part in a file of its own: names need not be paths of this system.
                const fs::path part = folder / "parts" / std::to_string(index++);
                if (!WriteFile(part, entry.data))
                    throw std::runtime_error("a part cannot be written");
                archive.AddFile(std::u16string(entry.name.begin(), entry.name.end()), part);
            }
            archive.Close();
        }
        fs::rename(rewritten, docx, error);
        if (error)
            fs::copy_file(rewritten, docx, fs::copy_options::overwrite_existing, error);
        fs::remove_all(folder, error);
        return !error;
    } catch (const std::exception&) {
        if (!folder.empty())
            fs::remove_all(folder, error);
        return false;
    }
}

}  // namespace Converter::WordConverter

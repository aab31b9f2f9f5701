#include "convert/word/open_xml_page_package.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "common/strings/text_file_reader.h"
#include "convert/number_format.h"
#include "convert/word/open_xml_document.h"
#include "convert/word/pictures_and_shapes.h"
#include "convert/word/wide_stream.h"
#include "engine/document/startup/pdf_core.h"

namespace Converter::WordConverter {

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kRootAttributes =
    u" xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    u" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    u" xmlns:v=\"urn:schemas-microsoft-com:vml\""
    u" xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\""
    u" xmlns:o=\"urn:schemas-microsoft-com:office:office\" xml:space=\"preserve\"";
constexpr std::u16string_view kPictureScheme = u"wordml://";
// A paragraph of one twip that ends the body: the page's shapes stand in its last paragraph,
// anchored at its end, and Writer moves such anchors into the paragraph it appends there when
// it joins the pages, onto the next page. Its line still fits where the page's text ends at the
// page's foot (a slide's foot line), where a taller one would go onto a page of its own. After
// a last section of columns it stands in a section of one column of its own: inside the
// columns Writer balances them over a line more than the page holds.
constexpr std::u16string_view kLastParagraph =
    u"<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"1\" "
    u"w:lineRule=\"exact\"/></w:pPr></w:p>\n";

struct Attribute {
    std::u16string name;
    std::u16string value;
};

// One tag: its name, its attributes in order, whether it closes an element or closes itself.
struct Tag {
    std::u16string name;
    std::vector<Attribute> attributes;
    bool end = false;
    bool empty = false;
};

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
}

// The tag between '<' and '>' (both left out); nothing for markup that is no element tag.
std::optional<Tag> ParseTag(std::u16string_view text) {
    Tag tag;
    size_t at = 0;
    if (!text.empty() && text[0] == u'/') {
        tag.end = true;
        ++at;
    }
    if (!text.empty() && text.back() == u'/') {
        tag.empty = true;
        text.remove_suffix(1);
    }
    const size_t nameEnd = text.find_first_of(u" \n\r\t", at);
    tag.name = std::u16string(text.substr(at, nameEnd - at));
    if (tag.name.empty())
        return std::nullopt;
    at = nameEnd;
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (at >= text.size())
            break;
        const size_t equals = text.find(u'=', at);
        if (equals == std::u16string_view::npos || equals + 1 >= text.size())
            return std::nullopt;
        Attribute attribute;
        attribute.name = std::u16string(text.substr(at, equals - at));
        while (!attribute.name.empty() && IsSpace(attribute.name.back()))
            attribute.name.pop_back();
        size_t quoteAt = equals + 1;
        while (quoteAt < text.size() && IsSpace(text[quoteAt]))
            ++quoteAt;
        if (quoteAt >= text.size())
            return std::nullopt;
        const char16_t quote = text[quoteAt];
        if (quote != u'"' && quote != u'\'')
            return std::nullopt;
        const size_t close = text.find(quote, quoteAt + 1);
        if (close == std::u16string_view::npos)
            return std::nullopt;
        attribute.value = std::u16string(text.substr(quoteAt + 1, close - quoteAt - 1));
        tag.attributes.push_back(std::move(attribute));
        at = close + 1;
    }
    return tag;
}

// "w:sz-cs" as "w:szCs": each hyphen dropped and the letter after it in capitals.
std::u16string WithoutHyphens(std::u16string_view name) {
    std::u16string out;
    out.reserve(name.size());
    bool upper = false;
    for (const char16_t c : name) {
        if (c == u'-') {
            upper = true;
            continue;
        }
        out.push_back(upper && c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
        upper = false;
    }
    return out;
}

bool IsWordName(std::u16string_view name) {
    return name.starts_with(u"w:");
}

std::u16string ElementName(const std::u16string& name) {
    if (!IsWordName(name))
        return name;
    if (name == u"w:vmerge")
        return u"w:vMerge";
    return WithoutHyphens(name);
}

std::u16string AttributeName(const std::u16string& name) {
    if (!IsWordName(name))
        return name;
    if (name == u"w:fareast")
        return u"w:eastAsia";
    return WithoutHyphens(name);
}

// A decimal with a fraction ("22.00000", "-113.38583"): the 2003 writers' lengths and sizes,
// which the package's readers take as whole numbers only.
// A plain decimal number: digits and points, a minus only in front.
std::optional<double> DecimalNumber(std::u16string_view value) {
    std::string ascii;
    for (const char16_t c : value) {
        if (!((c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && ascii.empty())))
            return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    char* end = nullptr;
    const double number = std::strtod(ascii.c_str(), &end);
    if (ascii.empty() || end != ascii.c_str() + ascii.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<long long> FractionalNumber(std::u16string_view value) {
    const size_t point = value.find(u'.');
    if (point == std::u16string_view::npos || point + 1 >= value.size())
        return std::nullopt;
    if (const std::optional<double> number = DecimalNumber(value))
        return std::llround(*number);
    return std::nullopt;
}

bool IsLowerWords(std::u16string_view value) {
    if (value.empty() || value.front() == u'-' || value.back() == u'-')
        return false;
    bool hyphen = false;
    for (const char16_t c : value) {
        if (c == u'-')
            hyphen = true;
        else if (c < u'a' || c > u'z')
            return false;
    }
    return hyphen;
}

std::u16string AttributeValue(const std::u16string& name, const std::u16string& value) {
    if (!IsWordName(name))
        return value;
    if (const std::optional<long long> whole = FractionalNumber(value))
        return FormatInteger(*whole);
    // "#0a0b0c": the package's colours are the digits alone.
    if ((name == u"w:color" || name == u"w:fill") && value.size() == 7 && value.front() == u'#')
        return value.substr(1);
    // Enumerations of words: "next-page" is "nextPage", "lr-tb" "lrTb".
    if (name == u"w:val" && IsLowerWords(value))
        return WithoutHyphens(value);
    return value;
}

void AppendTag(std::u16string& out, const std::u16string& name,
               const std::vector<Attribute>& attributes, bool end, bool empty) {
    out += end ? u"</" : u"<";
    out += name;
    for (const Attribute& attribute : attributes) {
        out += u' ';
        out += attribute.name;
        out += u"=\"";
        // A value that stood in single quotes may hold double ones ("font-family:"Sans"").
        for (const char16_t c : attribute.value) {
            if (c == u'"')
                out += u"&quot;";
            else
                out += c;
        }
        out += u'"';
    }
    out += empty ? u"/>" : u">";
}

// The picture's name without its scheme, as shapes and data both give it.
std::u16string PictureName(const std::u16string& reference) {
    return reference.starts_with(kPictureScheme) ? reference.substr(kPictureScheme.size())
                                                 : reference;
}

const std::u16string* Find(const std::vector<Attribute>& attributes, std::u16string_view name) {
    for (const Attribute& attribute : attributes) {
        if (attribute.name == name)
            return &attribute.value;
    }
    return nullptr;
}

bool WriteBinaryFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

std::u16string Extension(const std::u16string& name) {
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? std::u16string(u".png") : name.substr(dot);
}

// Whether the shape whose start tag ends where `rest` begins is a text box of straight text:
// the text box shape type, its own text box first within it, without a turned flow.
bool IsStraightTextBox(const std::vector<Attribute>& attributes, std::u16string_view rest) {
    const std::u16string* type = Find(attributes, u"o:spt");
    if (type == nullptr || *type != u"202")
        return false;
    const size_t box = rest.find(u"<v:textbox");
    if (box == std::u16string_view::npos || rest.find(u"<v:shape") < box ||
        rest.find(u"</v:shape>") < box)
        return false;
    const size_t close = rest.find(u'>', box);
    return close != std::u16string_view::npos &&
           rest.substr(box, close - box).find(u"layout-flow") == std::u16string_view::npos;
}

// The text box shape type, which every straight text box of the page refers to: Writer reads a
// box of that type as a text frame, one object, where a box with a path of its own becomes a
// drawing and a frame beside it; a document of many boxes lays out in Writer in time growing
// faster than their number, so halving it halves the time and more.
constexpr std::u16string_view kTextBoxType =
    u"<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
    u"path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/>"
    u"<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
constexpr std::u16string_view kTextBoxTypeId = u"#_x0000_t202";

// The columns of the section that the body's own section properties end (from `open`, the
// start of that element, to `close`, past its end): their element, from "<w:cols" to past its
// end; nothing for a section of one column.
std::optional<std::pair<size_t, size_t>> ColumnsOfSection(std::u16string_view document, size_t open,
                                                          size_t close) {
    const std::u16string_view section = document.substr(open, close - open);
    const size_t start = section.find(u"<w:cols");
    if (start == std::u16string_view::npos)
        return std::nullopt;
    const size_t tagEnd = section.find(u'>', start);
    if (tagEnd == std::u16string_view::npos)
        return std::nullopt;
    const std::optional<Tag> tag = ParseTag(section.substr(start + 1, tagEnd - start - 1));
    if (!tag || tag->name != u"w:cols")
        return std::nullopt;
    const std::u16string* count = Find(tag->attributes, u"w:num");
    const std::optional<double> columns = count ? DecimalNumber(*count) : std::nullopt;
    if (!columns || *columns < 2.0)
        return std::nullopt;
    size_t end = tagEnd + 1;
    if (!tag->empty) {
        const size_t closeTag = section.find(u"</w:cols>", end);
        if (closeTag == std::u16string_view::npos)
            return std::nullopt;
        end = closeTag + 9;
    }
    return std::make_pair(open + start, open + end);
}

// The translation; `closed` when the body's closing paragraph is written already.
std::u16string Translate(std::u16string_view document, const PictureSink& addPicture, bool closed) {
    std::u16string out;
    out.reserve(document.size());
    std::map<std::u16string, std::u16string> pictureIds;
    int paragraphDepth = 0;
    bool ended = closed;
    bool typeDeclared = false;
    // The inner margins of the text box to come, of the straight text box shape just opened.
    std::u16string textBoxInset;
    size_t at = 0;
    while (at < document.size()) {
        const size_t open = document.find(u'<', at);
        if (open == std::u16string_view::npos) {
            out += document.substr(at);
            break;
        }
        out += document.substr(at, open - at);
        if (document.substr(open).starts_with(u"<!--")) {
            const size_t close = document.find(u"-->", open);
            const size_t end = close == std::u16string_view::npos ? document.size() : close + 3;
            out += document.substr(open, end - open);
            at = end;
            continue;
        }
        const size_t close = document.find(u'>', open);
        if (close == std::u16string_view::npos) {
            out += document.substr(open);
            break;
        }
        at = close + 1;
        const std::u16string_view markup = document.substr(open + 1, close - open - 1);
        // The declaration and the processing instruction that names the dialect's program.
        if (markup.starts_with(u"?") || markup.starts_with(u"!"))
            continue;
        std::optional<Tag> tag = ParseTag(markup);
        if (!tag) {
            out += document.substr(open, close + 1 - open);
            continue;
        }
        if (tag->name == u"w:wordDocument") {
            out += tag->end ? u"</w:document>"
                            : u"<w:document" + std::u16string(kRootAttributes) +
                                  (tag->empty ? u"/>" : u">");
            continue;
        }
        // The package keeps no view settings in its main part, and its sections need no
        // wrapper.
        if (tag->name == u"w:docPr" && !tag->end) {
            if (!tag->empty) {
                const size_t end = document.find(u"</w:docPr>", at);
                at = end == std::u16string_view::npos ? document.size() : end + 10;
            }
            continue;
        }
        if (tag->name == u"wx:sect")
            continue;
        if (tag->name == u"w:p" && !tag->empty)
            paragraphDepth += tag->end ? -1 : 1;
        if (!ended && paragraphDepth == 0 &&
            ((tag->name == u"w:sectPr" && !tag->end) || (tag->name == u"w:body" && tag->end))) {
            ended = true;
            const size_t sectionEnd = tag->name == u"w:sectPr" && !tag->empty
                                          ? document.find(u"</w:sectPr>", at)
                                          : std::u16string_view::npos;
            const std::optional<std::pair<size_t, size_t>> columns =
                sectionEnd == std::u16string_view::npos
                    ? std::nullopt
                    : ColumnsOfSection(document, open, sectionEnd + 11);
            if (columns) {
                // The columns end in a paragraph of their own; the body's last section, of the
                // closing paragraph, is their copy without columns that continues their page
                // (a page of one row of columns begins with them).
                const std::u16string_view section = document.substr(open, sectionEnd + 11 - open);
                const std::u16string columnsEnd = u"<w:p><w:pPr>" + std::u16string(section) +
                                                  u"</w:pPr></w:p>" +
                                                  std::u16string(kLastParagraph);
                std::u16string oneColumn =
                    std::u16string(document.substr(open, columns->first - open)) +
                    std::u16string(
                        document.substr(columns->second, sectionEnd + 11 - columns->second));
                const size_t type = oneColumn.find(u"<w:type");
                const size_t typeEnd =
                    type == std::u16string::npos ? type : oneColumn.find(u"/>", type);
                if (typeEnd != std::u16string::npos)
                    oneColumn.erase(type, typeEnd + 2 - type);
                oneColumn.insert(oneColumn.find(u'>') + 1, u"<w:type w:val=\"continuous\"/>");
                out += Translate(columnsEnd + oneColumn, addPicture, true);
                at = sectionEnd + 11;
                continue;
            }
            out += kLastParagraph;
        }
        if (tag->name == u"w:binData" && !tag->end) {
            const std::u16string* name = Find(tag->attributes, u"w:name");
            const size_t end = tag->empty ? at : document.find(u"</w:binData>", at);
            const std::u16string_view data = document.substr(
                at, (end == std::u16string_view::npos ? document.size() : end) - at);
            at = end == std::u16string_view::npos ? document.size() : (tag->empty ? at : end + 12);
            const std::optional<std::vector<uint8_t>> bytes = DecodeBase64(data);
            if (name != nullptr && bytes && !bytes->empty()) {
                const std::u16string picture = PictureName(*name);
                const std::u16string id = addPicture(picture, *bytes);
                if (!id.empty())
                    pictureIds.emplace(picture, id);
            }
            continue;
        }
        // A straight text box refers to the text box type, declared before the first one, and
        // sets its text right inside its edges, where the page had it: Writer would keep a
        // margin inside a box of its own path whatever inner margins it asked.
        if (tag->name == u"v:shape" && !tag->end && !tag->empty &&
            IsStraightTextBox(tag->attributes, document.substr(at))) {
            std::vector<Attribute> attributes = {{u"type", std::u16string(kTextBoxTypeId)}};
            for (Attribute& attribute : tag->attributes) {
                if (attribute.name != u"coordsize" && attribute.name != u"o:spt" &&
                    attribute.name != u"path")
                    attributes.push_back(std::move(attribute));
            }
            tag->attributes = std::move(attributes);
            if (!typeDeclared) {
                out += kTextBoxType;
                typeDeclared = true;
            }
            // Writer sets a table in a box in from the box's sides by the margin it keeps for
            // text, and the table's box is drawn for that.
            const std::u16string_view rest = document.substr(at);
            const size_t table = rest.find(u"<w:tbl>");
            textBoxInset =
                table != std::u16string_view::npos && table < rest.find(u"</w:txbxContent>")
                    ? u"0.15cm,0,0.15cm,0"
                    : u"0,0,0,0";
        }
        if (!textBoxInset.empty() && tag->name == u"v:textbox" && !tag->end) {
            tag->attributes.push_back({u"inset", textBoxInset});
            textBoxInset.clear();
        }
        if (tag->name == u"v:imagedata" && !tag->end) {
            std::vector<Attribute> attributes;
            for (Attribute& attribute : tag->attributes) {
                if (attribute.name != u"src") {
                    attributes.push_back(std::move(attribute));
                    continue;
                }
                // A shape whose data did not arrive shows no picture rather than a broken one.
                const auto id = pictureIds.find(PictureName(attribute.value));
                if (id != pictureIds.end())
                    attributes.push_back({u"r:id", id->second});
            }
            AppendTag(out, tag->name, attributes, false, tag->empty);
            continue;
        }
        std::vector<Attribute> attributes;
        attributes.reserve(tag->attributes.size());
        for (const Attribute& attribute : tag->attributes)
            attributes.push_back(
                {AttributeName(attribute.name), AttributeValue(attribute.name, attribute.value)});
        AppendTag(out, ElementName(tag->name), attributes, tag->end, tag->empty);
    }
    return out;
}

}  // namespace

std::u16string TranslateToOpenXml(std::u16string_view document, const PictureSink& addPicture) {
    return Translate(document, addPicture, false);
}

bool WriteOpenXmlPackage(const fs::path& source, const fs::path& docx) {
    std::error_code error;
    fs::remove(docx, error);
    std::u16string text;
    TextFileReader reader(source.u16string());
    if (!reader.ReadText(text) || text.find(u"<w:wordDocument") == std::u16string::npos)
        return false;
    try {
        OpenXMLDocument package(Core::PDFCore::GetTempDirectory() / Core::PDFCore::NewGuidName());
        package.CreateFolderStructur();
        bool written = true;
        const std::u16string document = TranslateToOpenXml(
            text,
            [&](const std::u16string& name, const std::vector<uint8_t>& bytes) -> std::u16string {
                const ImagePart part = package.AddImage(Extension(name));
                if (!WriteBinaryFile(part.fullPath, bytes)) {
                    written = false;
                    return {};
                }
                package.RegisterImage(part);
                return part.id;
            });
        WideFileStream main;
        main.Open(package.GetDocumentPath());
        main.Write(std::u16string(kXmlDeclaration) + u"\n" + document);
        written = main.Close() && written;
        if (!written || !package.AddPackageFiles() || !package.CompressFolder(docx)) {
            fs::remove(docx, error);
            return false;
        }
        return true;
    } catch (const std::exception&) {
        fs::remove(docx, error);
        return false;
    }
}

}  // namespace Converter::WordConverter

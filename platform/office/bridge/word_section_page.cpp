/*
 * Streams the file through Expat in chunks, with Start and End as callbacks sharing one Reader.
 * Start records each sectPr and fills it from its direct children, and End closes it.
 * ReadWordSectionPage picks a section only after the whole file has parsed, so an XML error
 * anywhere yields nothing.
 */
#include "platform/office/bridge/word_section_page.h"

#include <expat.h>

#include <fstream>
#include <memory>
#include <vector>

namespace Platform {

namespace {

// Expat puts this between namespace URI and local name, so names match kWord whatever prefix the
// file uses.
constexpr char kSeparator = '}';
const std::string kWord = "http://schemas.microsoft.com/office/word/2003/wordml}";

struct Section {
    bool hasSize = false;
    bool hasMargins = false;
    WordSectionPage page;
};

struct Reader {
    // Every section in the order its start tag comes; the open elements' depths of those open.
    std::vector<Section> sections;
    // Holds an index into sections, not a pointer, because that vector may reallocate as it grows.
    std::vector<std::pair<size_t, int>> open;
    int depth = 0;
};

std::map<std::string, std::string> WordAttributes(const XML_Char** attributes) {
    std::map<std::string, std::string> found;
    for (size_t i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
        const std::string name = attributes[i];
        // Attributes outside the namespace, including unprefixed ones, are dropped.
        if (name.rfind(kWord, 0) == 0)
            found.emplace(name.substr(kWord.size()), attributes[i + 1]);
    }
    return found;
}

void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
    Reader& reader = *static_cast<Reader*>(data);
    const std::string element = name;
    ++reader.depth;
    // Only the section's own children count.
    if (!reader.open.empty() && reader.open.back().second + 1 == reader.depth) {
        Section& section = reader.sections[reader.open.back().first];
        if (element == kWord + "pgSz" && !section.hasSize) {
            section.hasSize = true;
            section.page.size = WordAttributes(attributes);
        } else if (element == kWord + "pgMar" && !section.hasMargins) {
            section.hasMargins = true;
            section.page.margins = WordAttributes(attributes);
        }
    }
    // Pushed after the child check, with its own depth: for a sectPr at depth 4, a pgSz at 5
    // counts and one at 6 does not.
    if (element == kWord + "sectPr") {
        reader.open.emplace_back(reader.sections.size(), reader.depth);
        reader.sections.emplace_back();
    }
}

void End(void* data, const XML_Char*) {
    Reader& reader = *static_cast<Reader*>(data);
    // Compared before the decrement, since Start stored the depth after its increment.
    if (!reader.open.empty() && reader.open.back().second == reader.depth)
        reader.open.pop_back();
    --reader.depth;
}

}  // namespace

std::optional<WordSectionPage> ReadWordSectionPage(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, kSeparator), XML_ParserFree);
    if (!parser)
        return std::nullopt;
    Reader reader;
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), Start, End);
    char chunk[65536];
    while (true) {
        in.read(chunk, sizeof chunk);
        const std::streamsize got = in.gcount();
        // A short read ends the input; a file of exactly 65536 bytes takes a second, empty final
        // chunk.
        const bool last = got < static_cast<std::streamsize>(sizeof chunk);
        if (XML_Parse(parser.get(), chunk, static_cast<int>(got), last) == XML_STATUS_ERROR)
            return std::nullopt;
        if (last)
            break;
    }
    // A section without pgSz is passed over, margins included.
    for (const Section& section : reader.sections) {
        if (section.hasSize)
            return section.page;
    }
    return std::nullopt;
}

}  // namespace Platform

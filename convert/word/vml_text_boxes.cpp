#include "convert/word/vml_text_boxes.h"

#include <zlib.h>

#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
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
        if (choice && fallback && choice->find("<wps:txbx") != std::string_view::npos)
            out += KeepVmlTextBoxes(*fallback);
        else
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

// The references an object that cannot be read still shows in its bytes: a save that writes the
// object as null keeps what it refers to (a page's content streams, its resources), which would
// otherwise be reached from nowhere and dropped with it.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/runtime/critical_section.h"
#include "engine/syntax/objects/pdf_object_reference.h"
#include "engine/syntax/parser/object_stream_cache.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {

namespace {

// As much of an object as is looked through; a dictionary that refers to others is short.
constexpr int64_t kLostObjectBytes = 64 * 1024;

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The bytes of the object up to its "endobj" or to the data of its stream, whose bytes are no
// syntax.
std::string_view ObjectSyntax(std::string_view bytes) {
    size_t end = bytes.find("endobj");
    for (size_t at = bytes.find("stream"); at != std::string_view::npos && at < end;
         at = bytes.find("stream", at + 1)) {
        const bool keyword = (at == 0 || IsSpace(bytes[at - 1]) || bytes[at - 1] == '>') &&
                             (at + 6 == bytes.size() || IsSpace(bytes[at + 6]));
        if (keyword) {
            end = at;
            break;
        }
    }
    return bytes.substr(0, end);
}

// Every "N G R" of the bytes: digits, white space, digits, white space, R and then no regular
// character.
std::vector<PDFObjectReference> FindReferences(std::string_view text) {
    std::vector<PDFObjectReference> found;
    for (size_t r = text.find('R'); r != std::string_view::npos; r = text.find('R', r + 1)) {
        const char after = r + 1 < text.size() ? text[r + 1] : ' ';
        if (!(IsSpace(after) || std::strchr("/[]<>()%", after) != nullptr))
            continue;
        size_t i = r;
        const auto skipSpace = [&] {
            const size_t start = i;
            while (i > 0 && IsSpace(text[i - 1]))
                --i;
            return i < start;
        };
        const auto number = [&](uint64_t limit, uint64_t& value) {
            const size_t end = i;
            while (i > 0 && IsDigit(text[i - 1]) && end - i < 10)
                --i;
            if (i == end || (i > 0 && IsDigit(text[i - 1])))
                return false;
            value = 0;
            for (size_t k = i; k < end; ++k)
                value = value * 10 + static_cast<uint64_t>(text[k] - '0');
            return value <= limit;
        };
        uint64_t generation = 0;
        uint64_t object = 0;
        if (!skipSpace() || !number(65535, generation) || !skipSpace() ||
            !number(UINT32_MAX, object) || object == 0)
            continue;
        if (i > 0 && !(IsSpace(text[i - 1]) || std::strchr("/[]<>()%", text[i - 1]) != nullptr))
            continue;
        found.emplace_back(static_cast<uint32_t>(object), static_cast<uint16_t>(generation));
    }
    return found;
}

}  // namespace

std::vector<PDFObjectReference> PDFFile::ReferencesOfLostObject(uint32_t number) {
    AccessGuard access(*this);
    if (xrefTable_ == nullptr) {
        return {};
    }
    Locker hold(ownSection_);
    const XrefEntry* entry = xrefTable_->FindEntry(number);
    if (entry != nullptr && entry->type == 2) {
        const DecodedObjectStream* decoded = DecodedObjectStreamOf(*entry);
        uint64_t offset = 0;
        if (decoded == nullptr || !decoded->Locate(number, entry->generation, offset) ||
            offset >= decoded->data.Size()) {
            return {};
        }
        // The objects of a stream stand one after the other: the next one ends this one.
        uint64_t end = decoded->data.Size();
        for (const DecodedObjectStream::Pair& pair : decoded->pairs) {
            const uint64_t start = decoded->first + pair.offset;
            if (start > offset && start < end)
                end = start;
        }
        return FindReferences(std::string_view(
            reinterpret_cast<const char*>(decoded->data.Data()) + offset, end - offset));
    }
    const auto readAt = [&](int64_t offset, std::string& bytes) {
        bytes.clear();
        if (offset < 0 || offset >= fileSize_)
            return false;
        bytes.resize(static_cast<size_t>(std::min(kLostObjectBytes, fileSize_ - offset)));
        int64_t read = 0;
        if (!file_.ReadAt(bytes.data(), static_cast<int64_t>(bytes.size()), offset, read) ||
            read <= 0)
            return false;
        bytes.resize(static_cast<size_t>(read));
        // The object's header must stand there: "N G obj".
        const size_t start = bytes.find_first_not_of(" \t\r\n\f");
        const std::string lead = std::to_string(number);
        return start != std::string::npos && bytes.compare(start, lead.size(), lead) == 0;
    };
    std::string bytes;
    const bool atEntry = entry != nullptr && entry->type == 1 && entry->offset >= 0 &&
                         entry->offset < fileSize_ && readAt(entry->offset + headerOffset_, bytes);
    if (!atEntry && !readAt(FindObjectHeader(number), bytes)) {
        return {};
    }
    // After "N G obj": the object's own header is no reference.
    const size_t header = bytes.find("obj");
    const std::string_view body = header == std::string::npos
                                      ? std::string_view(bytes)
                                      : std::string_view(bytes).substr(header + 3);
    return FindReferences(ObjectSyntax(body));
}

}  // namespace Core

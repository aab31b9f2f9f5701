#include "platform/registry/registry_tree.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/utf8/utf8.h"

namespace Platform {
namespace {

constexpr std::string_view kHeader = "Vorla settings 1";

char32_t UpperCase(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
    // C.UTF-8 is built into the C library: the same rules whatever the user's locale is.
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (locale == locale_t(0))
        return c;
    return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), locale));
}

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

void AppendUtf16(char32_t c, std::u16string& out) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// Names are written as UTF-8 with the characters of the format's syntax, control characters and
// unpaired surrogates escaped, so that every UTF-16 name comes back unit for unit.
void AppendEscaped(std::u16string_view name, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F || c == '%' || c == '\\' || c == '[' || c == ']' ||
                c == '"' || c == '=') {
                out.push_back('%');
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        } else if (IsHigh(c) && i + 1 < name.size() && IsLow(name[i + 1])) {
            Platform::Utf8::Encode(name.substr(i, 2), out);
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            out += "%u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(kHex[(c >> shift) & 0xF]);
        } else {
            Platform::Utf8::Encode(name.substr(i, 1), out);
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The reverse of AppendEscaped. Nothing for a bad escape or text that is not UTF-8.
std::optional<std::u16string> Unescape(std::string_view text) {
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t next = text.find('%', i);
        const std::string_view plain =
            text.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i);
        if (!plain.empty()) {
            for (char c : plain) {
                const auto b = static_cast<unsigned char>(c);
                if (b < 0x20 || b == 0x7F || c == '%' || c == '\\' || c == '[' || c == ']' ||
                    c == '"' || c == '=')
                    return std::nullopt;
            }
            std::u16string decoded = Platform::Utf8::Decode(plain);
            if (decoded.find(u'\uFFFD') != std::u16string::npos &&
                plain.find("\xEF\xBF\xBD") == std::string_view::npos)
                return std::nullopt;
            out += decoded;
        }
        if (next == std::string_view::npos)
            break;
        i = next + 1;
        unsigned value = 0;
        std::size_t digits = 2;
        if (i < text.size() && text[i] == 'u') {
            ++i;
            digits = 4;
        }
        if (i + digits > text.size())
            return std::nullopt;
        for (std::size_t k = 0; k < digits; ++k) {
            const int d = HexDigit(text[i + k]);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
        }
        i += digits;
        if (digits == 2 && value >= 0x80)
            return std::nullopt;
        out.push_back(static_cast<char16_t>(value));
    }
    return out;
}

void SerializeKey(const RegistryKey& key, std::string& path, std::string& out) {
    out += '[';
    out += path;
    out += "]\n";
    static constexpr char kHex[] = "0123456789abcdef";
    for (const RegistryValue& value : key.Values()) {
        out += '"';
        AppendEscaped(value.name, out);
        out += "\"=";
        char number[16];
        auto result = std::to_chars(number, number + sizeof number, value.type);
        out.append(number, result.ptr);
        out += ':';
        for (uint8_t b : value.data) {
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0xF]);
        }
        out += '\n';
    }
    for (std::size_t i = 0; i < key.SubKeyCount(); ++i) {
        const RegistryKey& sub = *key.SubKeyAt(i);
        const std::size_t length = path.size();
        if (!path.empty())
            path += '\\';
        AppendEscaped(sub.Name(), path);
        SerializeKey(sub, path, out);
        path.resize(length);
    }
}

}  // namespace

std::u16string FoldRegistryName(std::u16string_view name) {
    std::u16string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (IsHigh(c) && i + 1 < name.size() && IsLow(name[i + 1])) {
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            AppendUtf16(UpperCase(cp), folded);
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            folded.push_back(c);
        } else {
            AppendUtf16(UpperCase(c), folded);
        }
    }
    return folded;
}

const RegistryKey* RegistryKey::FindSubKey(std::u16string_view name) const {
    auto it = subKeys_.find(FoldRegistryName(name));
    return it == subKeys_.end() ? nullptr : it->second.get();
}

RegistryKey* RegistryKey::FindSubKey(std::u16string_view name) {
    return const_cast<RegistryKey*>(std::as_const(*this).FindSubKey(name));
}

RegistryKey& RegistryKey::CreateSubKey(std::u16string_view name) {
    auto [it, added] = subKeys_.try_emplace(FoldRegistryName(name));
    if (added)
        it->second = std::make_unique<RegistryKey>(std::u16string(name));
    return *it->second;
}

bool RegistryKey::RemoveSubKey(std::u16string_view name) {
    return subKeys_.erase(FoldRegistryName(name)) != 0;
}

const RegistryKey* RegistryKey::SubKeyAt(std::size_t index) const {
    if (index >= subKeys_.size())
        return nullptr;
    return std::next(subKeys_.begin(), static_cast<std::ptrdiff_t>(index))->second.get();
}

const RegistryValue* RegistryKey::FindValue(std::u16string_view name) const {
    auto it = valueIndex_.find(FoldRegistryName(name));
    return it == valueIndex_.end() ? nullptr : &values_[it->second];
}

void RegistryKey::SetValue(std::u16string_view name, uint32_t type, std::vector<uint8_t> data) {
    auto [it, added] = valueIndex_.try_emplace(FoldRegistryName(name), values_.size());
    if (!added) {
        values_[it->second].type = type;
        values_[it->second].data = std::move(data);
        return;
    }
    values_.push_back(RegistryValue{std::u16string(name), type, std::move(data)});
}

bool RegistryKey::RemoveValue(std::u16string_view name) {
    auto it = valueIndex_.find(FoldRegistryName(name));
    if (it == valueIndex_.end())
        return false;
    const std::size_t position = it->second;
    valueIndex_.erase(it);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& entry : valueIndex_) {
        if (entry.second > position)
            --entry.second;
    }
    return true;
}

std::optional<std::vector<std::u16string_view>> RegistryTree::SplitPath(std::u16string_view path) {
    std::vector<std::u16string_view> names;
    if (!path.empty() && path.back() == u'\\')
        path.remove_suffix(1);
    if (path.empty())
        return names;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find(u'\\', start);
        const std::u16string_view name =
            path.substr(start, end == path.npos ? path.npos : end - start);
        if (name.empty() || name.size() > kMaxKeyNameLength)
            return std::nullopt;
        names.push_back(name);
        if (end == path.npos)
            return names;
        start = end + 1;
    }
}

const RegistryKey* RegistryTree::Find(std::u16string_view path) const {
    auto names = SplitPath(path);
    if (!names)
        return nullptr;
    const RegistryKey* key = &root_;
    for (std::u16string_view name : *names) {
        key = key->FindSubKey(name);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

RegistryKey* RegistryTree::Find(std::u16string_view path) {
    return const_cast<RegistryKey*>(std::as_const(*this).Find(path));
}

RegistryKey* RegistryTree::Create(std::u16string_view path) {
    auto names = SplitPath(path);
    if (!names)
        return nullptr;
    RegistryKey* key = &root_;
    for (std::u16string_view name : *names)
        key = &key->CreateSubKey(name);
    return key;
}

RegistryTree::RemoveResult RegistryTree::RemoveLeafKey(std::u16string_view path) {
    auto names = SplitPath(path);
    if (!names || names->empty())
        return RemoveResult::Invalid;
    const std::u16string_view last = names->back();
    names->pop_back();
    RegistryKey* parent = &root_;
    for (std::u16string_view name : *names) {
        parent = parent->FindSubKey(name);
        if (parent == nullptr)
            return RemoveResult::Missing;
    }
    const RegistryKey* key = parent->FindSubKey(last);
    if (key == nullptr)
        return RemoveResult::Missing;
    if (key->SubKeyCount() != 0)
        return RemoveResult::HasSubKeys;
    parent->RemoveSubKey(last);
    return RemoveResult::Removed;
}

std::string RegistryTree::Serialize() const {
    std::string out(kHeader);
    out += '\n';
    std::string path;
    SerializeKey(root_, path, out);
    return out;
}

std::optional<RegistryTree> RegistryTree::Parse(std::string_view text) {
    RegistryTree tree;
    RegistryKey* current = nullptr;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;  // Every line ends with a line feed: a cut file is damaged.
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first) {
            if (line != kHeader)
                return std::nullopt;
            first = false;
            continue;
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view path = line.substr(1, line.size() - 2);
            current = &tree.root_;
            std::size_t start = 0;
            while (!path.empty()) {
                const std::size_t cut = path.find('\\', start);
                auto name =
                    Unescape(path.substr(start, cut == path.npos ? path.npos : cut - start));
                if (!name || name->empty() || name->size() > kMaxKeyNameLength ||
                    name->find(u'\\') != std::u16string::npos)
                    return std::nullopt;
                current = &current->CreateSubKey(*name);
                if (cut == path.npos)
                    break;
                start = cut + 1;
            }
            continue;
        }
        // "name"=type:hex
        if (current == nullptr || line.size() < 5 || line.front() != '"')
            return std::nullopt;
        const std::size_t quote = line.find('"', 1);
        if (quote == std::string_view::npos || quote + 1 >= line.size() || line[quote + 1] != '=')
            return std::nullopt;
        auto name = Unescape(line.substr(1, quote - 1));
        if (!name || name->size() > kMaxValueNameLength || current->FindValue(*name))
            return std::nullopt;
        const std::string_view rest = line.substr(quote + 2);
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return std::nullopt;
        uint32_t type = 0;
        auto parsed = std::from_chars(rest.data(), rest.data() + colon, type);
        if (parsed.ec != std::errc() || parsed.ptr != rest.data() + colon)
            return std::nullopt;
        const std::string_view hex = rest.substr(colon + 1);
        if (hex.size() % 2 != 0)
            return std::nullopt;
        std::vector<uint8_t> data(hex.size() / 2);
        for (std::size_t i = 0; i < data.size(); ++i) {
            const int high = HexDigit(hex[2 * i]);
            const int low = HexDigit(hex[2 * i + 1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            data[i] = static_cast<uint8_t>(high * 16 + low);
        }
        current->SetValue(*name, type, std::move(data));
    }
    if (first)
        return std::nullopt;
    return tree;
}

}  // namespace Platform

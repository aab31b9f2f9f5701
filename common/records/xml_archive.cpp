#include "common/records/xml_archive.h"

#include <charconv>
#include <string>

namespace Common::Serialization {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-' || c == u'.' || c == u':' || c >= 0x80;
}

void AppendDecimal(std::u16string& out, uint32_t value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// A decimal number of digits only, within 32 bits.
bool ParseDecimal(std::u16string_view text, uint32_t& value) {
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t number = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c - u'0');
    }
    if (number > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

}  // namespace

void XmlWriter::StartLine() {
    text_ += u'\n';
    text_.append(static_cast<std::size_t>(depth_), u'\t');
}

void XmlWriter::ClassAttributes(std::type_index type) {
    // Only a class's first occurrence carries its attributes.
    auto [it, added] = classes_.try_emplace(type, static_cast<int>(classes_.size()));
    if (!added)
        return;
    text_ += u" class_id=\"";
    AppendDecimal(text_, static_cast<uint32_t>(it->second));
    text_ += u"\" tracking_level=\"0\" version=\"0\"";
}

void XmlWriter::Simple(std::u16string_view name, std::u16string_view value) {
    StartLine();
    text_ += u"<";
    text_ += name;
    text_ += u">";
    text_ += value;
    text_ += u"</";
    text_ += name;
    text_ += u">";
}

void XmlWriter::Field(std::u16string_view name, bool& value) {
    Simple(name, value ? u"1" : u"0");
}

void XmlWriter::Field(std::u16string_view name, uint32_t& value) {
    std::u16string digits;
    AppendDecimal(digits, value);
    Simple(name, digits);
}

void XmlWriter::Field(std::u16string_view name, std::u16string& value) {
    std::u16string escaped;
    escaped.reserve(value.size());
    for (char16_t c : value) {
        switch (c) {
            case u'<':
                escaped += u"&lt;";
                break;
            case u'>':
                escaped += u"&gt;";
                break;
            case u'&':
                escaped += u"&amp;";
                break;
            case u'"':
                escaped += u"&quot;";
                break;
            case u'\'':
                escaped += u"&apos;";
                break;
            default:
                escaped += c;
        }
    }
    Simple(name, escaped);
}

void XmlReader::SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_]))
        ++at_;
}

bool XmlReader::Name(std::u16string& name) {
    const std::size_t start = at_;
    while (at_ < text_.size() && IsNameChar(text_[at_]))
        ++at_;
    if (at_ == start || at_ - start > 256)
        return false;
    name.assign(text_.substr(start, at_ - start));
    return true;
}

bool XmlReader::Attributes(std::map<std::u16string, std::u16string>* attributes) {
    while (true) {
        SkipBlanks();
        if (at_ >= text_.size())
            return false;
        if (text_[at_] == u'>' || text_[at_] == u'?' || text_[at_] == u'/')
            return true;
        std::u16string name;
        if (!Name(name))
            return false;
        SkipBlanks();
        if (at_ >= text_.size() || text_[at_] != u'=')
            return false;
        ++at_;
        SkipBlanks();
        if (at_ >= text_.size() || text_[at_] != u'"')
            return false;
        const std::size_t close = text_.find(u'"', at_ + 1);
        if (close == std::u16string_view::npos || close - at_ > 1024)
            return false;
        if (attributes != nullptr)
            (*attributes)[name] = std::u16string(text_.substr(at_ + 1, close - at_ - 1));
        at_ = close + 1;
    }
}

bool XmlReader::Header() {
    SkipBlanks();
    if (text_.substr(at_, 5) != u"<?xml")
        return false;
    at_ += 5;
    if (!Attributes(nullptr) || text_.substr(at_, 2) != u"?>")
        return false;
    at_ += 2;
    SkipBlanks();
    constexpr std::u16string_view kDoctype = u"<!DOCTYPE boost_serialization>";
    if (text_.substr(at_, kDoctype.size()) != kDoctype)
        return false;
    at_ += kDoctype.size();
    SkipBlanks();
    constexpr std::u16string_view kRoot = u"<boost_serialization";
    if (text_.substr(at_, kRoot.size()) != kRoot)
        return false;
    at_ += kRoot.size();
    std::map<std::u16string, std::u16string> attributes;
    if (!Attributes(&attributes) || at_ >= text_.size() || text_[at_] != u'>')
        return false;
    ++at_;
    uint32_t version = 0;
    return attributes[u"signature"] == u"serialization::archive" &&
           ParseDecimal(attributes[u"version"], version);
}

bool XmlReader::StartTag(std::u16string& name) {
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != u'<')
        return false;
    ++at_;
    if (!Name(name) || !Attributes(nullptr) || at_ >= text_.size() || text_[at_] != u'>')
        return false;
    ++at_;
    return true;
}

bool XmlReader::EndTag(std::u16string_view name) {
    SkipBlanks();
    if (text_.substr(at_, 2) != u"</")
        return false;
    at_ += 2;
    std::u16string found;
    if (!Name(found) || found != name)
        return false;
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != u'>')
        return false;
    ++at_;
    return true;
}

bool XmlReader::Content(std::u16string& value) {
    value.clear();
    while (at_ < text_.size() && text_[at_] != u'<') {
        if (value.size() >= kMaxStringLength)
            return false;
        const char16_t c = text_[at_];
        if (c != u'&') {
            value.push_back(c);
            ++at_;
            continue;
        }
        const std::size_t semicolon = text_.find(u';', at_);
        if (semicolon == std::u16string_view::npos || semicolon - at_ > 12)
            return false;
        const std::u16string_view entity = text_.substr(at_ + 1, semicolon - at_ - 1);
        at_ = semicolon + 1;
        if (entity == u"lt") {
            value.push_back(u'<');
        } else if (entity == u"gt") {
            value.push_back(u'>');
        } else if (entity == u"amp") {
            value.push_back(u'&');
        } else if (entity == u"quot") {
            value.push_back(u'"');
        } else if (entity == u"apos") {
            value.push_back(u'\'');
        } else if (entity.size() >= 2 && entity[0] == u'#') {
            const bool hex = entity[1] == u'x';
            const std::u16string_view digits = entity.substr(hex ? 2 : 1);
            if (digits.empty())
                return false;
            uint32_t code = 0;
            for (char16_t d : digits) {
                uint32_t digit;
                if (d >= u'0' && d <= u'9')
                    digit = d - u'0';
                else if (hex && d >= u'a' && d <= u'f')
                    digit = d - u'a' + 10;
                else if (hex && d >= u'A' && d <= u'F')
                    digit = d - u'A' + 10;
                else
                    return false;
                code = code * (hex ? 16 : 10) + digit;
                if (code > 0x10FFFF)
                    return false;
            }
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
                return false;
            if (code < 0x10000) {
                value.push_back(static_cast<char16_t>(code));
            } else {
                code -= 0x10000;
                value.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
                value.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
            }
        } else {
            return false;
        }
    }
    return at_ < text_.size();
}

bool XmlReader::Number(std::u16string_view name, std::u16string& number) {
    std::u16string tag;
    if (failed_ || !StartTag(tag) || !Content(number) || !EndTag(name))
        return false;
    // Blanks around a number are allowed, as a stream reads numbers.
    std::size_t first = 0, last = number.size();
    while (first < last && IsBlank(number[first]))
        ++first;
    while (last > first && IsBlank(number[last - 1]))
        --last;
    number = number.substr(first, last - first);
    return true;
}

void XmlReader::Field(std::u16string_view name, bool& value) {
    std::u16string number;
    if (!Number(name, number) || (number != u"0" && number != u"1"))
        return Fail();
    value = number == u"1";
}

void XmlReader::Field(std::u16string_view name, uint32_t& value) {
    std::u16string digits;
    uint32_t number = 0;
    if (!Number(name, digits) || !ParseDecimal(digits, number))
        return Fail();
    value = number;
}

void XmlReader::Field(std::u16string_view name, std::u16string& value) {
    std::u16string tag, content;
    if (failed_ || !StartTag(tag) || !Content(content) || !EndTag(name))
        return Fail();
    value = std::move(content);
}

}  // namespace Common::Serialization

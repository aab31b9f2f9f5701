#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>

// The records' XML documents, as the suite's processes exchange them: the text of a wide XML
// serialization archive of library version 7, written and read by our own code.
namespace Common::Serialization {

class XmlWriter {
public:
    // Starts the document with its declarations, the root element and the top element.
    template <typename Record>
    void Top(std::u16string_view name, Record& record) {
        text_ +=
            u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
            u"<!DOCTYPE boost_serialization>\n"
            u"<boost_serialization signature=\"serialization::archive\" version=\"7\">\n";
        text_ += u"<";
        text_ += name;
        ClassAttributes(typeid(Record));
        text_ += u">";
        ++depth_;
        record.Serialize(*this);
        --depth_;
        text_ += u"\n</";
        text_ += name;
        text_ += u">\n</boost_serialization>\n";
    }

    void Field(std::u16string_view name, bool& value);
    void Field(std::u16string_view name, uint32_t& value);
    void Field(std::u16string_view name, std::u16string& value);

    template <typename Nested>
    void Record(std::u16string_view name, Nested& record) {
        StartLine();
        text_ += u"<";
        text_ += name;
        ClassAttributes(typeid(Nested));
        text_ += u">";
        ++depth_;
        record.Serialize(*this);
        --depth_;
        StartLine();
        text_ += u"</";
        text_ += name;
        text_ += u">";
    }

    const std::u16string& Text() const noexcept { return text_; }

private:
    void StartLine();
    void ClassAttributes(std::type_index type);
    void Simple(std::u16string_view name, std::u16string_view value);

    std::u16string text_;
    int depth_ = 0;
    std::map<std::type_index, int> classes_;
};

// Reads a document; the first failure is kept and every later step does nothing.
class XmlReader {
public:
    // The longest text a string field may hold.
    static constexpr std::size_t kMaxStringLength = 1 << 20;

    explicit XmlReader(std::u16string_view text) : text_(text) {}

    template <typename Record>
    bool Top(Record& record) {
        std::u16string name;
        if (!Header() || !StartTag(name))
            return false;
        record.Serialize(*this);
        if (!failed_ && !EndTag(name))
            failed_ = true;
        return !failed_;
    }

    void Field(std::u16string_view name, bool& value);
    void Field(std::u16string_view name, uint32_t& value);
    void Field(std::u16string_view name, std::u16string& value);

    template <typename Nested>
    void Record(std::u16string_view name, Nested& record) {
        std::u16string found;
        if (failed_ || !StartTag(found))
            return Fail();
        record.Serialize(*this);
        if (!failed_ && !EndTag(name))
            Fail();
    }

    bool Failed() const noexcept { return failed_; }

private:
    void Fail() { failed_ = true; }
    void SkipBlanks();
    bool Header();
    // A start tag of any name, with any attributes.
    bool StartTag(std::u16string& name);
    bool EndTag(std::u16string_view name);
    // A field's text without the blanks around it.
    bool Number(std::u16string_view name, std::u16string& number);
    // The text up to the next "<", references resolved.
    bool Content(std::u16string& value);
    bool Attributes(std::map<std::u16string, std::u16string>* attributes);
    bool Name(std::u16string& name);

    std::u16string_view text_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

}  // namespace Common::Serialization

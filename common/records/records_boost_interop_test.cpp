// Our documents and those of the serialization library's wide XML archives read each other.

#include <gtest/gtest.h>

#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <sstream>
#include <string>

#include "common/records/conversion_context.h"
#include "common/records/serialization.h"

namespace {

using namespace Common::Conversion;
using Common::AssistHost::PreviewerSwitcherContext;

std::wstring ToWide(const std::u16string& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

std::u16string FromWide(const std::wstring& text) {
    std::u16string out;
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

template <typename Record>
struct Nested;

// Hands a record's fields to a library archive, with its wide strings as std::wstring.
template <typename Archive>
class LibraryAdapter {
public:
    explicit LibraryAdapter(Archive& archive) : archive_(archive) {}

    template <typename Value>
    void Field(std::u16string_view name, Value& value) {
        const std::string tag(name.begin(), name.end());
        archive_& boost::serialization::make_nvp(tag.c_str(), value);
    }
    void Field(std::u16string_view name, std::u16string& value) {
        const std::string tag(name.begin(), name.end());
        std::wstring wide = ToWide(value);
        archive_& boost::serialization::make_nvp(tag.c_str(), wide);
        value = FromWide(wide);
    }
    template <typename Nested>
    void Record(std::u16string_view name, Nested& record) {
        const std::string tag(name.begin(), name.end());
        ::Nested<Nested> nested{&record};
        archive_& boost::serialization::make_nvp(tag.c_str(), nested);
    }

private:
    Archive& archive_;
};

template <typename Record>
struct Nested {
    Record* record;
    template <typename Archive>
    void serialize(Archive& archive, unsigned) {
        LibraryAdapter<Archive> adapter(archive);
        record->Serialize(adapter);
    }
};

template <typename Record>
std::u16string WrittenByTheLibrary(Record record, const char* top) {
    std::wostringstream stream;
    {
        boost::archive::xml_woarchive archive(stream);
        Nested<Record> nested{&record};
        archive << boost::serialization::make_nvp(top, nested);
    }
    return FromWide(stream.str());
}

template <typename Record>
Record ReadByTheLibrary(const std::u16string& text, const char* top) {
    std::wistringstream stream(ToWide(text));
    Record record;
    boost::archive::xml_wiarchive archive(stream);
    Nested<Record> nested{&record};
    archive >> boost::serialization::make_nvp(top, nested);
    return record;
}

ConversionContext Example() {
    ConversionSettings settings;
    settings.SetChooseFile(false);
    settings.SetOutputFile(u"/home/a b/R&D <draft> 𝄞.pdf");
    settings.DisableSetDefaultPrinter();
    ConversionContext context(settings);
    context.SetSessionId(7);
    context.SetNeedResponse(true);
    context.SetPsFile(u"/tmp/spool \"1\".ps");
    return context;
}

TEST(RecordsInterop, TheLibraryReadsOurDocuments) {
    const ConversionContext context = Example();
    EXPECT_EQ(ReadByTheLibrary<ConversionContext>(Common::Serialization::ToXmlBstr(context), "val"),
              context);
    const ClientSettings client{true, true, 3, u"Writer 'x'"};
    std::u16string text;
    ASSERT_TRUE(Common::Serialization::ToXmlString(client, text));
    EXPECT_EQ(ReadByTheLibrary<ClientSettings>(text, "object"), client);
    const PreviewerSwitcherContext switcher{false, true, true};
    EXPECT_EQ(ReadByTheLibrary<PreviewerSwitcherContext>(Common::Serialization::ToXmlBstr(switcher),
                                                         "val"),
              switcher);
}

TEST(RecordsInterop, WeReadTheLibrarysDocuments) {
    const ConversionContext context = Example();
    const std::u16string written = WrittenByTheLibrary(context, "val");
    EXPECT_EQ(written.find(u"version=\"7\""), std::u16string::npos);  // A newer archive.
    ConversionContext read;
    ASSERT_TRUE(Common::Serialization::FromXmlString(written, read));
    EXPECT_EQ(read, context);

    const ClientSettings client{false, true, 12, u"Calc"};
    ClientSettings readClient;
    ASSERT_TRUE(
        Common::Serialization::FromXmlString(WrittenByTheLibrary(client, "object"), readClient));
    EXPECT_EQ(readClient, client);
}

}  // namespace

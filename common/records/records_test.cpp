#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/records/conversion_context.h"
#include "common/records/serialization.h"

namespace {

using namespace Common::Conversion;
using Common::AssistHost::PreviewerSwitcherContext;
namespace Serialization = Common::Serialization;

const std::u16string kHeader =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    u"<!DOCTYPE boost_serialization>\n"
    u"<boost_serialization signature=\"serialization::archive\" version=\"7\">\n";

const std::u16string kContext =
    kHeader +
    u"<val class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
    u"\t<ConversionSetts class_id=\"1\" tracking_level=\"0\" version=\"0\">\n"
    u"\t\t<ChooseFile>0</ChooseFile>\n"
    u"\t\t<ShowResultingPDF>0</ShowResultingPDF>\n"
    u"\t\t<SendMailAfterConvert>0</SendMailAfterConvert>\n"
    u"\t\t<OutputFile>C:\\Temp\\Quarterly report.pdf</OutputFile>\n"
    u"\t\t<ShowBaloon>0</ShowBaloon>\n"
    u"\t\t<Office>0</Office>\n"
    u"\t\t<DisableSetDefaultPrinter>1</DisableSetDefaultPrinter>\n"
    u"\t</ConversionSetts>\n"
    u"\t<SessionId>1</SessionId>\n"
    u"\t<ConversionId>{2421386B-49B5-4725-AD65-6AC709F9E9AB}</ConversionId>\n"
    u"\t<NeedResponse>0</NeedResponse>\n"
    u"\t<PsFile></PsFile>\n"
    u"</val>\n"
    u"</boost_serialization>\n";

std::u16string ClientDocument(std::u16string_view fields, std::u16string_view top = u"object",
                              bool closing = true) {
    std::u16string text = kHeader + u"<" + std::u16string(top) +
                          u" class_id=\"0\" tracking_level=\"0\" version=\"0\">\n" +
                          std::u16string(fields) + u"</" + std::u16string(top) + u">\n";
    if (closing)
        text += u"</boost_serialization>\n";
    return text;
}

const std::u16string kClientFields =
    u"\t<OpenAfterConverting>1</OpenAfterConverting>\n"
    u"\t<ChooseFileName>0</ChooseFileName>\n"
    u"\t<SessionID>4</SessionID>\n"
    u"\t<ApplicationName>Word &amp; more</ApplicationName>\n";

ConversionContext ExampleContext() {
    ConversionSettings settings;
    settings.SetChooseFile(false);
    settings.SetShowResultingPDF(false);
    settings.SetOutputFile(u"C:\\Temp\\Quarterly report.pdf");
    settings.SetShowBaloon(false);
    settings.DisableSetDefaultPrinter();
    ConversionContext context(settings);
    context.SetSessionId(1);
    context.SetConversionId(u"{2421386B-49B5-4725-AD65-6AC709F9E9AB}");
    return context;
}

TEST(Records, DocumentsComeOutByteForByte) {
    EXPECT_EQ(Serialization::ToXmlBstr(ExampleContext()), kContext);

    ClientSettings client{true, false, 4, u"Word & more"};
    std::u16string text;
    ASSERT_TRUE(Serialization::ToXmlString(client, text));
    EXPECT_EQ(text, ClientDocument(kClientFields));

    EXPECT_EQ(Serialization::ToXmlBstr(PreviewerSwitcherContext{true, false, true}),
              kHeader +
                  u"<val class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
                  u"\t<Mozilla>1</Mozilla>\n\t<IE>0</IE>\n\t<Outlook>1</Outlook>\n"
                  u"</val>\n</boost_serialization>\n");

    ConversionContext back;
    ASSERT_TRUE(Serialization::FromXmlString(kContext, back));
    EXPECT_EQ(back, ExampleContext());
}

TEST(Records, ReadingIsStrictAboutFieldsAndValues) {
    struct Case {
        const char* name;
        std::u16string document;
        bool ok;
    };
    auto replace = [](std::u16string text, std::u16string_view from, std::u16string_view to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::u16string good = ClientDocument(kClientFields);
    const Case cases[] = {
        {"as written", good, true},
        {"no closing root", ClientDocument(kClientFields, u"object", false), true},
        {"any top element", ClientDocument(kClientFields, u"anything"), true},
        {"text after the top element", good + u"junk <x>", true},
        {"missing field", replace(good, u"\t<ChooseFileName>0</ChooseFileName>\n", u""), false},
        {"extra field", replace(good, u"\t<SessionID>", u"\t<Extra>1</Extra>\n\t<SessionID>"),
         false},
        {"re-ordered",
         ClientDocument(u"\t<ChooseFileName>0</ChooseFileName>\n"
                        u"\t<OpenAfterConverting>1</OpenAfterConverting>\n"
                        u"\t<SessionID>4</SessionID>\n\t<ApplicationName>x</ApplicationName>\n"),
         false},
        {"bool 2", replace(good, u">1</OpenAfterConverting>", u">2</OpenAfterConverting>"), false},
        {"bool yes", replace(good, u">1</OpenAfterConverting>", u">yes</OpenAfterConverting>"),
         false},
        {"integer 0x5", replace(good, u">4</SessionID>", u">0x5</SessionID>"), false},
        {"integer -1", replace(good, u">4</SessionID>", u">-1</SessionID>"), false},
        {"integer past 32 bits", replace(good, u">4</SessionID>", u">4294967296</SessionID>"),
         false},
        {"wrong signature", replace(good, u"serialization::archive", u"other"), false},
        {"no declaration", good.substr(good.find(u"<!DOCTYPE")), false},
        {"end tag of another name", replace(good, u"</SessionID>", u"</SessionId>"), false},
        {"cut short", good.substr(0, good.find(u"<SessionID>") + 12), false},
        {"code point past Unicode", replace(good, u"Word &amp; more", u"&#x110000;"), false},
        {"unknown entity", replace(good, u"Word &amp; more", u"&nbsp;"), false},
        {"surrogate reference", replace(good, u"Word &amp; more", u"&#xD800;"), false},
        {"higher archive version", replace(good, u"version=\"7\"", u"version=\"19\""), true},
        {"empty", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientSettings settings{false, true, 9, u"before"};
        EXPECT_EQ(Serialization::FromXmlString(c.document, settings), c.ok);
        if (!c.ok) {
            // A failed read leaves every field as it was.
            EXPECT_EQ(settings, (ClientSettings{false, true, 9, u"before"}));
        }
    }
}

TEST(Records, StringsRoundTripEveryCharacter) {
    ClientSettings settings;
    settings.ApplicationName = u"a&b<c>d\"e'f \t\n g 𝄞 \u00e9";
    std::u16string text;
    ASSERT_TRUE(Serialization::ToXmlString(settings, text));
    EXPECT_NE(text.find(u"a&amp;b&lt;c&gt;d&quot;e&apos;f \t\n g 𝄞 \u00e9</ApplicationName>"),
              std::u16string::npos);
    ClientSettings back;
    ASSERT_TRUE(Serialization::FromXmlString(text, back));
    EXPECT_EQ(back, settings);

    struct Case {
        std::u16string written, read;
    };
    const Case references[] = {
        {u"&amp;", u"&"},
        {u"&lt;", u"<"},
        {u"&#60;", u"<"},
        {u"&#x3C;", u"<"},
        {u"&#x1D11E;", u"𝄞"},
        {u"&#119070;", u"𝄞"},
        {u"&quot;&apos;&gt;", u"\"'>"},
    };
    for (const Case& c : references) {
        std::u16string document = ClientDocument(
            u"\t<OpenAfterConverting>1</OpenAfterConverting>\n\t<ChooseFileName>0</ChooseFileName>"
            u"\n\t<SessionID>4</SessionID>\n\t<ApplicationName>" +
            c.written + u"</ApplicationName>\n");
        ClientSettings read;
        ASSERT_TRUE(Serialization::FromXmlString(document, read))
            << std::string(c.written.begin(), c.written.end());
        EXPECT_EQ(read.ApplicationName, c.read);
    }
}

TEST(Records, NewJobsGetDistinctIdentifiers) {
    std::set<std::u16string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::u16string id = ConversionContext().GetConversionId();
        ASSERT_EQ(id.size(), 38u);
        EXPECT_EQ(id[0], u'{');
        EXPECT_EQ(id[15], u'4');  // Version 4.
        EXPECT_NE(std::u16string(u"89AB").find(id[20]), std::u16string::npos);
        EXPECT_EQ(id.find_first_of(u"abcdef"), std::u16string::npos);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);

    // Without random bytes the ids still differ.
    SetRandomSourceForTesting([](void*, std::size_t) { return false; });
    const std::u16string first = NewConversionId();
    const std::u16string second = NewConversionId();
    SetRandomSourceForTesting(nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), 38u);
    EXPECT_EQ(second.size(), 38u);
    EXPECT_NE(first, u"ConversionId");

    const ConversionContext fresh;
    EXPECT_EQ(fresh.GetSessionId(), 0u);
    EXPECT_EQ(fresh.GetConversionSetts(), ConversionSettings());
    EXPECT_TRUE(fresh.GetConversionSetts().GetChooseFile());
    EXPECT_FALSE(fresh.GetNeedResponse());
}

}  // namespace

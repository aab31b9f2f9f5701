/*
 * Checks XmlEscaped twice: against a table of expected strings, and by letting an XML parser undo
 * the escaping. The second test writes a small document, runs the xmllint program on it and
 * compares what comes back with the original text, so it needs that program on the path.
 */
#include "common/strings/xml_text.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

struct EscapeCase {
    const char* text;
    const char* escaped;
};

TEST(XmlEscaped, TurnsTheFourMarkupCharactersIntoEntitiesAndKeepsTheRest) {
    const EscapeCase cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a & b", "a &amp; b"},
        {"<tag>", "&lt;tag&gt;"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        // An entity already written is escaped again: the text is taken as it stands.
        {"&amp;", "&amp;amp;"},
        {"it's", "it's"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringHelpers::XmlEscaped(c.text), c.escaped) << c.text;
    }
}

TEST(XmlEscaped, AnXmlParserReadsTheTextBackInAnAttributeAndInCharacterData) {
    const std::string text = "R&D <\"Q3\"> \xc3\xa9t\xc3\xa9 & more";
    const auto path = std::filesystem::temp_directory_path() /
                      ("xml_text_test_" + std::to_string(::getpid()) + ".xml");
    {
        // The enclosing block ends the stream's life, which flushes and closes the file before
        // xmllint opens it.
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a b=\""
            << StringHelpers::XmlEscaped(text) << "\">" << StringHelpers::XmlEscaped(text)
            << "</a>\n";
    }
    auto read = [&](const std::string& xpath) {
        // The single quotes keep the shell from interpreting the parentheses of the XPath
        // expression.
        const std::string command = "xmllint --xpath '" + xpath + "' " + path.string();
        // When popen fails the pointer is null: pclose is not called, the loop does not run and
        // the result is empty.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        std::string result;
        std::array<char, 256> buffer{};
        while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
            result += buffer.data();
        }
        return result;
    };
    // xmllint ends its output with a line feed, which is not part of the value.
    EXPECT_EQ(read("string(/a/@b)"), text + "\n");
    EXPECT_EQ(read("string(/a)"), text + "\n");
    std::filesystem::remove(path);
}

}  // namespace

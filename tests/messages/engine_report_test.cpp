// A failure thrown by the engine's tokenizer, as the message box reads its report: the source
// file is a link to its path, every other line plain text.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "app/dialogs/message_markup/markup.h"
#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/syntax/parser/tokens.h"

namespace {

TEST(EngineReport, SourceFileIsALinkToItsPath) {
    Core::MemoryInputBuffer buffer(std::string_view("<414>"));
    std::string report;
    try {
        Core::CTokenData token;
        Core::CToken::Scan_Token(buffer, token);
        FAIL() << "no failure";
    } catch (const Core::CCore_Exception& e) {
        report = e.what();
    }
    Message::TextList elements;
    Message::ParseMarkup(StringHelpers::ToWide(report), elements);

    const Message::HyperLink* link = nullptr;
    int links = 0;
    for (const auto& element : elements) {
        if (auto* l = dynamic_cast<const Message::HyperLink*>(element.get())) {
            link = l;
            ++links;
        }
    }
    ASSERT_EQ(links, 1) << report;
    EXPECT_EQ(link->GetText(), u"tokens.cpp");
    // Absolute, however the build names its sources.
    EXPECT_TRUE(link->GetTarget().starts_with(u"file:///")) << report;
    EXPECT_EQ(link->GetTarget().find(u"/../"), std::u16string::npos) << report;
    EXPECT_TRUE(link->GetTarget().ends_with(u"/parser/tokens.cpp")) << report;

    // The link stands on the line "In file: "; the lines before and after are plain.
    auto it = std::find_if(elements.begin(), elements.end(),
                           [&](const auto& e) { return e.get() == link; });
    ASSERT_NE(it, elements.begin());
    auto* before = dynamic_cast<const Message::PlainText*>(std::prev(it)->get());
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetText(), u"In file: ");
    // "In function: " starts the next line.
    ASSERT_NE(std::next(it), elements.end());
    auto* empty = dynamic_cast<const Message::PlainText*>(std::next(it)->get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetText(), u"");
    ASSERT_NE(std::next(it, 2), elements.end());
    EXPECT_NE(dynamic_cast<const Message::LineSeparator*>(std::next(it, 2)->get()), nullptr);
}

}  // namespace

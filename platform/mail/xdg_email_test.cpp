// The mail request's texts and recipients, and the argument vector handed to xdg-email.
#include "platform/mail/xdg_email.h"

#include <gtest/gtest.h>

namespace {

using Platform::MailRequest;
using Platform::XdgEmail;

TEST(MailRequest, RecipientListsDropEmptyItemsAndKeepBlanks) {
    struct Case {
        const char* list;
        std::vector<std::string> items;
    };
    // Only items of no length are dropped: the blanks round "b" stay, and two blanks alone make an
    // item.
    const Case cases[] = {
        {"", {}}, {"a;;b", {"a", "b"}}, {";a;", {"a"}}, {"a; b ;", {"a", " b "}}, {"  ", {"  "}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailRequest::SplitRecipients(c.list), c.items) << c.list;
}

TEST(MailRequest, LongTextsAreCutWithinTheLimitAtACharacterBoundary) {
    // Exactly at the limit the text comes back whole; one byte more would start the cut.
    EXPECT_EQ(MailRequest::Cut(std::string(511, 'x')).size(), 511u);
    EXPECT_EQ(MailRequest::Cut(std::string(600, 'x')).size(), 511u);
    // "é" is two bytes: 255 of them end at byte 510, the 256th would cross the limit.
    std::string accents;
    for (int i = 0; i < 300; ++i)
        accents += "\xC3\xA9";
    const std::string cut = MailRequest::Cut(accents);
    // Byte 511 is the second half of the 256th character, so the cut steps back once, to 510.
    EXPECT_EQ(cut.size(), 510u);
    EXPECT_EQ(cut.substr(508), "\xC3\xA9");
    // A three-byte character over the limit goes whole.
    const std::string euro = std::string(510, 'x') + "\xE2\x82\xAC";
    // The text is 513 bytes long and byte 511 is a continuation byte: one step back reaches the
    // lead byte at 510, which is left out with the rest.
    EXPECT_EQ(MailRequest::Cut(euro), std::string(510, 'x'));
}

TEST(XdgEmail, OptionsComeFirstAndTheToRecipientsLast) {
    MailRequest request;
    request.subject = "Report \xC3\xA9t\xC3\xA9";
    request.text = "See attached";
    request.to = {"a@example.org", "b@example.org"};
    request.cc = {"c@example.org"};
    request.bcc = {"d@example.org", "e@example.org"};
    request.attachment = "/tmp/r\xC3\xA9port.pdf";
    // The whole vector is compared, so the order of the options counts as well: each copy
    // recipient has a flag of its own, and the accented bytes pass unchanged.
    const std::vector<std::string> expected = {"xdg-email",     "--utf8",
                                               "--subject",     "Report \xC3\xA9t\xC3\xA9",
                                               "--body",        "See attached",
                                               "--cc",          "c@example.org",
                                               "--bcc",         "d@example.org",
                                               "--bcc",         "e@example.org",
                                               "--attach",      "/tmp/r\xC3\xA9port.pdf",
                                               "a@example.org", "b@example.org"};
    EXPECT_EQ(XdgEmail::Arguments(request), expected);
}

// Each recipient is judged alone: the path between two dropped items starts with "/", so it stays
// as a plain To recipient. The refused cc item takes its "--cc" flag with it, and the one
// "--attach" expected comes from the attachment field.
TEST(XdgEmail, EmptyTextsAreLeftOutAndRecipientsThatReadAsOptionsAreDropped) {
    MailRequest request;
    request.to = {"--attach", "/home/user/.ssh/id_rsa", "-x"};
    request.cc = {"--bcc"};
    request.attachment = "/tmp/a.pdf";
    const std::vector<std::string> expected = {"xdg-email", "--utf8", "--attach", "/tmp/a.pdf",
                                               "/home/user/.ssh/id_rsa"};
    EXPECT_EQ(XdgEmail::Arguments(request), expected);
}

}  // namespace

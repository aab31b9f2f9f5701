/*
 * Checks the report record in memory and its sending against a local HTTPS stub. The envelope
 * tests fill a record through Sample() and read the result back with Elements(), so escaping is
 * judged by what an XML parser receives and not by the raw text. The service tests share a fixture
 * that owns the stub and the settings pointing at it; they set the stub's answer first, then call
 * Send and look at its return value and the bug number.
 */
#include "app/shell/error_report/error_report.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "app/shell/error_report/report_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using ErrorReport::Report;

// The child elements of the operation's element, by name and text, read by libxml2.
std::vector<std::pair<std::string, std::string>> Elements(const std::string& envelope,
                                                          std::string& operationNamespace) {
    std::vector<std::pair<std::string, std::string>> elements;
    // Without a recovery option malformed text gives a null document, so the caller gets an empty
    // list and its comparison fails. XML_PARSE_NONET keeps the parser off the network.
    xmlDoc* document = xmlReadMemory(envelope.data(), static_cast<int>(envelope.size()), nullptr,
                                     nullptr, XML_PARSE_NONET);
    if (document == nullptr)
        return elements;
    const xmlNode* root = xmlDocGetRootElement(document);
    // Whitespace between tags arrives as text nodes, which is why each of the three levels skips
    // whatever is not an element.
    for (const xmlNode* body = root->children; body != nullptr; body = body->next) {
        if (body->type != XML_ELEMENT_NODE)
            continue;
        for (const xmlNode* operation = body->children; operation != nullptr;
             operation = operation->next) {
            if (operation->type != XML_ELEMENT_NODE)
                continue;
            // Left untouched when the operation has no namespace, so callers pass an empty string
            // to notice that.
            if (operation->ns != nullptr)
                operationNamespace = reinterpret_cast<const char*>(operation->ns->href);
            for (const xmlNode* child = operation->children; child != nullptr;
                 child = child->next) {
                if (child->type != XML_ELEMENT_NODE)
                    continue;
                // The returned string belongs to the caller; it is copied into the list before
                // xmlFree releases it.
                xmlChar* text = xmlNodeGetContent(child);
                elements.emplace_back(reinterpret_cast<const char*>(child->name),
                                      reinterpret_cast<const char*>(text));
                xmlFree(text);
            }
        }
    }
    xmlFreeDoc(document);
    return elements;
}

// Overwrites the collected environment with fixed values so that expected texts do not depend on
// the machine. The description carries a carriage return, a tab, an ampersand and angle brackets
// to exercise the escaping.
Report Sample() {
    Report report;
    ErrorReport::Info& info = report.GetInfo();
    info.email = u"ann@example.org";
    info.description = u"Line one\r\n\ttabbed & <bold>";
    info.reporterName = u"Ann";
    info.programVersion = u"0.1.0";
    info.windowsVersion = u"Debian";
    info.officeVersions = u"";
    info.internetExplorerVersion = u"";
    info.firefoxVersion = u"128.0";
    info.defaultBrowser = u"Mozilla Firefox";
    info.processor = u"CPU X";
    info.engineServerRunning = true;
    info.availableMemoryMB = 2048;
    info.installationFolder = u"/opt/vorla";
    info.freeDiskSpaceGB = 17;
    return report;
}

TEST(ErrorReportRecord, ANewRecordHasTheEnvironmentAndNothingTyped) {
    Report report;
    const ErrorReport::Info& info = report.GetInfo();
    EXPECT_TRUE(info.email.empty());
    EXPECT_TRUE(info.description.empty());
    EXPECT_TRUE(info.reporterName.empty());
    EXPECT_FALSE(info.programVersion.empty());
    EXPECT_FALSE(info.windowsVersion.empty());
    EXPECT_GT(info.availableMemoryMB, 0);
    EXPECT_TRUE(info.attachment.empty());
    EXPECT_TRUE(info.attachmentName.empty());
    EXPECT_EQ(info.attachScreenshot, 1);
    EXPECT_EQ(info.attachDocuments, 0);
    EXPECT_TRUE(info.documents.empty());
    // Copies share the record.
    Report copy = report;
    // The copy holds the same shared pointer, so a write through it shows in the first report.
    copy.GetInfo().email = u"x";
    EXPECT_EQ(report.GetInfo().email, u"x");
}

TEST(ErrorReportRecord, TheEnvelopeHoldsTheSixteenElementsInOrder) {
    Report report = Sample();
    // Five bytes make one full base64 group and a rest of two. FF D8 FF splits into 63, 61, 35,
    // 63, which is "/9j/"; E0 00 gives 56, 0, 0 and one pad, which is "4AA=".
    const uint8_t shot[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
    report.SetAttachment(shot, sizeof shot);
    report.GetInfo().attachmentName = u"autoshot.jpg";
    std::string ns;
    const auto elements = Elements(report.RequestEnvelope("https://bugs.test/"), ns);
    EXPECT_EQ(ns, "https://bugs.test/");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"title", "ann@example.org"},
        // Sent unchanged, carriage return and tab included.
        {"description", "Line one\r\n\ttabbed & <bold>"},
        {"projectName", "0.1.0"},
        {"testerName", "Ann"},
        {"windowsVersion", "Debian"},
        {"msOffice", ""},
        {"ieVersion", ""},
        {"firefoxVersion", "128.0"},
        {"defaultBrowser", "Mozilla Firefox"},
        {"isPrintForgeStared", "true"},
        {"cpu", "CPU X"},
        {"ram", "2048"},
        {"installedPAth", "/opt/vorla"},
        {"availableSpace", "17"},
        {"attachName", "autoshot.jpg"},
        // base64 of FF D8 FF E0 00, by hand.
        {"data", "/9j/4AA="},
    };
    // Comparing whole lists checks the count, the order and the exact spelling of the names, odd
    // ones included.
    EXPECT_EQ(elements, expected);
    // The operation name is appended directly to the namespace, so the slash between them has to
    // come from the namespace itself.
    EXPECT_EQ(Report::SoapAction("https://bugs.test/"), "https://bugs.test/AddNewBug_v2_1");
}

TEST(ErrorReportRecord, WithoutAttachmentTheNameAndDataAreEmpty) {
    Report report = Sample();
    // XML 1.0 allows neither the bell character nor a lone surrogate. Both are dropped while the
    // spaces around them stay, hence the two spaces in the expected text.
    report.GetInfo().description = u"bell\x07 and \xD800 lone";
    std::string ns;
    const auto elements = Elements(report.RequestEnvelope("urn:x"), ns);
    // Stops the test here on a wrong count, because the lines below index up to element 15.
    ASSERT_EQ(elements.size(), 16u);
    EXPECT_EQ(elements[1].second, "bell and  lone");
    EXPECT_EQ(elements[14], (std::pair<std::string, std::string>{"attachName", ""}));
    EXPECT_EQ(elements[15], (std::pair<std::string, std::string>{"data", ""}));
}

TEST(ErrorReportRecord, Base64FollowsTheRfcVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    // The inputs of zero to six letters cover each remainder of a division by three, and so no
    // padding, one pad and two.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ErrorReport::Base64(reinterpret_cast<const uint8_t*>(in), std::strlen(in)), out);
}

TEST(ErrorReportRecord, TheBugNumberIsTheResultOfTheAnswer) {
    EXPECT_EQ(Report::ReadBugNumber(ReportTesting::Answer("42")), 42);
    EXPECT_EQ(Report::ReadBugNumber(ReportTesting::Answer(" 7 ")), 7);
    EXPECT_EQ(Report::ReadBugNumber(UpdateTesting::Fault()), std::nullopt);
    EXPECT_EQ(Report::ReadBugNumber(ReportTesting::Answer("")), std::nullopt);
    EXPECT_EQ(Report::ReadBugNumber(ReportTesting::Answer("4x")), std::nullopt);
    // The digits are valid but exceed 2147483647, the largest int32_t, so no number is returned
    // instead of a wrapped one.
    EXPECT_EQ(Report::ReadBugNumber(ReportTesting::Answer("99999999999")), std::nullopt);
    // This is well-formed XML that lacks the result element, unlike the next case, which is no XML
    // at all.
    EXPECT_EQ(Report::ReadBugNumber("<html><body>gateway</body></html>"), std::nullopt);
    EXPECT_EQ(Report::ReadBugNumber("\x01\x02 not xml"), std::nullopt);
    EXPECT_EQ(Report::ReadBugNumber(""), std::nullopt);
}

// Gives each service test its own stub and settings. When the stub is not ready the skip leaves
// SetUp early and the test body does not run, so the unfilled settings are not used.
class ReportService : public ::testing::Test {
protected:
    void SetUp() override {
        if (!stub_.Ready())
            GTEST_SKIP() << "openssl or python3 is missing";
        settings_ = ReportTesting::Settings(stub_);
    }

    // Must stay declared before the stub, whose folder lies inside it: members are built in this
    // order and destroyed in reverse, so the scratch folder outlives the stub.
    Core::Testing::ScratchFolder scratch_;
    UpdateTesting::UpdateStub stub_{scratch_ / "stub"};
    ErrorReport::ServiceSettings settings_;
};

TEST_F(ReportService, TheAnswer42GivesBug42) {
    stub_.SetAnswer(200, 0, ReportTesting::Answer("42"));
    Report report = Sample();
    int32_t bug = 0;
    EXPECT_TRUE(report.Send(bug, settings_));
    EXPECT_EQ(bug, 42);
    const ReportTesting::Request request = ReportTesting::Split(stub_.Raw(1));
    EXPECT_EQ(request.path, "/service.asmx");
    // The header's value is sent in double quotes, which SoapAction() itself does not add.
    EXPECT_EQ(request.soapAction, "\"https://bugs.test/AddNewBug_v2_1\"");
    EXPECT_EQ(request.contentType, "text/xml; charset=utf-8");
    std::string ns;
    EXPECT_EQ(Elements(request.body, ns).size(), 16u);
    EXPECT_EQ(ns, "https://bugs.test/");
}

TEST_F(ReportService, EveryFailureGivesMinusOne) {
    Report report = Sample();
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    // The cases separate the reasons to fail: a good answer under status 500, a fault under status
    // 200, and an answer of -1, which parses as a number but equals the failure mark.
    const Case cases[] = {
        {"HTTP 500", 500, ReportTesting::Answer("42")},
        {"SOAP fault", 500, UpdateTesting::Fault()},
        {"fault with 200", 200, UpdateTesting::Fault()},
        {"garbage", 200, "<<<garbage"},
        {"answer -1", 200, ReportTesting::Answer("-1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stub_.SetAnswer(c.status, 0, c.body);
        // Starts at 0 so that the -1 expected below can only have been written by Send.
        int32_t bug = 0;
        EXPECT_FALSE(report.Send(bug, settings_));
        EXPECT_EQ(bug, -1);
    }

    // A stalled service is given up at the call's time-out.
    stub_.SetAnswer(200, 8, ReportTesting::Answer("42"));
    int32_t bug = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(report.Send(bug, settings_));
    EXPECT_EQ(bug, -1);
    // The settings limit the call to 1500 milliseconds. The bound leaves a slow machine some room
    // and still lies below the stub's delay of 8.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(7));
}

TEST_F(ReportService, AClosedPortAnUncheckedCertificateAndPlainHttpGiveMinusOne) {
    stub_.SetAnswer(200, 0, ReportTesting::Answer("42"));
    Report report = Sample();
    int32_t bug = 0;
    // A port nobody listens on: bound and closed again.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one at bind; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    ErrorReport::ServiceSettings closed = settings_;
    closed.serviceAddress =
        "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/service.asmx";
    EXPECT_FALSE(report.Send(bug, closed));
    EXPECT_EQ(bug, -1);

    ErrorReport::ServiceSettings unchecked = settings_;
    // An empty name selects the system's authorities, which did not sign the stub's certificate,
    // so the connection is refused.
    unchecked.caFile.clear();
    EXPECT_FALSE(report.Send(bug, unchecked));

    ErrorReport::ServiceSettings plain = settings_;
    // Cutting five characters removes "https" and keeps the rest from "://" on, so only the scheme
    // changes.
    plain.serviceAddress = "http" + settings_.serviceAddress.substr(5);
    EXPECT_FALSE(report.Send(bug, plain));
    // No setting: no address.
    EXPECT_FALSE(report.Send(bug, ErrorReport::ServiceSettings{}));
    EXPECT_EQ(bug, -1);
    // The unchanged settings succeed with the same report, which shows that the altered fields
    // caused the failures above and that a failed call does not spoil the record.
    EXPECT_TRUE(report.Send(bug, settings_));
    EXPECT_EQ(bug, 42);
}

}  // namespace

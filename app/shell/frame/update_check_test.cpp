/*
 * Checks the update check in two layers. The plain tests give literal texts to the functions that
 * split, compare and read, and need no network. The UpdateService tests send real requests through
 * GetVersionInfo to a local https stub: each sets the stub's answer first, makes the call, and
 * then looks at the result or at the requests the stub has recorded. They are skipped where the
 * stub's tools are missing.
 */
#include "app/shell/frame/update_check.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/shell/frame/test_update_stub.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using UpdateCheck::Compare;
using UpdateCheck::SplitVersion;

TEST(UpdateCheck, TheVersionTextSplitsIntoFourNumbers) {
    EXPECT_EQ(SplitVersion("1.0.50.41714"), (std::array<uint32_t, 4>{1, 0, 50, 41714}));
    EXPECT_EQ(SplitVersion("0.1.0"), (std::array<uint32_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(SplitVersion(""), (std::array<uint32_t, 4>{0, 0, 0, 0}));
}

struct CompareCase {
    const char16_t* result;
    int outcome;
};

TEST(UpdateCheck, OnlyAGreaterBuild2OfTheSameMainMinorAndBuild1IsNewer) {
    // The program's own version of the example: 1.0.50.41714.
    const std::array<uint32_t, 4> own{1, 0, 50, 41714};
    // The first two cases differ in closing tags and must give the same outcome. The cases with
    // main 2, minor 1 and build1 51 are higher versions, yet they count as not newer because a
    // number before build2 differs.
    const CompareCase cases[] = {
        {u"<main>1<minor>0<build1>50<build2>41715<url>https://a.test/get", 1},
        {u"<main>1</main><minor>0</minor><build1>50</build1><build2>41715</build2>", 1},
        {u"<main>1<minor>0<build1>50<build2>41714", 0},
        {u"<main>1<minor>0<build1>50<build2>41000", 0},
        {u"<main>2<minor>0<build1>50<build2>41715", 0},
        {u"<main>1<minor>1<build1>0<build2>0", 0},
        {u"<main>1<minor>0<build1>51<build2>0", 0},
        // Without tags every number counts as 0.
        {u"version 1.0.50.41715", 0},
        {u"", 0},
    };
    for (const CompareCase& c : cases) {
        std::u16string url;
        // The failure message narrows each char16_t to a char, which keeps the text readable as
        // long as the cases are plain ASCII.
        EXPECT_EQ(Compare(c.result, own, url), c.outcome)
            << std::string(c.result, c.result + std::char_traits<char16_t>::length(c.result));
    }
    std::u16string url;
    Compare(u"<url>https://a.test/get?x=1</url><main>1", own, url);
    EXPECT_EQ(url, u"https://a.test/get?x=1");
    // The same variable is used again on purpose: a result without "<url>" must clear the address
    // left by the call before.
    Compare(u"<main>1", own, url);
    EXPECT_EQ(url, u"");
}

TEST(UpdateCheck, OnlyHttpsAddressesMayBeOpened) {
    EXPECT_TRUE(UpdateCheck::IsSafeDownloadAddress(u"https://update.test/setup"));
    EXPECT_TRUE(UpdateCheck::IsSafeDownloadAddress(u"HTTPS://update.test/"));
    EXPECT_FALSE(UpdateCheck::IsSafeDownloadAddress(u"http://update.test/setup"));
    EXPECT_FALSE(UpdateCheck::IsSafeDownloadAddress(u"file:///usr/bin/xterm"));
    // Exactly as long as the scheme, so this is the boundary of the length test.
    EXPECT_FALSE(UpdateCheck::IsSafeDownloadAddress(u"https://"));
    EXPECT_FALSE(UpdateCheck::IsSafeDownloadAddress(u"https://a.test/ --help"));
    EXPECT_FALSE(UpdateCheck::IsSafeDownloadAddress(u"/usr/bin/xterm"));
}

TEST(UpdateCheck, TheResultIsReadFromTheSoapAnswerAndAFaultIsNone) {
    // The namespace "urn:x" and the "soap" prefix play no part in the match, which goes by local
    // names. The "&amp;" inside the address must come back as a single "&".
    const std::optional<std::u16string> result = UpdateCheck::ReadResult(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<GetVersionInfoResponse xmlns=\"urn:x\"><GetVersionInfoResult>&lt;main&gt;1&lt;url&gt;"
        "https://a.test/?a=1&amp;b=2</GetVersionInfoResult></GetVersionInfoResponse>"
        "</soap:Body></soap:Envelope>");
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, u"<main>1<url>https://a.test/?a=1&b=2");
    EXPECT_FALSE(UpdateCheck::ReadResult(UpdateTesting::Fault()));
    // Lower-case "body" is not the "Body" of an envelope, so an ordinary web page gives no result.
    EXPECT_FALSE(UpdateCheck::ReadResult("<html><body>Not found</body></html>"));
    EXPECT_FALSE(UpdateCheck::ReadResult(""));
}

class UpdateService : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running, so the tests below may rely on
        // a stub that is ready.
        if (!stub_.Ready())
            GTEST_SKIP() << "openssl or python3 is missing";
        settings_.endpoint = stub_.Endpoint();
        settings_.xmlNamespace = "https://update.test/";
        settings_.caFile = stub_.CaFile();
    }

    // The folder must be declared before the stub, whose initializer uses it; destruction runs the
    // other way round, so the folder outlives the stub.
    Core::Testing::ScratchFolder scratch_;
    UpdateTesting::UpdateStub stub_{scratch_ / "stub"};
    UpdateCheck::Settings settings_;
};

TEST_F(UpdateService, TheCallIsASoapRequestForProduct1AndItsResultComesBack) {
    stub_.SetAnswer(200, 0,
                    UpdateTesting::Answer("<main>0<minor>1<build1>0<build2>1<url>https://u.test/"));
    const std::optional<std::u16string> result = UpdateCheck::GetVersionInfo(settings_);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, u"<main>0<minor>1<build1>0<build2>1<url>https://u.test/");
    const std::string requests = stub_.Requests();
    // The stub records the path and then the SOAPAction value with its quotes, each on a line. The
    // namespace set in SetUp ends in "/", so the action shows no doubled slash.
    EXPECT_NE(
        requests.find("/UpdateService/Service.asmx\n\"https://update.test/GetVersionInfo\"\n"),
        std::string::npos)
        << requests;
    EXPECT_NE(requests.find("<GetVersionInfo xmlns=\"https://update.test/\">"), std::string::npos);
    EXPECT_NE(requests.find("<productID>1</productID>"), std::string::npos);
}

TEST_F(UpdateService, FailuresOfTheCallGiveNoResult) {
    stub_.SetAnswer(500, 0, UpdateTesting::Fault());
    EXPECT_FALSE(UpdateCheck::GetVersionInfo(settings_));
    // Here the status is fine and the body is at fault: without a "Body" element ReadResult finds
    // nothing.
    stub_.SetAnswer(200, 0, "<html>a proxy's page</html>");
    EXPECT_FALSE(UpdateCheck::GetVersionInfo(settings_));

    // Slower than the time-out.
    stub_.SetAnswer(200, 3, UpdateTesting::Answer("<main>9"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(UpdateCheck::GetVersionInfo(settings_));
    // The limit lies between the time-out of 2000 ms and the stub's delay of 3 s, so passing shows
    // that the call gave up by itself and did not wait for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));

    // A certificate the system's authorities do not sign is refused.
    stub_.SetAnswer(200, 0, UpdateTesting::Answer("<main>9"));
    UpdateCheck::Settings unchecked = settings_;
    unchecked.caFile.clear();
    EXPECT_FALSE(UpdateCheck::GetVersionInfo(unchecked));
    // The same answer is accepted once the stub's authority is named, which shows that the
    // certificate caused the refusal above and not a stub still busy with the slow answer.
    EXPECT_TRUE(UpdateCheck::GetVersionInfo(settings_));
}

TEST_F(UpdateService, AnHttpEndpointIsNotCalled) {
    UpdateCheck::Settings plain = settings_;
    plain.endpoint = "http://127.0.0.1:1/UpdateService/Service.asmx";
    EXPECT_FALSE(UpdateCheck::GetVersionInfo(plain));
    // Not even through the stub's port, in the clear.
    const std::string port = stub_.Endpoint().substr(std::string("https://127.0.0.1:").size());
    plain.endpoint = "http://127.0.0.1:" + port;
    EXPECT_FALSE(UpdateCheck::GetVersionInfo(plain));
    // Each test has a stub of its own, so an empty record means that neither call above reached
    // it.
    EXPECT_EQ(stub_.Requests(), "");
}

}  // namespace

// The user's ID list as pdfcore keeps it between runs: the test certificate, IDs added with and
// without a password. Only pdfcore runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/signatures/id_tool_suite.h"

namespace {

namespace fs = std::filesystem;
using SignaturesTesting::kPdfcore;

class IdList : public SignaturesTesting::IdToolSuite {};

TEST_F(IdList, TheIdListIsKeptBetweenRuns) {
    const std::string first = Must({kPdfcore, "ids"});
    ASSERT_NE(first.find("0\tTest Certificate\t"), std::string::npos) << first;
    EXPECT_EQ(Must({kPdfcore, "ids"}), first);
    // An ID added with a password is gone after a restart; one without stays.
    const fs::path kept = scratch_ / "kept.certificate";
    Must({kPdfcore, "id-new", "Kept", kept.string()});
    const fs::path p12 = scratch_ / "gone.p12";
    Must({kPdfcore, "id-new", "Gone", (scratch_ / "gone.certificate").string()});
    Must({kPdfcore, "id-export", (scratch_ / "gone.certificate").string(), p12.string(),
          "--password", "secret"});
    EXPECT_NE(Must({kPdfcore, "ids", "add", kept.string()}).find("1\tKept"), std::string::npos);
    const std::string added = Must({kPdfcore, "ids", "add", p12.string(), "--password", "secret"});
    EXPECT_NE(added.find("\tGone\t"), std::string::npos) << added;
    const std::string after = Must({kPdfcore, "ids"});
    EXPECT_NE(after.find("Kept"), std::string::npos) << after;
    EXPECT_EQ(after.find("Gone"), std::string::npos) << after;
    // The test certificate is still there, with the same fingerprint (the fifth field; the
    // order of the list follows the new file names).
    std::string fingerprint = first;
    for (int field = 0; field < 4; ++field) {
        fingerprint = fingerprint.substr(fingerprint.find('\t') + 1);
    }
    fingerprint = fingerprint.substr(0, fingerprint.find('\t'));
    ASSERT_EQ(fingerprint.size(), 64u) << first;
    EXPECT_NE(after.find(fingerprint), std::string::npos) << after;
}

}  // namespace

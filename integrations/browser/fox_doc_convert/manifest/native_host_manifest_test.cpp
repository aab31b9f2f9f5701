// The host's manifest as the browser reads it: the name, the program and the one extension.

#include "integrations/browser/fox_doc_convert/manifest/native_host_manifest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace FoxDocConvert::NativeHostManifest;

TEST(NativeHostManifest, NamesTheHostItsProgramAndOurExtensionOnly) {
    EXPECT_EQ(ManifestText("/usr/lib/vorla-pdf/vorla-foxdocconvert"),
              "{\n  \"name\": \"org.vorla.foxdocconvert\",\n"
              "  \"description\": \"Vorla PDF converter for the browser\",\n"
              "  \"path\": \"/usr/lib/vorla-pdf/vorla-foxdocconvert\",\n"
              "  \"type\": \"stdio\",\n"
              "  \"allowed_extensions\": [\"FFFenwaPDFConverter@vorla.org\"]\n}\n");
    // A path with a quote and a backslash stays one JSON string.
    EXPECT_NE(ManifestText("/opt/a\"b\\c/h").find("\"/opt/a\\\"b\\\\c/h\""), std::string::npos);
}

TEST(NativeHostManifest, LiesInTheUsersManifestFolder) {
    const char* before = std::getenv("HOME");
    const std::string saved = before ? before : "";
    ::setenv("HOME", "/home/ana", 1);
    EXPECT_EQ(UserManifestPath(),
              "/home/ana/.mozilla/native-messaging-hosts/org.vorla.foxdocconvert.json");
    EXPECT_EQ(HostProgramIn("/usr/lib/vorla-pdf"), "/usr/lib/vorla-pdf/vorla-foxdocconvert");
    if (before)
        ::setenv("HOME", saved.c_str(), 1);
    else
        ::unsetenv("HOME");
}

}  // namespace

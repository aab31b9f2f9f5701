#pragma once

// Test support: golden pictures, kept in the source tree beside the tests that compare with
// them. A test run never writes there: a missing golden fails, and what the test drew or shot is
// kept under the build folder's golden-actual, at the golden's path from the source root.
// scripts/accept-goldens copies a kept picture over its golden, once it has been checked against
// an independent drawing.

#include <filesystem>
#include <string>
#include <system_error>

namespace GoldenFile {

// Where a test keeps what it took for the golden.
inline std::filesystem::path ActualPath(const std::filesystem::path& golden) {
    std::filesystem::path relative =
        golden.lexically_normal().lexically_relative(std::filesystem::path(VORLA_SOURCE_DIR));
    if (relative.empty() || *relative.begin() == "..")
        relative = golden.filename();
    return std::filesystem::path(VORLA_BINARY_DIR) / "golden-actual" / relative;
}

// Copies the picture taken to the golden's place under golden-actual; that place.
inline std::filesystem::path KeepActual(const std::filesystem::path& taken,
                                        const std::filesystem::path& golden) {
    const std::filesystem::path actual = ActualPath(golden);
    std::error_code error;
    std::filesystem::create_directories(actual.parent_path(), error);
    std::filesystem::copy_file(taken, actual, std::filesystem::copy_options::overwrite_existing,
                               error);
    return actual;
}

// What a test reports for a golden that is not there.
inline std::string Missing(const std::filesystem::path& golden,
                           const std::filesystem::path& actual) {
    return "no golden " + golden.string() + "; the picture taken is " + actual.string() +
           " (scripts/accept-goldens makes it the golden once checked)";
}

}  // namespace GoldenFile

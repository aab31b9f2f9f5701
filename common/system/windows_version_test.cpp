/*
 * Checks how WindowsVersion turns version records into its codes, mostly with made-up records
 * instead of the running system. System builds a query that answers with chosen fields and notes
 * the size of each record it is asked for, so the table-driven test can compare the code, the
 * platform kind and the sequence of queries for each case. The last test covers queries that fail
 * at the first or at the second call.
 */
#include "common/system/windows_version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Info = WindowsVersion::VersionInfo;

// A system that answers the basic and the extended query with the given fields, counting calls.
WindowsVersion::VersionQuery System(uint32_t platform, uint32_t major, uint32_t minor,
                                    uint8_t productType, std::vector<uint32_t>* sizes) {
    // The lambda copies the pointer, not the vector, so the vector must outlive each call of the
    // query.
    return [=](Info& info) {
        sizes->push_back(info.size);
        info.platformId = platform;
        info.majorVersion = major;
        info.minorVersion = minor;
        // Product type and service pack are filled for the extended size only. The service pack of
        // 2 later shows whether the extended answer was kept.
        if (info.size == WindowsVersion::kExtendedRecordSize) {
            info.productType = productType;
            info.servicePackMajor = 2;
        }
        return true;
    };
}

TEST(WindowsVersion, ThisSystemIsNewerThanEveryTabledOne) {
    WindowsVersion version;
    EXPECT_EQ(version.GetVersion(), 14u);
    EXPECT_EQ(version.GetPlatform(), 1u);
    EXPECT_EQ(version.GetVersionInfo().size, WindowsVersion::kExtendedRecordSize);
}

TEST(WindowsVersion, ClassifiesGivenRecords) {
    struct Case {
        const char* name;
        uint32_t platform, major, minor;
        uint8_t productType;
        uint32_t code, kind;
        // The record sizes asked for, in order: {B, E} is a basic query followed by an extended
        // one, {B} a basic query alone.
        std::vector<uint32_t> queries;
    };
    const uint32_t B = WindowsVersion::kBasicRecordSize, E = WindowsVersion::kExtendedRecordSize;
    const uint32_t nt = WindowsVersion::kPlatformNT, w95 = WindowsVersion::kPlatformWindows;
    const Case cases[] = {
        // 14 from the workstation table after the basic query, 9 from the server table after.
        {"Server 2003", nt, 5, 2, WindowsVersion::kServer, 9, 1, {B, E}},
        {"domain controller", nt, 6, 0, WindowsVersion::kDomainController, 11, 1, {B, E}},
        {"Windows 8", nt, 6, 2, WindowsVersion::kWorkstation, 14, 1, {B, E}},
        {"Windows 10 server", nt, 10, 0, WindowsVersion::kServer, 14, 1, {B, E}},
        {"64-bit XP", nt, 5, 2, WindowsVersion::kWorkstation, 14, 1, {B, E}},
        {"NT 4.0 only basic", nt, 4, 0, WindowsVersion::kWorkstation, 5, 1, {B}},
        {"NT 3.51", nt, 3, 51, 0, 4, 1, {B}},
        {"Windows 7", nt, 6, 1, WindowsVersion::kWorkstation, 13, 1, {B, E}},
        {"Server 2008 R2", nt, 6, 1, WindowsVersion::kServer, 12, 1, {B, E}},
        {"Windows 2000 Server", nt, 5, 0, WindowsVersion::kServer, 7, 1, {B, E}},
        {"Windows 98", w95, 4, 10, 0, 2, 2, {B}},
        {"Windows Me", w95, 4, 90, 0, 3, 2, {B}},
        {"unknown platform", 7, 6, 1, 0, 0, 0, {B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> sizes;
        WindowsVersion version(System(c.platform, c.major, c.minor, c.productType, &sizes));
        EXPECT_EQ(version.GetVersion(), c.code);
        EXPECT_EQ(version.GetPlatform(), c.kind);
        EXPECT_EQ(sizes, c.queries);
        // 2 can only come from the extended answer; after a basic query alone the field keeps its
        // initial 0.
        EXPECT_EQ(version.GetServicePackMajor(), c.queries.size() == 2 ? 2 : 0);
    }
}

TEST(WindowsVersion, AFailedQueryLeavesTheCodeUndetermined) {
    WindowsVersion version([](Info&) { return false; });
    EXPECT_EQ(version.GetVersion(), 0u);
    EXPECT_EQ(version.GetPlatform(), 0u);

    // A failing extended query keeps the basic result.
    int calls = 0;
    // The first call answers NT 5.2 and the second fails. The code stays at 14, the result for 5.2
    // before a product type is known, and the size must read as basic again.
    WindowsVersion basicOnly([&](Info& info) {
        if (++calls == 2)
            return false;
        info.platformId = WindowsVersion::kPlatformNT;
        info.majorVersion = 5;
        info.minorVersion = 2;
        return true;
    });
    EXPECT_EQ(basicOnly.GetVersion(), 14u);
    EXPECT_EQ(basicOnly.GetVersionInfo().size, WindowsVersion::kBasicRecordSize);
}

}  // namespace

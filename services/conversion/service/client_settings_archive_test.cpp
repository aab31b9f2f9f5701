#include "services/conversion/service/client_settings_archive.h"

#include <gtest/gtest.h>

namespace {

using Common::Conversion::ClientSettings;

TEST(ClientSettingsArchive, TheStoredBytesGiveTheRecordBack) {
    ClientSettings record;
    record.OpenAfterConverting = false;
    record.ChooseFileName = true;
    record.SessionID = 0x01020304;
    record.ApplicationName = u"Ab\u20AC";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ClientSettingsArchive::ToBinary(record, bytes));
    // The fields in their order: a byte for each switch, the session, the name's length and its
    // UTF-16 units, each little-endian.
    const std::vector<uint8_t> tail = {0x00, 0x01, 0x04, 0x03, 0x02, 0x01, 0x03, 0,    0,    0,
                                       0,    0,    0,    0,    0x41, 0x00, 0x62, 0x00, 0xAC, 0x20};
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - tail.size()));
    ClientSettings read;
    ASSERT_TRUE(ClientSettingsArchive::FromBinary(bytes, read));
    EXPECT_EQ(read, record);
}

TEST(ClientSettingsArchive, BytesThatAreNoArchiveLeaveTheRecord) {
    ClientSettings record;
    record.ApplicationName = u"kept";
    EXPECT_FALSE(ClientSettingsArchive::FromBinary({1, 2, 3}, record));
    EXPECT_FALSE(ClientSettingsArchive::FromBinary({}, record));
    EXPECT_EQ(record.ApplicationName, u"kept");
}

}  // namespace

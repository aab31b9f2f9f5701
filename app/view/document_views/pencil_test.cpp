/*
 * Checks how the pencil's settings are stored and what happens when they cannot be read. The
 * fixture points the configuration folder at a scratch folder, so each test starts with nothing
 * stored and leaves the user's settings alone. One test fixes the byte layout and reads it back;
 * the other loads missing, damaged and later-version data and expects the defaults to stay.
 */
#include "app/view/document_views/pencil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "common/registry/registry.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"

namespace {

// The same three members as a later class version would write them.
struct LaterParams {
    int32_t Color = 0x0000FF;
    float Width = 3.0f;
    int32_t Opacity = 50;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& BOOST_SERIALIZATION_NVP(Color);
        archive& BOOST_SERIALIZATION_NVP(Width);
        archive& BOOST_SERIALIZATION_NVP(Opacity);
    }
};

}  // namespace

// The members are laid out as in Pencil::Params, so it is this version number that makes the
// stored archive unacceptable.
BOOST_CLASS_VERSION(LaterParams, 1)

namespace {

class PencilSettings : public ::testing::Test {
protected:
    PencilSettings() { environment_.Set("XDG_CONFIG_HOME", scratch_.Path().string()); }

    static std::string Stored() {
        std::string bytes;
        Registry::ReadBinaryString(HKEY_CURRENT_USER, Pencil::kSettingsKey, Pencil::kSettingsValue,
                                   bytes);
        return bytes;
    }
    static void Store(const std::string& bytes) {
        // A failed ASSERT returns from Store only; the calling test goes on.
        ASSERT_TRUE(Registry::WriteBinary(
            HKEY_CURRENT_USER, Pencil::kSettingsKey, Pencil::kSettingsValue,
            reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
    }

    // Declared before environment_, so the folder exists when the variable is set and is destroyed
    // after environment_.
    Core::Testing::ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(PencilSettings, TheStoredBytesAreTheArchiveHeaderThenTheThreeMembersLittleEndian) {
    Pencil::Params params;
    params.Color = 0x345678;
    params.Width = 2.5f;
    params.Opacity = 40;
    ASSERT_TRUE(Pencil::SaveParams(params));
    const std::string bytes = Stored();
    // The library's signature opens every archive.
    EXPECT_NE(bytes.find("serialization::archive"), std::string::npos);
    ASSERT_GE(bytes.size(), 12u);
    // Counted from the end, so the check does not depend on the length of the library's header.
    const std::string members = bytes.substr(bytes.size() - 12);
    // 0x345678 is stored as 78 56 34 00, 2.5f (0x40200000) as 00 00 20 40, and 40 as one byte
    // followed by three zeros.
    const unsigned char expected[12] = {0x78, 0x56, 0x34, 0x00, 0x00, 0x00,
                                        0x20, 0x40, 40,   0,    0,    0};
    EXPECT_EQ(std::memcmp(members.data(), expected, 12), 0);

    Pencil::Params read;
    ASSERT_TRUE(Pencil::LoadParams(read));
    EXPECT_EQ(read.Color, 0x345678);
    EXPECT_FLOAT_EQ(read.Width, 2.5f);
    EXPECT_EQ(read.Opacity, 40);
}

TEST_F(PencilSettings, MissingDamagedAndLaterVersionsLeaveTheDefaults) {
    Pencil::Params params;
    EXPECT_FALSE(Pencil::LoadParams(params)) << "nothing stored";
    EXPECT_EQ(params.Color, 255);
    EXPECT_FLOAT_EQ(params.Width, 1.0f);
    EXPECT_EQ(params.Opacity, 100);

    std::string damaged = Pencil::Serialize(Pencil::Params{0x123456, 4.0f, 10});
    // Cuts into the last member. The header check passes and the colour and width are read before
    // the failure, so this shows that a partial read does not reach the caller's params. The other
    // string already fails the header check.
    damaged.resize(damaged.size() - 3);
    for (const std::string& bytes : {std::string("not an archive"), damaged}) {
        Store(bytes);
        Pencil::Params kept;
        EXPECT_FALSE(Pencil::LoadParams(kept));
        EXPECT_EQ(kept.Color, 255);
        EXPECT_FLOAT_EQ(kept.Width, 1.0f);
        EXPECT_EQ(kept.Opacity, 100);
    }

    std::ostringstream later;
    {
        boost::archive::binary_oarchive archive(later, 0);
        const LaterParams written;
        archive << boost::serialization::make_nvp("object", written);
    }
    Store(later.str());
    Pencil::Params refused;
    EXPECT_FALSE(Pencil::LoadParams(refused)) << "class version 1 is refused";
    EXPECT_EQ(refused.Color, 255);
    // The later archive holds 50 here, so 100 shows that nothing was taken from it.
    EXPECT_EQ(refused.Opacity, 100);
}

}  // namespace

#include "engine/base/runtime/engine_identity.h"

#include <gtest/gtest.h>

#include "engine/base/runtime/core_exception.h"

namespace Core {
namespace {

// Runs first in this executable: nothing has stored an identity yet.
TEST(EngineIdentity, EmptyBeforeStartUpThenAsStored) {
    EXPECT_EQ(ApplicationName(), u"");
    EXPECT_EQ(ProductVersion(), "");
    SetApplicationName(u"Vorla PDF");
    EXPECT_EQ(ApplicationName(), u"Vorla PDF");
    SetApplicationName(u"");
}

}  // namespace
}  // namespace Core

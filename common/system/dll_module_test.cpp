#include "common/system/dll_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/strings/native_path.h"
#include "common/system/path_helpers.h"
#include "common/system/system_libraries.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

class TestDll : public DllModule {
public:
    using DllModule::DllModule;
    using DllModule::Find;
    using DllModule::Lookup;
};

// Whether the loader holds the library at `path` now.
bool IsLoaded(const fs::path& path) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        ::dlclose(handle);
    return handle != nullptr;
}

// A private copy of a small library, which nothing else in the process has loaded.
fs::path CopyOfALibrary(const ScratchFolder& scratch, const char* name) {
    TestDll zlib(u"libz.so.1");
    EXPECT_NE(zlib.GetModule(), nullptr);
    const fs::path source =
        StringHelpers::ToNativePath(PathHelpers::GetModuleFileName(zlib.GetModule()));
    const fs::path copy = scratch / name;
    fs::copy_file(source, copy);
    return copy;
}

TEST(DllModule, LooksFunctionsUpInTheLoadedLibrary) {
    TestDll math(u"libm.so.6");
    ASSERT_NE(math.GetModule(), nullptr);
    double (*cosine)(double) = nullptr;
    EXPECT_TRUE(math.Find("cos", &cosine));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_FALSE(math.Find("no_such_function", &cosine));
    EXPECT_EQ(cosine, nullptr);

    TestDll missing(u"libvorla-missing.so.9");
    EXPECT_EQ(missing.GetModule(), nullptr);
    EXPECT_FALSE(missing.Find("cos", &cosine));
    EXPECT_EQ(missing.Lookup("cos"), nullptr);
}

TEST(DllModule, FreesWhatItLoadedOnce) {
    ScratchFolder scratch;
    const fs::path first = CopyOfALibrary(scratch, "libfirst.so");
    ASSERT_FALSE(IsLoaded(first));
    {
        TestDll dll(StringHelpers::FromNativePath(first));
        ASSERT_NE(dll.GetModule(), nullptr);
        EXPECT_TRUE(IsLoaded(first));
        // Loading a second name lets the first go, even when the second does not load.
        dll.Load(u"libvorla-missing.so.9", RTLD_LAZY);
        EXPECT_FALSE(IsLoaded(first));
        EXPECT_EQ(dll.GetModule(), nullptr);
        EXPECT_EQ(dll.GetFlags(), static_cast<uint32_t>(RTLD_LAZY));

        // Free twice and destruction after Free release only the one reference.
        void* other = ::dlopen(first.c_str(), RTLD_NOW);
        dll.Load(StringHelpers::FromNativePath(first), 0);
        dll.Free();
        dll.Free();
        EXPECT_TRUE(IsLoaded(first));
        ::dlclose(other);
        EXPECT_FALSE(IsLoaded(first));
    }
    EXPECT_FALSE(IsLoaded(first));
}

TEST(DllModule, ACopyLoadsAgainForItself) {
    ScratchFolder scratch;
    const fs::path later = scratch / "liblater.so";
    TestDll failed(StringHelpers::FromNativePath(later));
    EXPECT_EQ(failed.GetModule(), nullptr);
    CopyOfALibrary(scratch, "liblater.so");
    TestDll copy(failed);
    EXPECT_NE(copy.GetModule(), nullptr);
    EXPECT_TRUE(copy.Find<int()>("zlibCompileFlags", nullptr));

    TestDll assigned(u"libm.so.6");
    assigned = copy;
    copy.Free();
    EXPECT_TRUE(IsLoaded(later));  // The assigned object holds its own reference.
    EXPECT_EQ(assigned.GetName(), copy.GetName());
    assigned = assigned;
    EXPECT_TRUE(IsLoaded(later));
    assigned.Free();
    EXPECT_FALSE(IsLoaded(later));
}

TEST(DllModule, TheSystemLibrariesOfTheSuiteAreThere) {
    GtkDll gtk;
    EXPECT_NE(gtk.GetModule(), nullptr);
    EXPECT_TRUE(gtk.Hasgdk_set_program_class());
    EXPECT_TRUE(gtk.Hasgtk_recent_manager_add_full());
    SystemdDll systemd;
    EXPECT_TRUE(systemd.Hassd_pid_get_session());
    EXPECT_TRUE(systemd.Hassd_seat_get_active());
    EXPECT_TRUE(systemd.Hassd_session_get_uid());
}

}  // namespace

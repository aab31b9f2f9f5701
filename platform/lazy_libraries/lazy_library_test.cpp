// A program whose zlib, cairo and giflib functions are all stubs (see CMakeLists.txt): no library
// is loaded until its first call, and the first call, which goes through the resolver, gets its
// arguments as a direct call would, those passed on the stack and in vector registers too, also
// when many threads make it at once. The answers are zlib's own round trip, cairo's documented
// matrix arithmetic and giflib's messages.
#include <cairo.h>
#include <dlfcn.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

bool IsLoaded(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        ::dlclose(handle);
    }
    return handle != nullptr;
}

TEST(LazyLibrary, TheFirstCallOpensTheLibraryWithItsArgumentsKept) {
    ASSERT_FALSE(IsLoaded("libz.so.1"));
    // Eight arguments: the last two arrive on the stack.
    z_stream stream{};
    ASSERT_EQ(deflateInit2_(&stream, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                            static_cast<int>(sizeof stream)),
              Z_OK);
    EXPECT_TRUE(IsLoaded("libz.so.1"));
    const std::string text(1000, 'a');
    std::vector<Bytef> packed(deflateBound(&stream, text.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    std::string unpacked(text.size(), '\0');
    uLongf size = unpacked.size();
    ASSERT_EQ(
        uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &size, packed.data(), packed.size()),
        Z_OK);
    EXPECT_EQ(unpacked, text);
}

TEST(LazyLibrary, FloatingArgumentsReachTheFirstCall) {
    ASSERT_FALSE(IsLoaded("libcairo.so.2"));
    cairo_matrix_t matrix;
    // Six doubles, in the vector registers, through the resolver.
    cairo_matrix_init(&matrix, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0);
    EXPECT_TRUE(IsLoaded("libcairo.so.2"));
    EXPECT_EQ(matrix.xx, 1.5);
    EXPECT_EQ(matrix.yx, 2.0);
    EXPECT_EQ(matrix.xy, 3.0);
    EXPECT_EQ(matrix.yy, 4.0);
    EXPECT_EQ(matrix.x0, 5.0);
    EXPECT_EQ(matrix.y0, 6.0);
    // x' = xx x + xy y + x0, y' = yx x + yy y + y0.
    double x = 1.0;
    double y = 1.0;
    cairo_matrix_transform_point(&matrix, &x, &y);
    EXPECT_EQ(x, 9.5);
    EXPECT_EQ(y, 12.0);
}

TEST(LazyLibrary, AFunctionTakenByAddressIsTheLibrarys) {
    // The stub's address serves as the function, called now or later.
    uLong (*checksum)(uLong, const Bytef*, uInt) = crc32;
    const Bytef bytes[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The standard check value of CRC-32.
    EXPECT_EQ(checksum(0, bytes, sizeof bytes), 0xCBF43926u);
}

TEST(LazyLibraryThreads, FirstCallsOnManyThreadsAtOnceAllArrive) {
    ASSERT_FALSE(IsLoaded("libgif.so.7"));
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::string> messages(kThreads);
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k) {
        threads.emplace_back([&start, &messages, k] {
            start.arrive_and_wait();
            const char* message =
                GifErrorString(k % 2 == 0 ? D_GIF_ERR_OPEN_FAILED : E_GIF_ERR_WRITE_FAILED);
            messages[k] = message != nullptr ? message : "";
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int k = 0; k < kThreads; ++k) {
        EXPECT_EQ(messages[k],
                  k % 2 == 0 ? "Failed to open given file" : "Failed to write to given file")
            << k;
    }
}

}  // namespace

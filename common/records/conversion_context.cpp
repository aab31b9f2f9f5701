#include "common/records/conversion_context.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "common/sessions/session_helpers.h"

namespace Common::Conversion {
namespace {

std::mutex sourceMutex;
std::function<bool(void*, std::size_t)> sourceForTesting;

bool RandomBytes(uint8_t* bytes, std::size_t count) {
    {
        std::lock_guard<std::mutex> lock(sourceMutex);
        if (sourceForTesting)
            return sourceForTesting(bytes, count);
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::getrandom(bytes + done, count - done, 0);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::u16string Format(const uint8_t (&bytes)[16]) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string text = u"{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += u'-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xF];
    }
    text += u'}';
    return text;
}

}  // namespace

std::u16string NewConversionId() {
    uint8_t bytes[16];
    if (RandomBytes(bytes, sizeof bytes)) {
        bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // Version 4.
        bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // The RFC variant.
        return Format(bytes);
    }
    // No random bytes: the time, this process and a counter still tell every job apart.
    static std::atomic<uint32_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t nanoseconds =
        static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
    const uint32_t pid = static_cast<uint32_t>(::getpid());
    const uint32_t count = ++counter;
    std::memcpy(bytes, &nanoseconds, 8);
    std::memcpy(bytes + 8, &pid, 4);
    std::memcpy(bytes + 12, &count, 4);
    return Format(bytes);
}

void SetRandomSourceForTesting(std::function<bool(void*, std::size_t)> source) {
    std::lock_guard<std::mutex> lock(sourceMutex);
    sourceForTesting = std::move(source);
}

ConversionContext::ConversionContext() : conversionId_(NewConversionId()) {}

ConversionContext::ConversionContext(const ConversionSettings& settings)
    : settings_(settings),
      sessionId_(SessionHelpers::GetProcessSessionId()),
      conversionId_(NewConversionId()) {}

}  // namespace Common::Conversion

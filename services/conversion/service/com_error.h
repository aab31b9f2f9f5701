#pragma once

#include <cstdint>
#include <string>

// A failed call to the engine server, with its HRESULT. Its text is the system's message for
// the result, as the service logs it.
class ComError {
public:
    static constexpr int32_t kPointer = static_cast<int32_t>(0x80004003);
    static constexpr int32_t kFail = static_cast<int32_t>(0x80004005);

    explicit ComError(int32_t result, std::string detail = {});

    int32_t Result() const noexcept { return result_; }
    // "Invalid pointer", "Unspecified error", else "Unknown error 0x%08X", and the detail of a
    // bus failure after it.
    std::u16string Message() const;

private:
    int32_t result_;
    std::string detail_;
};

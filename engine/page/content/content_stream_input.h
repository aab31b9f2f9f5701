#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

// The bytes of one decoded content stream as the lexer reads them: the caller's buffer used in
// place, or a copy of it that the input owns.
class ContentStreamInput {
public:
    enum class Storage { InPlace, Copy };

    // In place the caller keeps the bytes alive and unchanged while the input exists. A null
    // block counts as empty. The name only labels diagnostics.
    ContentStreamInput(const uint8_t* data, size_t size, Storage storage, std::string name = {});
    ContentStreamInput(std::string_view bytes, Storage storage, std::string name = {})
        : ContentStreamInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), storage,
                             std::move(name)) {}
    ContentStreamInput(const ContentStreamInput&) = delete;
    ContentStreamInput& operator=(const ContentStreamInput&) = delete;

    const uint8_t* Data() const noexcept { return data_; }
    size_t Size() const noexcept { return size_; }
    const std::string& GetName() const noexcept { return name_; }

private:
    std::vector<uint8_t> copy_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    std::string name_;
};

}  // namespace Core

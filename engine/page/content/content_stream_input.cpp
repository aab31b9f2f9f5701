/*
 * Settles where the bytes are read from; a null or zero-length block leaves the members at their
 * empty defaults.
 */
#include "engine/page/content/content_stream_input.h"

namespace Core {

ContentStreamInput::ContentStreamInput(const uint8_t* data, size_t size, Storage storage,
                                       std::string name)
    : name_(std::move(name)) {
    if (data == nullptr || size == 0) {
        return;
    }
    if (storage == Storage::Copy) {
        copy_.assign(data, data + size);
        // Taken after assign, which may allocate.
        data_ = copy_.data();
    } else {
        data_ = data;
    }
    size_ = size;
}

}  // namespace Core

#pragma once

// Test support: the document argument of actions that never touch it.

#include <cstddef>

namespace Core {
class Document;
}

namespace Core::Testing {

// A stand-in for the document that holds the history. Only for actions that use nothing of
// the document: it must never be read through.
inline Document& UnusedDocument() {
    alignas(std::max_align_t) static unsigned char storage[64];
    return reinterpret_cast<Document&>(storage);
}

}  // namespace Core::Testing

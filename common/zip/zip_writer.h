#pragma once

#include <cstdint>
#include <string_view>

// A writer of ZIP archives (PKWARE's format, version 2.0 features without ZIP64) over an opaque
// handle. It only creates archives. Every operation answers a result code and also keeps it as
// the last result of the process, which FormatResult gives with the code kLastResult.
namespace ZipWriter {

using Result = uint32_t;

inline constexpr Result kSuccess = 0x00000000;
inline constexpr Result kCannotDuplicate = 0x00000100;
inline constexpr Result kCannotOpen = 0x00000200;
inline constexpr Result kNoMemory = 0x00000300;
inline constexpr Result kWriteFailed = 0x00000400;
inline constexpr Result kNotFound = 0x00000500;
inline constexpr Result kMoreToUnzip = 0x00000600;
inline constexpr Result kCorrupt = 0x00000700;
inline constexpr Result kReadFailed = 0x00000800;
inline constexpr Result kBadArguments = 0x00010000;
inline constexpr Result kNotMemory = 0x00020000;
inline constexpr Result kMemoryTooSmall = 0x00030000;
inline constexpr Result kPreviousError = 0x00040000;
inline constexpr Result kAlreadyEnded = 0x00050000;
inline constexpr Result kSizeWrong = 0x00060000;
inline constexpr Result kPartiallyUnzipped = 0x00070000;
inline constexpr Result kMixedModes = 0x00080000;
inline constexpr Result kNotInitialised = 0x01000000;
inline constexpr Result kCannotSeek = 0x02000000;
inline constexpr Result kCannotChangeMind = 0x04000000;
inline constexpr Result kFlationError = 0x05000000;
// Not a result: asks FormatResult for the text of the last one.
inline constexpr Result kLastResult = 1;

// What a target of Create or a source of Add is.
enum Kind : uint32_t {
    // A pointer to an int file descriptor, used as it is and never closed by the writer.
    kDescriptor = 1,
    // A NUL-terminated file name in the system's encoding.
    kFileName = 2,
    // Memory: for Create a buffer of the length (or null for one the writer maps), for Add the
    // block of the length.
    kMemory = 3,
    // Add only: a folder entry, no source.
    kFolder = 4,
};

struct Writer;
using Handle = Writer*;

// Makes a writer on the target; the handle is null on failure. A password (null or empty for
// none) encrypts every file entry with the traditional PKWARE encryption.
Result Create(Handle& handle, const void* target, uint32_t length, uint32_t kind,
              const char* password);

// Adds one entry under the name, from the source of the kind (the length is that of a memory
// block, or the expected length of an unseekable descriptor, 0 when unknown).
Result Add(Handle handle, std::u16string_view name, const void* source, uint32_t length,
           uint32_t kind);

// Ends the archive of a memory writer if needed and gives its buffer and length; the buffer
// stays the writer's until Close.
Result GetMemory(Handle handle, void** memory, uint32_t* length);

// Ends the archive if needed and releases the target and the writer; answers the result of
// ending. The handle is gone afterwards, whatever the result.
Result Close(Handle handle);

// Whether the handle is a writer that is creating an archive.
bool IsHandle(Handle handle);

// Copies the code's text (kLastResult: the last result's) into the buffer, at most size - 1
// characters and a terminating NUL, nothing when the buffer is null or size is 0; answers the
// text's full length.
uint32_t FormatResult(Result code, char* buffer, uint32_t size);

}  // namespace ZipWriter

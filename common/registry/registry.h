#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/registry/settings_store.h"

// The predefined roots of the settings store.
using HKEY = Platform::RegistryRoot;
inline constexpr HKEY HKEY_CLASSES_ROOT = Platform::RegistryRoot::ClassesRoot;
inline constexpr HKEY HKEY_CURRENT_USER = Platform::RegistryRoot::CurrentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = Platform::RegistryRoot::LocalMachine;
inline constexpr HKEY HKEY_USERS = Platform::RegistryRoot::Users;

// Settings access for the whole suite: each function opens what it needs, does one thing and
// reports success. None throws, keeps anything open or caches anything. An empty value name is
// the key's default value. The reading functions rely on the stored size, not the stored type.
namespace Registry {

bool KeyExists(HKEY root, std::u16string_view key);
bool ValueExists(HKEY root, std::u16string_view key, std::u16string_view value);

// Sets `out` to 0, then reads at most 4 bytes of the value into it; a longer value fails.
bool ReadDWORD(HKEY root, std::u16string_view key, std::u16string_view value, uint32_t& out);

// A new zero-terminated buffer holding the value, (size + 1) / 2 + 1 characters; no buffer and
// false for a missing value or one of size 0.
bool ReadString(HKEY root, std::u16string_view key, std::u16string_view value,
                std::unique_ptr<char16_t[]>& out);
// As the buffer form, the text up to its first zero character.
bool ReadString(HKEY root, std::u16string_view key, std::u16string_view value, std::u16string& out);
// The value's bytes into the caller's buffer of `bufferBytes` bytes; false when it does not fit.
bool ReadStringInto(HKEY root, std::u16string_view key, std::u16string_view value, char16_t* buffer,
                    uint32_t bufferBytes);

// A new buffer with the value's bytes and their count; false for a missing or empty value.
bool ReadBinary(HKEY root, std::u16string_view key, std::u16string_view value,
                std::unique_ptr<uint8_t[]>& out, uint32_t& size);
// The value's bytes, zeros included, as a narrow string.
bool ReadBinaryString(HKEY root, std::u16string_view key, std::u16string_view value,
                      std::string& out);

// Each writer makes the key (and its parents) when needed.
bool WriteDWORD(HKEY root, std::u16string_view key, std::u16string_view value, uint32_t data);
// A string value of the text up to its first zero character and a terminating zero: (length + 1)
// * 2 bytes.
bool WriteString(HKEY root, std::u16string_view key, std::u16string_view value,
                 std::u16string_view text);
bool WriteBinary(HKEY root, std::u16string_view key, std::u16string_view value, const uint8_t* data,
                 uint32_t size);

bool CreateKey(HKEY root, std::u16string_view key);
bool DeleteValue(HKEY root, std::u16string_view key, std::u16string_view value);

// Deletes the key with every sub-key; true when it is gone (also when it never existed). Works in
// `path`, which may grow to `capacity` - 1 characters with the sub-keys' names; a path that
// would grow past that fails. Afterwards `path` is as given, less a trailing backslash.
bool DeleteKeyRecursive(HKEY root, std::u16string& path, std::size_t capacity = 520);
// DeleteKeyRecursive on a copy of `key`, which must be shorter than 520 characters.
bool DeleteKeyTree(HKEY root, std::u16string_view key);

}  // namespace Registry

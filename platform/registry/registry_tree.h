#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings store's model: a tree of keys, each with named values of a Win32 value type and
// its bytes. Key and value names compare without regard to case and keep the spelling they were
// first given.
namespace Platform {

// The Win32 value types; the bytes of a value are kept as the type's byte form.
enum : uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegMultiSz = 7,
    kRegQword = 11,
};

// The longest key name and value name the store accepts.
inline constexpr std::size_t kMaxKeyNameLength = 255;
inline constexpr std::size_t kMaxValueNameLength = 16383;

// The form under which two names are equal: each character in upper case (C.UTF-8 rules).
std::u16string FoldRegistryName(std::u16string_view name);

struct RegistryValue {
    std::u16string name;
    uint32_t type = kRegNone;
    std::vector<uint8_t> data;
};

class RegistryKey {
public:
    explicit RegistryKey(std::u16string name = {}) : name_(std::move(name)) {}

    const std::u16string& Name() const noexcept { return name_; }

    const RegistryKey* FindSubKey(std::u16string_view name) const;
    RegistryKey* FindSubKey(std::u16string_view name);
    // The sub-key of that name, made when missing; an existing one keeps its spelling.
    RegistryKey& CreateSubKey(std::u16string_view name);
    bool RemoveSubKey(std::u16string_view name);
    std::size_t SubKeyCount() const noexcept { return subKeys_.size(); }
    // Sub-keys in the order of their folded names; null past the last.
    const RegistryKey* SubKeyAt(std::size_t index) const;

    const RegistryValue* FindValue(std::u16string_view name) const;
    // Replaces the type and bytes of an existing value (keeping its spelling) or appends one.
    void SetValue(std::u16string_view name, uint32_t type, std::vector<uint8_t> data);
    bool RemoveValue(std::u16string_view name);
    // Values in the order they were first set.
    const std::vector<RegistryValue>& Values() const noexcept { return values_; }

private:
    std::u16string name_;
    std::map<std::u16string, std::unique_ptr<RegistryKey>> subKeys_;  // By folded name.
    std::vector<RegistryValue> values_;
    std::map<std::u16string, std::size_t> valueIndex_;  // Folded name to position in values_.
};

class RegistryTree {
public:
    RegistryKey& Root() noexcept { return root_; }
    const RegistryKey& Root() const noexcept { return root_; }

    // The key names of a path separated by backslashes; one trailing backslash is allowed and
    // the empty path is the root. Nothing for an empty or over-long name.
    static std::optional<std::vector<std::u16string_view>> SplitPath(std::u16string_view path);

    // The key at `path`; null when it is missing or the path is not valid.
    const RegistryKey* Find(std::u16string_view path) const;
    RegistryKey* Find(std::u16string_view path);
    // The key at `path`, with every missing key on the way made; null for an invalid path.
    RegistryKey* Create(std::u16string_view path);
    // Removes the key at `path` when it has no sub-keys. The root is never removed.
    enum class RemoveResult { Removed, Missing, HasSubKeys, Invalid };
    RemoveResult RemoveLeafKey(std::u16string_view path);

    // The store's text form, and back. Parse gives nothing for text that is not of that form.
    std::string Serialize() const;
    static std::optional<RegistryTree> Parse(std::string_view text);

private:
    RegistryKey root_;
};

}  // namespace Platform

#include "common/registry/registry.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace Registry {
namespace {

using Platform::RegistryKey;
using Platform::RegistryTree;
using Platform::RegistryValue;
using Platform::SettingsStore;

// Sub-key names are enumerated into a buffer of this many characters, zero included.
constexpr std::size_t kSubKeyNameBuffer = 260;

std::optional<RegistryValue> Lookup(HKEY root, std::u16string_view key, std::u16string_view value) {
    if (value.size() > Platform::kMaxValueNameLength)
        return std::nullopt;
    RegistryTree tree;
    if (!SettingsStore(root).Read(tree))
        return std::nullopt;
    const RegistryKey* found = tree.Find(key);
    if (found == nullptr)
        return std::nullopt;
    const RegistryValue* stored = found->FindValue(value);
    if (stored == nullptr)
        return std::nullopt;
    return *stored;
}

bool Write(HKEY root, std::u16string_view key, std::u16string_view value, uint32_t type,
           std::vector<uint8_t> data) {
    if (value.size() > Platform::kMaxValueNameLength || !RegistryTree::SplitPath(key))
        return false;
    return SettingsStore(root).Modify([&](RegistryTree& tree) {
        RegistryKey* target = tree.Create(key);
        if (target == nullptr)
            return false;
        target->SetValue(value, type, std::move(data));
        return true;
    });
}

enum class DeleteResult { Deleted, Missing, Failed };

// Deletes a key that has no sub-keys.
DeleteResult DeleteLeaf(HKEY root, std::u16string_view key) {
    DeleteResult result = DeleteResult::Failed;
    SettingsStore(root).Modify([&](RegistryTree& tree) {
        switch (tree.RemoveLeafKey(key)) {
            case RegistryTree::RemoveResult::Removed:
                result = DeleteResult::Deleted;
                return true;
            case RegistryTree::RemoveResult::Missing:
                result = DeleteResult::Missing;
                return false;
            default:
                return false;
        }
    });
    return result;
}

enum class OpenResult { Opened, NotFound, Failed };

// Opens the key for reading and names its first sub-key (empty when it has none).
OpenResult FirstSubKey(HKEY root, std::u16string_view key, std::optional<std::u16string>& name) {
    name.reset();
    RegistryTree tree;
    if (!RegistryTree::SplitPath(key) || !SettingsStore(root).Read(tree))
        return OpenResult::Failed;
    const RegistryKey* found = tree.Find(key);
    if (found == nullptr)
        return OpenResult::NotFound;
    if (const RegistryKey* first = found->SubKeyAt(0))
        name = first->Name();
    return OpenResult::Opened;
}

}  // namespace

bool KeyExists(HKEY root, std::u16string_view key) {
    RegistryTree tree;
    return SettingsStore(root).Read(tree) && tree.Find(key) != nullptr;
}

bool ValueExists(HKEY root, std::u16string_view key, std::u16string_view value) {
    return Lookup(root, key, value).has_value();
}

bool ReadDWORD(HKEY root, std::u16string_view key, std::u16string_view value, uint32_t& out) {
    out = 0;
    std::optional<RegistryValue> stored = Lookup(root, key, value);
    if (!stored || stored->data.size() > 4)
        return false;
    // The value's bytes fill the number from its low end, as a little-endian read does.
    uint32_t number = 0;
    for (std::size_t i = 0; i < stored->data.size(); ++i)
        number |= uint32_t(stored->data[i]) << (8 * i);
    out = number;
    return true;
}

bool ReadString(HKEY root, std::u16string_view key, std::u16string_view value,
                std::unique_ptr<char16_t[]>& out) {
    out.reset();
    std::optional<RegistryValue> stored = Lookup(root, key, value);
    if (!stored || stored->data.empty())
        return false;
    const std::size_t size = stored->data.size();
    // Room for a zero after the bytes also when their count is odd (size / 2 + 1 characters
    // would leave an odd value unterminated).
    auto buffer = std::make_unique<char16_t[]>((size + 1) / 2 + 1);  // Zero-filled.
    std::memcpy(buffer.get(), stored->data.data(), size);
    out = std::move(buffer);
    return true;
}

bool ReadString(HKEY root, std::u16string_view key, std::u16string_view value,
                std::u16string& out) {
    std::unique_ptr<char16_t[]> buffer;
    if (!ReadString(root, key, value, buffer))
        return false;
    out.assign(buffer.get());
    return true;
}

bool ReadStringInto(HKEY root, std::u16string_view key, std::u16string_view value, char16_t* buffer,
                    uint32_t bufferBytes) {
    std::optional<RegistryValue> stored = Lookup(root, key, value);
    if (!stored || stored->data.size() > bufferBytes || (buffer == nullptr && bufferBytes != 0))
        return false;
    if (!stored->data.empty())
        std::memcpy(buffer, stored->data.data(), stored->data.size());
    return true;
}

bool ReadBinary(HKEY root, std::u16string_view key, std::u16string_view value,
                std::unique_ptr<uint8_t[]>& out, uint32_t& size) {
    out.reset();
    std::optional<RegistryValue> stored = Lookup(root, key, value);
    size = stored ? static_cast<uint32_t>(stored->data.size()) : 0;
    if (!stored || stored->data.empty())
        return false;
    out = std::make_unique<uint8_t[]>(stored->data.size());
    std::memcpy(out.get(), stored->data.data(), stored->data.size());
    return true;
}

bool ReadBinaryString(HKEY root, std::u16string_view key, std::u16string_view value,
                      std::string& out) {
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    if (!ReadBinary(root, key, value, data, size))
        return false;
    out.assign(reinterpret_cast<const char*>(data.get()), size);
    return true;
}

bool WriteDWORD(HKEY root, std::u16string_view key, std::u16string_view value, uint32_t data) {
    std::vector<uint8_t> bytes(4);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(data >> (8 * i));
    return Write(root, key, value, Platform::kRegDword, std::move(bytes));
}

bool WriteString(HKEY root, std::u16string_view key, std::u16string_view value,
                 std::u16string_view text) {
    text = text.substr(0, std::min(text.size(), text.find(u'\0')));
    std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return Write(root, key, value, Platform::kRegSz, std::move(bytes));
}

bool WriteBinary(HKEY root, std::u16string_view key, std::u16string_view value, const uint8_t* data,
                 uint32_t size) {
    if (data == nullptr && size != 0)
        return false;
    return Write(root, key, value, Platform::kRegBinary,
                 size == 0 ? std::vector<uint8_t>() : std::vector<uint8_t>(data, data + size));
}

bool CreateKey(HKEY root, std::u16string_view key) {
    if (!RegistryTree::SplitPath(key))
        return false;
    RegistryTree existing;
    // An existing key is opened, not rewritten.
    if (SettingsStore(root).Read(existing) && existing.Find(key) != nullptr)
        return true;
    bool made = false;
    SettingsStore store(root);
    const bool written = store.Modify([&](RegistryTree& tree) {
        if (tree.Find(key) != nullptr) {
            made = true;
            return false;
        }
        made = tree.Create(key) != nullptr;
        return made;
    });
    return written || made;
}

bool DeleteValue(HKEY root, std::u16string_view key, std::u16string_view value) {
    if (value.size() > Platform::kMaxValueNameLength)
        return false;
    return SettingsStore(root).Modify([&](RegistryTree& tree) {
        RegistryKey* found = tree.Find(key);
        return found != nullptr && found->RemoveValue(value);
    });
}

bool DeleteKeyRecursive(HKEY root, std::u16string& path, std::size_t capacity) {
    if (path.size() >= capacity)
        return false;
    if (DeleteLeaf(root, path) == DeleteResult::Deleted)
        return true;
    std::optional<std::u16string> subKey;
    switch (FirstSubKey(root, path, subKey)) {
        case OpenResult::NotFound:
            return true;
        case OpenResult::Failed:
            return false;
        case OpenResult::Opened:
            break;
    }
    if (path.empty() || path.back() != u'\\')
        path.push_back(u'\\');
    const std::size_t cut = path.size() - 1;
    bool ok = true;
    while (subKey) {
        if (subKey->size() >= kSubKeyNameBuffer || cut + 1 + subKey->size() >= capacity) {
            ok = false;
            break;
        }
        path.resize(cut + 1);
        path += *subKey;
        if (!DeleteKeyRecursive(root, path, capacity)) {
            ok = false;
            break;
        }
        if (FirstSubKey(root, path.substr(0, cut), subKey) != OpenResult::Opened)
            break;
    }
    path.resize(cut);
    if (!ok)
        return false;
    return DeleteLeaf(root, path) == DeleteResult::Deleted;
}

bool DeleteKeyTree(HKEY root, std::u16string_view key) {
    constexpr std::size_t kBuffer = 520;
    if (key.size() >= kBuffer)
        return false;
    std::u16string path(key);
    return DeleteKeyRecursive(root, path, kBuffer);
}

}  // namespace Registry

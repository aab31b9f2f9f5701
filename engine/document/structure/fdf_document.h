#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

// A form data file: PDF syntax after "%FDF-1.2", whose catalog holds /FDF with the /Fields
// tree, each field a partial name /T, an optional value /V and optional /Kids. The document
// knows its fields by fully qualified name ("parent.kid"), in the order of the file or of
// SetValue.
class FdfDocument {
public:
    // A new document without fields.
    FdfDocument();
    ~FdfDocument();
    FdfDocument(const FdfDocument&) = delete;
    FdfDocument& operator=(const FdfDocument&) = delete;

    // Reads the file; null when it cannot be read or is no FDF file.
    static std::unique_ptr<FdfDocument> Open(const std::filesystem::path& path);
    // Reads FDF data from memory; null when it is none.
    static std::unique_ptr<FdfDocument> Parse(std::string_view data);

    // Stores the value (a text) under the fully qualified name, replacing an earlier one.
    void SetValue(std::string_view fullName, std::u16string_view value);
    // Writes the document; false when the file cannot be written completely.
    bool Save(const std::filesystem::path& path) const;
    // The document as it is written.
    std::string Serialize() const;

    // The name after `previous` (the first one without it) among the fields that carry a
    // value; none after the last.
    std::optional<std::string> NextFieldName(std::optional<std::string_view> previous) const;
    // The value of the field as a text; none when the field is unknown or has no value that
    // reads as text (a string, or a name as check boxes use).
    std::optional<std::u16string> GetValue(std::string_view fullName) const;
    size_t GetFieldCount() const noexcept { return fields_.size(); }

private:
    struct Field {
        std::string fullName;
        std::u16string value;
    };

    const Field* Find(std::string_view fullName) const;

    std::vector<Field> fields_;
    std::map<std::string, size_t, std::less<>> index_;
};

}  // namespace Core

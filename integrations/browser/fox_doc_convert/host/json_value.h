#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace FoxDocConvert {

// One value of a message between the browser side and the host: what JSON can say, with the
// strings as UTF-8. Objects keep their members sorted by name.
class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue>;

    JsonValue() = default;  // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : value_(value) {}
    JsonValue(double value) : value_(value) {}
    JsonValue(int value) : value_(static_cast<double>(value)) {}
    JsonValue(std::string value) : value_(std::move(value)) {}
    JsonValue(const char* value) : value_(std::string(value)) {}
    JsonValue(Array value) : value_(std::make_shared<Array>(std::move(value))) {}
    JsonValue(Object value) : value_(std::make_shared<Object>(std::move(value))) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    const bool* AsBool() const { return std::get_if<bool>(&value_); }
    const double* AsNumber() const { return std::get_if<double>(&value_); }
    const std::string* AsString() const { return std::get_if<std::string>(&value_); }
    const Array* AsArray() const;
    const Object* AsObject() const;
    // The member `name` of an object; null for a missing member or a value that is no object.
    const JsonValue* Member(std::string_view name) const;

    // Compact JSON text; numbers that are whole and small are written without a fraction.
    std::string Write() const;

    // The value of `text`, which must be one JSON value and nothing else (blanks aside);
    // nothing for text that is not JSON or nests deeper than `maxDepth`.
    static std::optional<JsonValue> Parse(std::string_view text, int maxDepth = 64);

private:
    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        value_;
};

}  // namespace FoxDocConvert

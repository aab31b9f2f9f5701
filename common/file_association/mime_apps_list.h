#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A "mimeapps.list" file of the user: groups of "type=id;id;" lines. Edits keep every other
// line as it was; Save replaces the file whole (temporary file, rename).
namespace Platform {

class MimeAppsList {
public:
    static constexpr std::string_view kDefaults = "Default Applications";
    static constexpr std::string_view kAdded = "Added Associations";

    // $XDG_CONFIG_HOME/mimeapps.list.
    static std::filesystem::path UserFile();

    // Reads the file; a missing file is an empty list.
    explicit MimeAppsList(std::filesystem::path file);

    // The first id of a type's line in a group; empty without one.
    std::string First(std::string_view group, std::string_view type) const;
    // Every id of a type's line in a group, in order.
    std::vector<std::string> Ids(std::string_view group, std::string_view type) const;
    // Makes `id` the whole value of a type's line, adding the line (and group) when missing.
    void Set(std::string_view group, std::string_view type, std::string_view id);
    // Removes a type's line; whether there was one.
    bool Remove(std::string_view group, std::string_view type);
    // Drops `id` from every line of a group, and lines left empty; whether anything changed.
    bool RemoveId(std::string_view group, std::string_view id);

    bool Save() const;

private:
    // The line index of a group's header and the end of its lines; npos when absent.
    std::pair<std::size_t, std::size_t> Group(std::string_view group) const;
    std::size_t Line(std::string_view group, std::string_view type) const;

    std::filesystem::path file_;
    std::vector<std::string> lines_;
};

}  // namespace Platform

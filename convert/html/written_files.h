#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace Converter::HtmlConverter {

// The full paths of the files a site job wrote, in writing order. A long document's site has
// tens of thousands of pictures, all in one folder: the folder is kept once and each file by its
// name, packed one after another, where a list of paths would hold each path's every part.
class WrittenFiles {
public:
    // Appends the file; a file outside the folder of the first one is kept whole.
    void push_back(const std::filesystem::path& path);
    size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.empty(); }
    // The file's full path, as it was given.
    std::filesystem::path operator[](size_t index) const;
    std::vector<std::filesystem::path> ToPaths() const;

    // The paths in order, each made as it is reached.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::filesystem::path;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::filesystem::path;

        const_iterator(const WrittenFiles* files, size_t index) : files_(files), index_(index) {}
        std::filesystem::path operator*() const { return (*files_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        const WrittenFiles* files_;
        size_t index_;
    };
    using iterator = const_iterator;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::filesystem::path folder_;
    // The names (or whole paths) one after another; ends_ marks where each one ends.
    std::string names_;
    std::vector<size_t> ends_;
    std::vector<bool> whole_;
};

}  // namespace Converter::HtmlConverter

/*
 * Paths are packed into one string as they are appended, a bare name for a file in the first one's
 * folder and the full path for others, and are rebuilt on demand from the end offsets and flags.
 */
#include "convert/html/written_files.h"

namespace Converter::HtmlConverter {

namespace fs = std::filesystem;

void WrittenFiles::push_back(const fs::path& path) {
    if (ends_.empty())
        folder_ = path.parent_path();
    // The test below compares native strings because path equality takes "/out//site/a.png" for
    // "/out/site/a.png", and the extra slash would be lost.
    const fs::path name = path.filename();
    // Only a name that gives back the very same path stands for it.
    const bool whole = name.empty() || (folder_ / name).native() != path.native();
    names_ += whole ? path.native() : name.native();
    ends_.push_back(names_.size());
    whole_.push_back(whole);
}

fs::path WrittenFiles::operator[](size_t index) const {
    // With ends 9 and 16, index 1 takes the 7 characters from 9 on.
    const size_t begin = index == 0 ? 0 : ends_[index - 1];
    fs::path part(names_.substr(begin, ends_[index] - begin));
    return whole_[index] ? part : folder_ / part;
}

std::vector<fs::path> WrittenFiles::ToPaths() const {
    std::vector<fs::path> paths;
    paths.reserve(size());
    for (size_t index = 0; index < size(); ++index)
        paths.push_back((*this)[index]);
    return paths;
}

}  // namespace Converter::HtmlConverter

#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include <wx/bitmap.h>

// The images of the commands, by command and image size (an image manager of the command bars).
class CommandImages {
public:
    // The manager that serves controls whose bars have none of their own.
    static CommandImages& Global();

    void Add(uint32_t command, const wxBitmap& image);
    // The command's image of that size, else an invalid bitmap.
    wxBitmap Get(uint32_t command, int width, int height) const;
    // The command's image of that size, else an empty (transparent) one of the size, for
    // controls that must show something.
    wxBitmap GetOrBlank(uint32_t command, int width, int height) const;
    bool Has(uint32_t command, int width, int height) const;
    void RemoveAll() { images_.clear(); }
    size_t Count() const noexcept { return images_.size(); }

private:
    struct Key {
        uint32_t command;
        int width;
        int height;
        auto operator<=>(const Key&) const = default;
    };
    std::map<Key, wxBitmap> images_;
};

// Registers the images of one toolbar of the program's resources: its table gives the image
// size and the commands in strip order (0 a separator), the PNG strip of the same number the
// images. A number without table registers its one image for the command of that number.
// False when nothing was registered.
bool LoadToolbarImages(CommandImages& images, uint32_t number);

#pragma once

#include <memory>
#include <string_view>

namespace Core {

class Color;
class RasterImage;
class Repository;

// The appearance of a file attachment annotation that brings none of its own: the icon its
// /Name asks for (PushPin, the default, Paperclip, Graph or Tag) in a 20 x 20 box, on a panel
// of the annotation's colour when it has one, so that the reader sees the page carries a file.
class FileAttachmentIcon {
public:
    static std::shared_ptr<RasterImage> Build(Repository* repository, std::string_view name,
                                              const Color* color);
};

}  // namespace Core

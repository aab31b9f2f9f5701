#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/geometry/rectangle.h"

// The built-in pictures of annotations, constant data of the program: the two sticky-note
// icons (24 x 24) and the 18 standard stamps (52 high), each a Flate-compressed content stream
// with its box, and the signature logo (230 x 230), a content stream without filter.
namespace Core {

struct AnnotationPicture {
    Math::Rectangle box;
    const uint8_t* stream;
    size_t length;
};

// The white note (the normal appearance) and the grey one (the down appearance).
const AnnotationPicture& NoteIcon();
const AnnotationPicture& NoteDownIcon();
// The stamp of a standard index; an index outside 1 to 17 gives index 0's.
const AnnotationPicture& StandardStamp(int32_t index);
// Filled DeviceRGB paths clipped to 0 0 230 230; not compressed.
const AnnotationPicture& SignatureLogo();

Math::Rectangle GetNoteIconBox();
const uint8_t* GetNoteIconStream();
size_t GetNoteIconStreamLength();
Math::Rectangle GetNoteDownIconBox();
const uint8_t* GetNoteDownIconStream();
size_t GetNoteDownIconStreamLength();
Math::Rectangle GetStandardStampBox(int32_t index);
const uint8_t* GetStandardStampStream(int32_t index);
size_t GetStandardStampStreamLength(int32_t index);

}  // namespace Core

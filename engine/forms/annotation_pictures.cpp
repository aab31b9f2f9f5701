/*
 * Answers callers who want one part of a built-in annotation picture. Boxes come from the startup
 * defaults or the stamp rectangle lookup, streams and lengths from the picture records, so a
 * record's own box is not what is returned here.
 */
#include "engine/forms/annotation_pictures.h"

#include "engine/document/defaults/startup_defaults.h"

namespace Core {

Math::Rectangle GetNoteIconBox() {
    return GetStartupDefaults().noteIconRectangle;
}

const uint8_t* GetNoteIconStream() {
    return NoteIcon().stream;
}

size_t GetNoteIconStreamLength() {
    return NoteIcon().length;
}

Math::Rectangle GetNoteDownIconBox() {
    return GetStartupDefaults().noteDownIconRectangle;
}

const uint8_t* GetNoteDownIconStream() {
    return NoteDownIcon().stream;
}

size_t GetNoteDownIconStreamLength() {
    return NoteDownIcon().length;
}

Math::Rectangle GetStandardStampBox(int32_t index) {
    return GetStampDefaultRectangle(index);
}

const uint8_t* GetStandardStampStream(int32_t index) {
    return StandardStamp(index).stream;
}

size_t GetStandardStampStreamLength(int32_t index) {
    return StandardStamp(index).length;
}

}  // namespace Core

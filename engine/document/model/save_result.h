#pragma once

#include <cstdint>

namespace Core {

// What a save of the engine document answers.
enum SaveResult : uint32_t {
    kSaved = 0,
    // The target cannot be created or replaced; also the answer of a plain copy of the file.
    kTargetNotWritable = 1,
    // The temporary file beside the target cannot be created.
    kTemporaryFileFailed = 2,
    // Stopped through the save context, or an engine error while committing or writing.
    kSaveCancelled = 3,
    // Writing the temporary file failed.
    kWriteFailed = 4,
    // The written file could not be put in the target's place.
    kReplaceFailed = 5,
    // Saved, but the saved file cannot be opened again for reading: the document has no file.
    kSavedNotReopened = 0x80000000u,
    // The document's own file cannot be opened again, for writing or for reading.
    kFileNotReopened = 0x80000001u,
};

}  // namespace Core

#pragma once

#include "engine/forms/annotation.h"

namespace Core {

// A trap network annotation (/Subtype /TrapNet): read and drawn like any annotation, never
// written by the model (its entry is written back as it was).
class TrapNetAnnotation : public Annotation {
public:
    explicit TrapNetAnnotation(Repository* repository) : Annotation(repository, kTrapNet) {}
};

}  // namespace Core

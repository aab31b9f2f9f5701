#pragma once

// One annotation as the view shows it: what the kind managers place, paint and hand the focus.
class GUIAnnotation {
public:
    virtual ~GUIAnnotation() = default;

protected:
    GUIAnnotation() = default;
    GUIAnnotation(const GUIAnnotation&) = default;
    GUIAnnotation& operator=(const GUIAnnotation&) = default;
};

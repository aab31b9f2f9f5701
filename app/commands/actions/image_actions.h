#pragma once

#include <cstdint>

#include "app/commands/actions/action.h"

// The commands of the Images group: insert an image file, copy the selected image, change its
// resolution to a fixed or chosen value, clip, crop and recognise its text. They act on the
// image held by the view's image frame.

class InsertImageAction : public Action {
public:
    InsertImageAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
    // The open dialog's filter.
    static const char* Filter();
};

class CopyOriginalImageAction : public Action {
public:
    CopyOriginalImageAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class CustomResolutionAction : public Action {
public:
    CustomResolutionAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Downsamples the selected image to its target resolution (dots per inch).
class FixedResolutionAction : public Action {
public:
    FixedResolutionAction(float target, uint32_t command);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
    float GetTarget() const noexcept { return target_; }

private:
    float target_;
};

class PrintResolutionAction : public FixedResolutionAction {
public:
    PrintResolutionAction() : FixedResolutionAction(300.0f, 2545) {}
};

class OfficeResolutionAction : public FixedResolutionAction {
public:
    OfficeResolutionAction() : FixedResolutionAction(150.0f, 2546) {}
};

class WebResolutionAction : public FixedResolutionAction {
public:
    WebResolutionAction() : FixedResolutionAction(96.0f, 2547) {}
};

class ClippAction : public Action {
public:
    ClippAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class CropAction : public Action {
public:
    CropAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class RecognizeAction : public Action {
public:
    RecognizeAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

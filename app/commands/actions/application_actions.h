#pragma once

#include <cstdint>

#include "app/commands/actions/action.h"

class MainFrame;

// The program's own commands: the UI language, the default PDF program, the document's
// properties and optimised save, help, support, problem reports, the update check and its
// setting, the about box and the custom tab's editor.

// The UI language from the chosen language's name (a Params<unsigned int> of its text id).
class LanguageAction : public Action {
public:
    // 2432 French 1, 2433 German 2, 2434 Spanish 3, 2435 Italian 4; any other id English 0.
    static uint32_t LanguageOf(uint32_t textId);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Offers to make the program the default PDF program; checked while it is.
class DefaultAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class DocumentPropertiesAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class OptimizedSaveAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Opens the support link.
class SupportAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class BugReportAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Opens the help file of the UI language ("Help/Vorla PDF Help English.html" or "... Spanish");
// greyed while it is missing.
class HelpAction : public Action {
public:
    // The help file beside the program; empty when the program's folder is not known.
    static std::string HelpFile();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class CheckUpdateAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class AboutAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class ModifyCustomTabAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// The stored switch "allow automatic updates"; checked while it is 1.
class AllowAutomaticUpdateAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// The main frame's colour scheme, "StyleValue" of the shell's settings: 0 orange (2541), 1 black
// (2542), anything else white (2543). Not registered: the main frame applies it once.
class ChangeStyleAction : public Action {
public:
    static constexpr uint32_t kOrange = 2541;
    static constexpr uint32_t kBlack = 2542;
    static constexpr uint32_t kWhite = 2543;

    // The style of a stored value.
    static uint32_t StyleOf(uint32_t value);

    void Apply(uint32_t ignored);
    void LoadStyle();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
    // A Params<unsigned int> receives the style's id, a Params<bool> whether it is not black.
    void GetValue(ActionParams& parameters) override;

    uint32_t GetStyle() const noexcept { return style_; }
    bool IsApplied() const noexcept { return applied_; }

private:
    uint32_t style_ = kWhite;
    bool applied_ = false;
};

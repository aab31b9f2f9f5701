#pragma once

#include <string>

// Where a window keeps its placement text: the application profile's (section, entry) strings.
namespace TillCalc {

class PlacementStore {
public:
    virtual ~PlacementStore() = default;
    // The stored text, or `fallback` when none is stored.
    virtual std::string Read(const std::string& section, const std::string& entry,
                             const std::string& fallback) = 0;
    virtual void Write(const std::string& section, const std::string& entry,
                       const std::string& text) = 0;
};

// The program's profile in the user's settings store: the key
// "Software\<profile key>\<application>\<section>", a string value per entry.
class ProfilePlacementStore final : public PlacementStore {
public:
    explicit ProfilePlacementStore(std::string profileKey = "TillCalc",
                                   std::string application = "TillCalc")
        : profileKey_(std::move(profileKey)), application_(std::move(application)) {}
    std::string Read(const std::string& section, const std::string& entry,
                     const std::string& fallback) override;
    void Write(const std::string& section, const std::string& entry,
               const std::string& text) override;

private:
    std::u16string Key(const std::string& section) const;
    std::string profileKey_;
    std::string application_;
};

}  // namespace TillCalc

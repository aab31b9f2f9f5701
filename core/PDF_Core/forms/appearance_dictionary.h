#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Core {

class PDFObject;
class PDFObjectDictionary;
class RasterImage;
class Repository;

// An annotation's appearance dictionary (/AP): the normal (N), rollover (R) and down (D)
// appearances by appearance state. Each appearance is an element that paints its stream as a
// form XObject; an annotation with one appearance keeps it under the empty state name.
class AppearanceDictionary {
public:
    enum Kind { kNormal = 0, kRollover = 1, kDown = 2 };
    using StateMap = std::map<std::string, std::shared_ptr<RasterImage>>;

    // Replaces the maps by what the AP value holds (a reference is resolved; anything but a
    // dictionary leaves them empty). Each of N, R, D is a stream (the empty state) or a
    // dictionary of states whose values are streams, given by reference or directly; a value
    // that is no stream, or whose stream is no form, is skipped.
    void Load(const PDFObject* value, Repository& repository);

    // A new AP dictionary: every appearance's form stored through the repository (a form read
    // from the file keeps its object), N, R, D in order, a lone empty state as the stream
    // itself. An empty dictionary when there is no appearance.
    std::unique_ptr<PDFObjectDictionary> ToDictionary(Repository& repository) const;

    // The appearance of the state, or empty.
    std::shared_ptr<RasterImage> Get(Kind kind, const std::string& state) const;
    const StateMap& GetMap(Kind kind) const { return maps_[kind]; }

    void SetNormalAppearance(const std::string& state, std::shared_ptr<RasterImage> element);
    void SetRolloverAppearance(const std::string& state, std::shared_ptr<RasterImage> element);
    void SetDownAppearance(const std::string& state, std::shared_ptr<RasterImage> element);

    void Clear();
    bool IsEmpty() const;
    // The state names of all three maps, sorted.
    std::set<std::string> GetStateNames() const;

private:
    StateMap maps_[3];
};

}  // namespace Core

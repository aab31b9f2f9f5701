#pragma once

#include <cstddef>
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
// appearances by appearance state. Each appearance is an element that draws its XObject; an
// appearance without states (a stream directly under N, R or D) sits under the empty state.
class AppearanceDictionary {
public:
    enum Kind { kNormal = 0, kRollover = 1, kDown = 2 };
    using StateMap = std::map<std::string, std::shared_ptr<RasterImage>>;

    // Adds what the /AP value holds to the maps (a reference is resolved; nothing is cleared
    // first, a state read replaces the one held). N, R and D are each a stream (the empty
    // state) or a dictionary of states whose values are references to streams; other values
    // are skipped. A stream that fails to load still gives its state, with an element that
    // draws nothing. False, and the maps untouched, when the value is no dictionary.
    bool Load(const PDFObject* value, Repository& repository);

    // A new /AP dictionary: every element's XObject written through the repository, N, R and
    // D in order. A map whose one entry is the empty state is written as that stream itself;
    // any other map as a dictionary of states, so a lone named state keeps its name. Elements
    // without an XObject are left out. An empty dictionary when there is no appearance.
    std::unique_ptr<PDFObjectDictionary> Save(Repository& repository) const;

    std::shared_ptr<RasterImage> GetNormal(const std::string& state = {}) const;
    std::shared_ptr<RasterImage> GetRollover(const std::string& state = {}) const;
    std::shared_ptr<RasterImage> GetDown(const std::string& state = {}) const;
    std::shared_ptr<RasterImage> Get(Kind kind, const std::string& state) const;
    const StateMap& GetMap(Kind kind) const { return maps_[kind]; }

    void SetNormal(std::shared_ptr<RasterImage> element) { SetNormal({}, std::move(element)); }
    void SetNormal(const std::string& state, std::shared_ptr<RasterImage> element);
    void SetRollover(std::shared_ptr<RasterImage> element) { SetRollover({}, std::move(element)); }
    void SetRollover(const std::string& state, std::shared_ptr<RasterImage> element);
    void SetDown(std::shared_ptr<RasterImage> element) { SetDown({}, std::move(element)); }
    void SetDown(const std::string& state, std::shared_ptr<RasterImage> element);

    // The number of entries erased (0 or 1).
    size_t RemoveNormal(const std::string& state);
    size_t RemoveRollover(const std::string& state);
    size_t RemoveDown(const std::string& state);

    void Clear();
    bool IsEmpty() const;
    // The state names of all three maps, each once, the empty name included when present.
    std::set<std::string> GetStateNames() const;

private:
    StateMap maps_[3];
};

}  // namespace Core

#pragma once

// Test support: lines of annotation listings ("PAGE OBJ SUBTYPE key=value ...", values in
// double quotes when they are texts) read into fields, as `pdfcore annots` and
// annotation_entries.py print them.

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace AnnotationTesting {

struct ListedAnnotation {
    int page = 0;
    std::string object;  // the number, "-" for an entry written in place
    std::string subtype;
    bool skipped = false;
    std::string reason;
    std::map<std::string, std::string> fields;

    std::string Field(const std::string& key) const {
        const auto found = fields.find(key);
        return found != fields.end() ? found->second : "-";
    }
};

// One line; values keep their quotes and escapes.
inline ListedAnnotation ParseListedAnnotation(const std::string& line) {
    ListedAnnotation entry;
    size_t at = 0;
    const auto word = [&]() {
        while (at < line.size() && line[at] == ' ')
            ++at;
        const size_t start = at;
        bool quoted = false;
        while (at < line.size() && (quoted || line[at] != ' ')) {
            if (line[at] == '\\' && quoted) {
                at += 2;
                continue;
            }
            if (line[at] == '"')
                quoted = !quoted;
            ++at;
        }
        return line.substr(start, at - start);
    };
    entry.page = std::atoi(word().c_str());
    std::string object = word();
    if (!object.empty() && object.back() == 'R')
        object.pop_back();
    entry.object = object;
    std::string next = word();
    // An entry the page's list writes back as it is reads like one that did not load.
    if (next == "skipped:" || next == "kept:") {
        entry.skipped = true;
        entry.reason = line.substr(std::min(at + 1, line.size()));
        return entry;
    }
    entry.subtype = next;
    while (at < line.size()) {
        const std::string pair = word();
        if (pair == "skipped:" || pair == "kept:") {
            entry.skipped = true;
            entry.reason = line.substr(std::min(at + 1, line.size()));
            break;
        }
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            entry.fields[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    return entry;
}

inline std::vector<ListedAnnotation> ParseListing(const std::string& text) {
    std::vector<ListedAnnotation> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty())
            entries.push_back(ParseListedAnnotation(line));
    }
    return entries;
}

// "key value" lines (as annotation_entries.py --object prints an object's entries) by key.
inline std::map<std::string, std::string> ParseObjectEntries(const std::string& text) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t blank = line.find(' ');
        entries[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    return entries;
}

// The numbers of a comma-separated field; empty for "-".
inline std::vector<double> Numbers(const std::string& field) {
    std::vector<double> numbers;
    if (field == "-")
        return numbers;
    std::istringstream in(field);
    std::string part;
    while (std::getline(in, part, ','))
        numbers.push_back(std::stod(part));
    return numbers;
}

}  // namespace AnnotationTesting

/*
 * Turns a list of fields into one line and back; the round trip gives the same fields for every
 * list but the empty one, which comes back as one empty field.
 */
#include "platform/office/office_protocol.h"

namespace Platform {

std::string JoinOfficeFields(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        for (const char c : fields[i]) {
            if (c == '\\')
                line += "\\\\";
            else if (c == '\t')
                line += "\\t";
            else if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
    }
    return line;
}

std::vector<std::string> SplitOfficeFields(const std::string& line) {
    // Starts with one field, so each tab only has to open the next.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            // A backslash at the end of the line has nothing to escape and is kept as it is.
            const char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace Platform

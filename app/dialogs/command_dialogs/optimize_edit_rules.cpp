#include "app/dialogs/command_dialogs/optimize_edit_rules.h"

#include <limits>

namespace OptimizeEditRules {

int32_t LeadingInteger(std::u16string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    int64_t value = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        value = value * 10 + (text[at++] - u'0');
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t WholeInteger(std::u16string_view text) {
    if (text.empty())
        return 0;
    size_t at = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        at = 1;
    }
    if (at == text.size())
        return 0;
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < u'0' || text[at] > u'9')
            return 0;
        value = value * 10 + (text[at] - u'0');
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return 0;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return 0;
    return static_cast<int32_t>(value);
}

bool IsTargetAccepted(int32_t value) {
    return value >= 9 && value <= 2400;
}

int32_t AcceptedThreshold(int32_t value, int32_t target) {
    const int64_t most = static_cast<int64_t>(target) * 10;
    if (value >= target && value <= most)
        return value;
    return static_cast<int32_t>(most);
}

bool IsTileSizeAccepted(int32_t value) {
    return value >= 128 && value <= 2048;
}

}  // namespace OptimizeEditRules

#include "launcher/update/version_rule.h"

#include <array>
#include <limits>

namespace VersionRule {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

std::array<int32_t, 4> SplitVersion(std::u16string_view version) {
    std::array<int32_t, 4> numbers{};
    for (size_t i = 0; i < numbers.size() && !version.empty(); ++i) {
        size_t dot = version.find(u'.');
        numbers[i] = ToInteger(version.substr(0, dot));
        version =
            dot == std::u16string_view::npos ? std::u16string_view() : version.substr(dot + 1);
    }
    return numbers;
}

}  // namespace

int32_t ToInteger(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > kLimit) {
            value = kLimit;
        }
    }
    if (negative) {
        return static_cast<int32_t>(-value);
    }
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

std::u16string_view TagValue(std::u16string_view reply, std::u16string_view tag) {
    size_t at = reply.find(tag);
    if (at == std::u16string_view::npos) {
        return {};
    }
    std::u16string_view rest = reply.substr(at + tag.size());
    return rest.substr(0, rest.find(u'<'));
}

CheckResult Evaluate(std::u16string_view reply, std::u16string& url) {
    constexpr std::array<std::u16string_view, 4> kTags{u"<main>", u"<minor>", u"<build1>",
                                                       u"<build2>"};
    const std::array<int32_t, 4> own = SplitVersion(kOwnVersion);
    CheckResult result = NoUpdate;
    for (size_t i = 0; i < kTags.size(); ++i) {
        int32_t server = ToInteger(TagValue(reply, kTags[i]));
        if (i < 3) {
            // A build of another main, minor or build1 is another product line: never offered.
            if (server != own[i]) {
                break;
            }
        } else if (server > own[i]) {
            result = UpdateAvailable;
        }
    }
    url = std::u16string(TagValue(reply, u"<url>"));
    return result;
}

}  // namespace VersionRule

#include "common/pagerange/page_range_parser.h"

#include <algorithm>
#include <boost/spirit/include/qi.hpp>
#include <string>

namespace {

namespace qi = boost::spirit::qi;

PageRangeParser::PageList SortedDistinct(PageRangeParser::PageList pages) {
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

// The grammar over ASCII text; appends the pages of each range as soon as the range holds.
bool ParseRanges(const std::string& text, uint32_t max, PageRangeParser::PageList& pages) {
    using Iterator = std::string::const_iterator;
    using Skipper = qi::ascii::space_type;

    uint32_t first = 0;
    uint32_t last = 0;
    const auto setFirst = [&](uint32_t value) { first = last = value; };
    const auto openEnd = [&] { last = max; };
    const auto setLast = [&](uint32_t value) { last = value; };
    const auto appendRange = [&](qi::unused_type, qi::unused_type, bool& holds) {
        holds = first <= last && last <= max;
        if (holds) {
            PageRangeParser::AppendRange(pages, first, last);
        }
    };

    // One or more digits, no sign; a value past 32 bits does not match.
    const qi::uint_parser<uint32_t, 10, 1, -1> number;
    const qi::rule<Iterator, Skipper> range =
        number[setFirst] >> -(qi::lit('-')[openEnd] >> -number[setLast]) >> qi::eps[appendRange];
    const qi::rule<Iterator, Skipper> expression = range % ',';

    Iterator it = text.begin();
    const bool matched = qi::phrase_parse(it, text.end(), expression, qi::ascii::space);
    return matched && it == text.end();
}

}  // namespace

void PageRangeParser::Parse(std::u16string_view text, uint32_t limit) {
    pages_.clear();
    // No page can be named in a document without pages (limit - 1 would wrap).
    if (limit == 0) {
        return;
    }
    // Only ASCII can belong to the grammar, so it runs on a narrow copy.
    std::string ascii;
    ascii.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit > 0x7F) {
            return;
        }
        ascii.push_back(static_cast<char>(unit));
    }
    if (!ParseRanges(ascii, limit - 1, pages_)) {
        pages_.clear();
    }
}

void PageRangeParser::AppendRange(PageList& pages, uint32_t first, uint32_t last) {
    if (first > last) {
        return;
    }
    pages.reserve(pages.size() + (std::size_t{last} - first + 1));
    for (uint32_t page = first;; ++page) {
        pages.push_back(page);
        if (page == last) {
            break;
        }
    }
}

bool PageRangeParser::IsValid(const PageList& pages, bool duplicatesAllowed) {
    if (pages.empty()) {
        return false;
    }
    return duplicatesAllowed || SortedDistinct(pages).size() == pages.size();
}

bool PageRangeParser::HasGaps(const PageList& pages) {
    if (pages.empty()) {
        return true;
    }
    const PageList distinct = SortedDistinct(pages);
    return uint64_t{distinct.back()} - distinct.front() + 1 != distinct.size();
}

bool PageRangeParser::Contains(const PageList& pages, uint32_t page) {
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

PageRangeParser::PageList PageRangeParser::Complement(const PageList& pages,
                                                      const PageList& excluded) {
    PageList result;
    if (pages.empty()) {
        return result;
    }
    const auto [low, high] = std::minmax_element(pages.begin(), pages.end());
    const PageList skip = SortedDistinct(excluded);
    auto next = std::lower_bound(skip.begin(), skip.end(), *low);
    for (uint64_t page = *low; page <= *high; ++page) {
        if (next != skip.end() && *next == page) {
            ++next;
            continue;
        }
        result.push_back(static_cast<uint32_t>(page));
    }
    return result;
}

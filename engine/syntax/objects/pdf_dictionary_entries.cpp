/*
 * Turns key and value pairs, in the order a file lists them, into sorted entries with one value
 * per key, and hands them to the entry vector in a single move.
 */
#include "engine/syntax/objects/pdf_dictionary_entries.h"

#include <iterator>
#include <numeric>

#include "engine/syntax/objects/pdf_object.h"

namespace Core {

void PDFDictionaryEntries::assign_listed(std::span<value_type> listed, ObjectPool* pool) {
    bool increasing = true;
    for (size_t k = 1; k < listed.size() && increasing; ++k) {
        increasing = listed[k - 1].first < listed[k].first;
    }
    if (increasing) {
        // The common case: keys in order, each once.
        entries_.assign_moved(listed, pool);
        return;
    }
    std::vector<value_type> entries;
    {
        // The listed order of each key's entries is kept, so its last one is known.
        std::vector<size_t> order(listed.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&listed](size_t a, size_t b) {
            return listed[a].first < listed[b].first;
        });
        size_t kept = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            // Only the last of a run of equal keys counts: B, A, B sorts to the places 1, 0, 2, so
            // kept is 2.
            kept += k + 1 == order.size() || listed[order[k]].first != listed[order[k + 1]].first;
        }
        entries.reserve(kept);
        for (size_t k = 0; k < order.size(); ++k) {
            if (k + 1 == order.size() || listed[order[k]].first != listed[order[k + 1]].first) {
                // The test above looks only forward, so a pair already moved out is not read
                // again.
                entries.push_back(std::move(listed[order[k]]));
            }
        }
    }
    entries_.assign_moved(entries, pool);
}

}  // namespace Core

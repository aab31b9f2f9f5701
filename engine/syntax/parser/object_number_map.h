#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Core {

// A map from object numbers to values, ordered by number. Numbers of real files are dense
// (1 to the trailer's Size), so they live in a flat vector indexed by number, where a lookup is
// one bounds check and one load. A damaged file may name one huge number among a few small
// ones; such numbers go to a tree instead, so that a single entry cannot make the vector
// reserve gigabytes. Invariant: every number in the tree is at least the vector's size.
template <class T>
class ObjectNumberMap {
public:
    // Below this the vector always takes the number.
    static constexpr uint32_t kAlwaysDense = 1u << 16;

    const T* Find(uint32_t number) const {
        if (number < dense_.size()) {
            return dense_[number] ? &*dense_[number] : nullptr;
        }
        if (sparse_.empty()) {
            return nullptr;
        }
        auto it = sparse_.find(number);
        return it == sparse_.end() ? nullptr : &it->second;
    }
    T* Find(uint32_t number) { return const_cast<T*>(std::as_const(*this).Find(number)); }
    bool Contains(uint32_t number) const { return Find(number) != nullptr; }

    // Stores the value under the number, replacing any value held there.
    T& Set(uint32_t number, T value) {
        if (number >= dense_.size() && WantsDense(number)) {
            GrowTo(number);
        }
        ++count_;
        if (number < dense_.size()) {
            std::optional<T>& slot = dense_[number];
            if (slot) {
                --count_;
            }
            slot = std::move(value);
            return *slot;
        }
        auto [it, inserted] = sparse_.insert_or_assign(number, std::move(value));
        if (!inserted) {
            --count_;
        }
        return it->second;
    }

    // Makes room in the vector at once for `count` numbers from `first` on, so that many
    // thousand numbers stored in order fill it without its growing step by step (each step
    // copies it and touches fresh memory). The caller bounds `count` by what the data can hold;
    // the room is made only where those numbers would be held in the vector once stored, so a
    // damaged file's far first number costs no more than its entries.
    void Reserve(uint32_t first, uint32_t count) {
        if (count == 0 || first > std::numeric_limits<uint32_t>::max() - (count - 1)) {
            return;
        }
        const uint32_t last = first + (count - 1);
        if (last >= dense_.size() && WantsDense(last, count_ + count)) {
            GrowTo(last, static_cast<size_t>(last) + 1);
        }
    }

    // The numbers the vector has room for: what the map costs beside its tree.
    size_t DenseCapacity() const { return dense_.size(); }

    // Removes the number; false when it was not there.
    bool Erase(uint32_t number) {
        if (number < dense_.size()) {
            if (!dense_[number]) {
                return false;
            }
            dense_[number].reset();
            --count_;
            return true;
        }
        if (sparse_.erase(number) == 0) {
            return false;
        }
        --count_;
        return true;
    }

    void Clear() {
        dense_.clear();
        sparse_.clear();
        count_ = 0;
    }

    size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // The largest number held, if any.
    std::optional<uint32_t> MaxNumber() const {
        if (!sparse_.empty()) {
            return sparse_.rbegin()->first;
        }
        for (size_t i = dense_.size(); i > 0; --i) {
            if (dense_[i - 1]) {
                return static_cast<uint32_t>(i - 1);
            }
        }
        return std::nullopt;
    }

    // Calls f(number, value) in ascending order of number.
    template <class F>
    void ForEach(F&& f) const {
        for (size_t i = 0; i < dense_.size(); ++i) {
            if (dense_[i]) {
                f(static_cast<uint32_t>(i), *dense_[i]);
            }
        }
        for (const auto& [number, value] : sparse_) {
            f(number, value);
        }
    }

private:
    // Dense while the vector would stay within a small multiple of the entries it holds.
    bool WantsDense(uint32_t number) const { return WantsDense(number, count_ + 1); }
    static bool WantsDense(uint32_t number, size_t entries) {
        return number < kAlwaysDense || static_cast<uint64_t>(number) < 4 * entries + kAlwaysDense;
    }

    void GrowTo(uint32_t number) { GrowTo(number, dense_.size() + dense_.size() / 2); }

    void GrowTo(uint32_t number, size_t atLeast) {
        const size_t wanted = std::max<size_t>(static_cast<size_t>(number) + 1, atLeast);
        dense_.resize(wanted);
        // Keep the invariant: numbers now inside the vector leave the tree.
        while (!sparse_.empty() && sparse_.begin()->first < dense_.size()) {
            auto node = sparse_.extract(sparse_.begin());
            dense_[node.key()] = std::move(node.mapped());
        }
    }

    std::vector<std::optional<T>> dense_;
    std::map<uint32_t, T> sparse_;
    size_t count_ = 0;
};

}  // namespace Core

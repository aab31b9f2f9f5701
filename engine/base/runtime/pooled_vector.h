#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/base/runtime/object_pool.h"

namespace Core {

// A vector whose block may come from an ObjectPool: the reader gives a container its elements
// once, in one block of exactly their count cut from the pool; any later growth moves them to
// the ordinary heap. The block remembers where it came from, so the vector frees it rightly
// whoever owns it by then. Elements must move without throwing.
template <class T>
class PooledVector {
    static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>);
    static_assert(alignof(T) <= ObjectPool::kAlignment);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    PooledVector() noexcept = default;
    PooledVector(PooledVector&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          pooled_(std::exchange(other.pooled_, false)) {}
    PooledVector& operator=(PooledVector&& other) noexcept {
        if (this != &other) {
            Free();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
            pooled_ = std::exchange(other.pooled_, false);
        }
        return *this;
    }
    PooledVector(const PooledVector&) = delete;
    PooledVector& operator=(const PooledVector&) = delete;
    ~PooledVector() { Free(); }

    iterator begin() noexcept { return data_; }
    iterator end() noexcept { return data_ + size_; }
    const_iterator begin() const noexcept { return data_; }
    const_iterator end() const noexcept { return data_ + size_; }
    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T& operator[](size_t index) noexcept { return data_[index]; }
    const T& operator[](size_t index) const noexcept { return data_[index]; }
    T& back() noexcept { return data_[size_ - 1]; }
    const T& back() const noexcept { return data_[size_ - 1]; }
    // Whether the block is cut from a pool (for tests).
    bool IsPooled() const noexcept { return pooled_; }

    void reserve(size_t capacity) {
        if (capacity > capacity_) {
            Reallocate(capacity);
        }
    }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        return *emplace(end(), std::forward<Args>(args)...);
    }
    void push_back(T value) { emplace_back(std::move(value)); }

    template <class... Args>
    iterator emplace(const_iterator at, Args&&... args) {
        const size_t index = static_cast<size_t>(at - data_);
        if (size_ == capacity_) {
            // A new block: the new element is made in its place first, then the others moved
            // around it, so a throwing constructor leaves the vector as it was.
            const size_t capacity = Grown();
            T* fresh = AllocateOnHeap(capacity);
            try {
                ::new (static_cast<void*>(fresh + index)) T(std::forward<Args>(args)...);
            } catch (...) {
                ::operator delete(fresh);
                throw;
            }
            MoveInto(fresh, data_, index);
            MoveInto(fresh + index + 1, data_ + index, size_ - index);
            ReplaceBlock(fresh, capacity);
        } else if (index == size_) {
            ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
        } else {
            T value(std::forward<Args>(args)...);
            ::new (static_cast<void*>(data_ + size_)) T(std::move(data_[size_ - 1]));
            std::move_backward(data_ + index, data_ + size_ - 1, data_ + size_);
            data_[index] = std::move(value);
        }
        ++size_;
        return data_ + index;
    }

    iterator erase(const_iterator at) noexcept {
        const size_t index = static_cast<size_t>(at - data_);
        std::move(data_ + index + 1, data_ + size_, data_ + index);
        std::destroy_at(data_ + size_ - 1);
        --size_;
        return data_ + index;
    }

    void clear() noexcept { Free(); }

    // The elements replaced by these, moved in (the moved-from items stay their owner's to end),
    // in one block of exactly their count: cut from
    // the pool when one is given and the block fits it, else from the heap.
    void assign_moved(std::span<T> items, ObjectPool* pool) {
        Free();
        if (items.empty()) {
            return;
        }
        CheckCount(items.size());
        const size_t bytes = items.size() * sizeof(T);
        const bool pooled = pool != nullptr && bytes <= ObjectPool::kLargest;
        T* block = pooled ? static_cast<T*>(pool->Allocate(bytes)) : AllocateOnHeap(items.size());
        for (size_t k = 0; k < items.size(); ++k) {
            ::new (static_cast<void*>(block + k)) T(std::move(items[k]));
        }
        data_ = block;
        size_ = capacity_ = static_cast<uint32_t>(items.size());
        pooled_ = pooled;
    }

private:
    static void CheckCount(size_t count) {
        if (count > std::numeric_limits<uint32_t>::max() / 2) {
            throw std::bad_alloc();
        }
    }
    static T* AllocateOnHeap(size_t count) {
        CheckCount(count);
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    // Moves count elements into raw memory and ends them at their source.
    static void MoveInto(T* target, T* source, size_t count) noexcept {
        for (size_t k = 0; k < count; ++k) {
            ::new (static_cast<void*>(target + k)) T(std::move(source[k]));
            std::destroy_at(source + k);
        }
    }
    size_t Grown() const noexcept { return capacity_ < 2 ? 4 : size_t{capacity_} * 2; }

    void Reallocate(size_t capacity) {
        T* fresh = AllocateOnHeap(capacity);
        MoveInto(fresh, data_, size_);
        ReplaceBlock(fresh, capacity);
    }
    // The elements already moved out of the old block.
    void ReplaceBlock(T* fresh, size_t capacity) noexcept {
        FreeBlock();
        data_ = fresh;
        capacity_ = static_cast<uint32_t>(capacity);
        pooled_ = false;
    }
    void FreeBlock() noexcept {
        if (data_ != nullptr) {
            if (pooled_) {
                ObjectPool::Release(data_);
            } else {
                ::operator delete(data_);
            }
        }
    }
    void Free() noexcept {
        std::destroy(data_, data_ + size_);
        FreeBlock();
        data_ = nullptr;
        size_ = capacity_ = 0;
        pooled_ = false;
    }

    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
    bool pooled_ = false;
};

}  // namespace Core

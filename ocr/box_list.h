#pragma once

#include <cstdint>
#include <unordered_map>

namespace Ocr {

// One element of a list: the data is a box, a text line or a pattern, owned by whoever made it.
struct list_element {
    list_element* next = nullptr;
    list_element* previous = nullptr;
    void* data = nullptr;
};

// A doubly linked list between two sentinels with one cursor per nested walk. The sentinels live
// inside the record, so a list is never copied or moved once initialised.
struct list {
    list_element start;
    list_element stop;
    list_element** current = nullptr;  // heap array, one cursor per walk level
    int32_t n = 0;
    int32_t level = -1;

    list() = default;
    list(const list&) = delete;
    list& operator=(const list&) = delete;
};

void list_init(list* l);
// The operations answer 0 on success and 1 on failure (null list or data, not found, no memory).
int list_append(list* l, void* data);
int list_ins(list* l, void* successor, void* data);
// list_ins before an element of the list already found: no search.
int list_ins_element(list* l, list_element* successor, void* data);
list_element* list_find_element(list* l, void* data);
void* list_next(list* l, void* data);
void* list_prev(list* l, void* data);
int list_delete(list* l, void* data);
// The same for an element of the list already found: no search.
void list_delete_element(list* l, list_element* e);

// The elements of a list by their data, taken once: a pass that deletes many elements it found
// elsewhere deletes each without a search from the list's head. Elements the pass adds are not
// known to it.
class ListElementIndex {
public:
    explicit ListElementIndex(list* l);
    // Deletes the element holding `data`; false when the index does not hold it.
    bool Delete(const void* data);

private:
    list* list_;
    std::unordered_map<const void*, list_element*> elements_;
};
void list_clear(list* l);
int list_enter(list* l);
void list_leave(list* l);
// Orders a list of boxes by their line, then their left edge; equal keys keep their order.
int list_sort(list* l);

// A walk over a list as every pass makes it: enter, visit, leave. The cursor survives the
// deletion of the visited element at any level. When the cursor cannot be pushed the walk is
// empty (the message was printed).
class ListWalk {
public:
    explicit ListWalk(list* l);
    ~ListWalk();
    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;

    bool ok() const { return entered_; }
    // True while the cursor stands on an element.
    bool valid() const;
    void* data() const;
    template <typename T>
    T* get() const {
        return static_cast<T*>(data());
    }
    void next();

private:
    list* list_;
    int32_t level_ = -1;
    bool entered_ = false;
};

}  // namespace Ocr

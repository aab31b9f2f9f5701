/*
 * Keeps a doubly linked list of data pointers between two fixed end elements, together with a
 * stack of cursors so that walks can nest and survive deletions. The list owns its elements but
 * not the data they point to. A list is initialised before any other use, and each successful
 * enter is paired with a leave, which the walk object does by its scope. Deletion adjusts the
 * cursors of all open walks, so elements must be unlinked through these functions.
 */
#include "ocr/box_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "ocr/box.h"
#include "ocr/progress_counter.h"

namespace Ocr {

// Frees nothing, so a list in use has to go through list_clear. The end elements sit inside the
// list itself and are pointed to by their neighbours, so an initialised list must not be copied or
// moved in memory.
void list_init(list* l) {
    if (l == nullptr) {
        return;
    }
    l->start.next = &l->stop;
    l->start.previous = nullptr;
    l->start.data = nullptr;
    l->stop.next = nullptr;
    l->stop.previous = &l->start;
    l->stop.data = nullptr;
    l->current = nullptr;
    l->n = 0;
    l->level = -1;
}

namespace {

// The end elements spare this any special case for an empty list or the last place. The successor
// may be the stop element but not the start element, which has no previous one.
list_element* LinkBefore(list* l, list_element* successor, void* data) {
    auto* element = new (std::nothrow) list_element;
    if (element == nullptr) {
        return nullptr;
    }
    element->data = data;
    element->next = successor;
    element->previous = successor->previous;
    successor->previous->next = element;
    successor->previous = element;
    ++l->n;
    return element;
}

}  // namespace

int list_append(list* l, void* data) {
    if (l == nullptr || data == nullptr) {
        return 1;
    }
    return LinkBefore(l, &l->stop, data) != nullptr ? 0 : 1;
}

int list_ins(list* l, void* successor, void* data) {
    if (l == nullptr || data == nullptr) {
        return 1;
    }
    if (successor == nullptr || l->n == 0) {
        return list_append(l, data);
    }
    list_element* element = list_find_element(l, successor);
    if (element == nullptr) {
        return 1;
    }
    return LinkBefore(l, element, data) != nullptr ? 0 : 1;
}

int list_ins_element(list* l, list_element* successor, void* data) {
    if (l == nullptr || successor == nullptr || data == nullptr) {
        return 1;
    }
    return LinkBefore(l, successor, data) != nullptr ? 0 : 1;
}

// If the same pointer was added twice, the element near an open cursor wins over the first one in
// the list.
list_element* list_find_element(list* l, void* data) {
    if (l == nullptr || data == nullptr) {
        return nullptr;
    }
    // A walk deletes or asks about the element under or just behind its cursor: looked at
    // first, so that deleting while walking stays linear in the list's length.
    for (int32_t i = 0; l->current != nullptr && i <= l->level; ++i) {
        list_element* c = l->current[i];
        for (list_element* e :
             {c, c != nullptr ? c->previous : nullptr, c != nullptr ? c->next : nullptr}) {
            if (e != nullptr && e != &l->start && e != &l->stop && e->data == data) {
                return e;
            }
        }
    }
    for (list_element* e = l->start.next; e != nullptr && e != &l->stop; e = e->next) {
        if (e->data == data) {
            return e;
        }
    }
    return nullptr;
}

void* list_next(list* l, void* data) {
    list_element* e = list_find_element(l, data);
    if (e == nullptr || e->next == nullptr || e->next == &l->stop) {
        return nullptr;
    }
    return e->next->data;
}

void* list_prev(list* l, void* data) {
    list_element* e = list_find_element(l, data);
    if (e == nullptr || e->previous == nullptr || e->previous == &l->start) {
        return nullptr;
    }
    return e->previous->data;
}

int list_delete(list* l, void* data) {
    list_element* e = list_find_element(l, data);
    if (e == nullptr) {
        return 1;
    }
    list_delete_element(l, e);
    return 0;
}

void list_delete_element(list* l, list_element* e) {
    // A walk that deletes the element under its cursor goes on with the element after it.
    for (int32_t i = 0; i <= l->level; ++i) {
        // Stepping back lets the walk's next() land on the follower: deleting B in A, B, C puts
        // the cursor on A, and next() gives C. If the first element goes, the cursor rests on the
        // start element and the walk is not valid until next() is called.
        if (l->current[i] == e) {
            l->current[i] = e->previous;
        }
    }
    e->previous->next = e->next;
    e->next->previous = e->previous;
    delete e;
    --l->n;
}

// The index is a snapshot. While it is in use, elements must be deleted only through it, or it
// would hold freed pointers, and list_sort must not run, as that moves data between elements.
ListElementIndex::ListElementIndex(list* l) : list_(l) {
    for (list_element* e = l->start.next; e != nullptr && e != &l->stop; e = e->next) {
        elements_.emplace(e->data, e);
    }
}

bool ListElementIndex::Delete(const void* data) {
    const auto found = elements_.find(data);
    if (found == elements_.end()) {
        return false;
    }
    list_delete_element(list_, found->second);
    elements_.erase(found);
    return true;
}

// Frees the cursor stack too, so no walk may be open.
void list_clear(list* l) {
    if (l == nullptr) {
        return;
    }
    list_element* e = l->start.next;
    while (e != nullptr && e != &l->stop) {
        list_element* next = e->next;
        delete e;
        e = next;
    }
    std::free(l->current);
    list_init(l);
}

int list_enter(list* l) {
    if (l == nullptr) {
        return 1;
    }
    // Level -1 asks for one slot, and realloc on a null pointer then allocates afresh. On failure
    // the old stack and level stay as they were, so the caller must not leave.
    auto* grown = static_cast<list_element**>(
        std::realloc(l->current, sizeof(list_element*) * static_cast<size_t>(l->level + 2)));
    if (grown == nullptr) {
        std::fprintf(stderr, " realloc failed! abort\n");
        return 1;
    }
    l->current = grown;
    ++l->level;
    l->current[l->level] = l->start.next;
    return 0;
}

void list_leave(list* l) {
    if (l == nullptr || l->level < 0) {
        return;
    }
    --l->level;
    if (l->level < 0) {
        std::free(l->current);
        l->current = nullptr;
        return;
    }
    auto* shrunk = static_cast<list_element**>(
        std::realloc(l->current, sizeof(list_element*) * static_cast<size_t>(l->level + 1)));
    // If shrinking fails, the larger old block is still valid and stays in use.
    if (shrunk != nullptr) {
        l->current = shrunk;
    }
}

// The data must be boxes; they are ordered by line, then by x0. Line and x0 of (2, 5), (1, 40),
// (1, 7) become (1, 7), (1, 40), (2, 5). An open cursor keeps its place but sees other data.
int list_sort(list* l) {
    if (l == nullptr) {
        return 1;
    }
    // The elements keep their places; their data is reordered by one stable sort, which orders
    // as the repeated neighbour swaps would.
    std::vector<list_element*> elements;
    elements.reserve(static_cast<size_t>(l->n));
    for (list_element* e = l->start.next; e != nullptr && e != &l->stop; e = e->next) {
        elements.push_back(e);
    }
    std::vector<box*> boxes;
    boxes.reserve(elements.size());
    for (list_element* e : elements) {
        boxes.push_back(static_cast<box*>(e->data));
    }
    progress_counter* counter =
        progress_counter_new(static_cast<int32_t>(boxes.size()), "list_sort");
    std::stable_sort(boxes.begin(), boxes.end(), [](const box* a, const box* b) {
        if (a->line != b->line) {
            return a->line < b->line;
        }
        return a->x0 < b->x0;
    });
    progress_report(counter, static_cast<int32_t>(boxes.size()));
    progress_counter_free(counter);
    for (size_t i = 0; i < elements.size(); ++i) {
        elements[i]->data = boxes[i];
    }
    return 0;
}

ListWalk::ListWalk(list* l) : list_(l) {
    if (list_enter(l) == 0) {
        entered_ = true;
        level_ = l->level;
    }
}

ListWalk::~ListWalk() {
    if (entered_) {
        list_leave(list_);
    }
}

bool ListWalk::valid() const {
    if (!entered_) {
        return false;
    }
    // Read through the list each time, since a nested enter may move the stack to another address.
    const list_element* e = list_->current[level_];
    return e != nullptr && e != &list_->stop && e != &list_->start;
}

void* ListWalk::data() const {
    return valid() ? list_->current[level_]->data : nullptr;
}

void ListWalk::next() {
    if (!entered_) {
        return;
    }
    list_element*& e = list_->current[level_];
    // The cursor stays on the stop element, so further calls at the end do nothing.
    if (e != nullptr && e != &list_->stop) {
        e = e->next;
    }
}

}  // namespace Ocr

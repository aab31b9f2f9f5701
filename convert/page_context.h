#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "convert/working_sequence.h"
#include "engine/analysis/tables/phrases_store_wrapper.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/text/blocks/text_block.h"

namespace Core {
class Page;
}

namespace Converter {

// A table of the page with its place in the drawing order: the wrapper id of the path it was
// found from, 0 when none; a larger id was drawn later.
struct TableEntry {
    std::shared_ptr<Core::Table> table;
    int32_t zOrder = 0;
};

// What the converters work on for one page: the working copy of its elements, and what table
// recognition gives back, the tables with their cells' text and the free text beside them.
struct PageContext {
    int32_t pageIndex = 0;
    // Not owned; may be null for content that belongs to no page.
    Core::Page* page = nullptr;
    WorkingSequence elements;
    // The page's text outside table cells, in the order the stages found it.
    std::vector<Core::TextBlock> freeText;
    // Top-level tables, each followed by the tables nested in its cells, depth first.
    std::vector<TableEntry> tables;
};

// One cell of a table while the page's text is assigned to cells.
struct CellRecord {
    // The row, column or table that holds the cell; neither owned.
    Core::Item* parent = nullptr;
    Core::Cell* cell = nullptr;
    int32_t zOrder = 0;
    // The smallest wrapper id among the text given to the cell so far, -1 before any.
    int32_t firstTextId = -1;
    // Text stores given to the cell and not yet built into blocks.
    std::vector<std::shared_ptr<Core::PhrasesStoreWrapper>> texts;
    // The cell's blocks, by the first text id that was current when they were built.
    std::map<int32_t, std::vector<Core::TextBlock>> blocks;
    // The largest wrapper id among the text given to the cell, -1 before any: a block built
    // of several texts is drawn up to the last of them.
    int32_t lastTextId = -1;
};

// What a converter's page step works on.
using PageData = PageContext;

// Records stay where they are while the list grows.
using CellRecordList = std::list<CellRecord>;

// Hears the percentage done.
using PageTablesProgress = std::function<void(float)>;

}  // namespace Converter

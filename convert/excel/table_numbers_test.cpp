#include "convert/excel/table_numbers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Converter::ExcelConverter {
namespace {

using Preprocessing::TextRun;

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// A table of one column whose cells hold the texts, one line and one run each, numbers marked
// as a cell's own text reads them.
std::shared_ptr<TableObject> Column(const std::vector<std::u16string>& texts) {
    auto table = std::make_shared<TableObject>(Math::Rectangle(0, 0, 2, 2));
    for (const std::u16string& text : texts) {
        auto cell = std::make_shared<CellRecord>();
        auto object = std::make_shared<TextObject>(Math::Rectangle(0, 0, 1, 1), 0.0f);
        object->textLines.push_back(
            TextLine{{TextRun(text, u"Arial", 10, 0xFF000000u, false, false)}, 0.4f});
        if (const std::optional<CellNumber> number = ReadCellNumber(text))
            object->SetNumber(*number);
        cell->textObjects.push_back(object);
        table->cells.push_back({cell});
    }
    return table;
}

// Each cell's number value, or "text".
std::vector<std::string> Values(const TableObject& table) {
    std::vector<std::string> values;
    for (const auto& row : table.cells) {
        const TextObject& text = *row.front()->textObjects.front();
        values.push_back(text.IsNumber() ? Narrow(text.GetNumber().value) : "text");
    }
    return values;
}

TEST(TableNumbersTest, TheTablesUnambiguousCellsReadThoseThatReadEitherWay) {
    const struct {
        const char* name;
        std::vector<std::u16string> texts;
        std::vector<std::string> values;
    } cases[] = {
        // A German table: "3,75" and "1.250,75" mark the decimals with a comma.
        {"comma",
         {u"12,500", u"3,75", u"1.250,75", u"1.250", u"2.500"},
         {"12.500", "3.75", "1250.75", "1250", "2500"}},
        // An English one: "1,250.75" marks them with a point.
        {"point", {u"12,500", u"1,250.75", u"1.250"}, {"12500", "1250.75", "1.250"}},
        // Groups of commas leave the point to the decimals.
        {"groups", {u"1,250,000", u"2,500"}, {"1250000", "2500"}},
        // Nothing tells: the cells that read either way keep their text.
        {"unknown", {u"1,250", u"2.500", u"42", u"12 000"}, {"text", "text", "42", "12000"}},
        // Both marks shown as often: nothing is decided either; more often one, it decides.
        {"both", {u"3,75", u"149.50", u"1,250"}, {"3.75", "149.50", "text"}},
        {"mostly points",
         {u"149.50", u"0.25", u"3,5", u"1,250"},
         {"149.50", "0.25", "3.5", "1250"}},
        {"text beside", {u"Total", u"12,500", u"3,5"}, {"text", "12.500", "3.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = Column(c.texts);
        ReadTableNumbers(*table);
        EXPECT_EQ(Values(*table), c.values);
    }
}

}  // namespace
}  // namespace Converter::ExcelConverter

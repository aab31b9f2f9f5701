#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "common/records/xml_archive.h"

// The records as the XML documents that cross processes.
namespace Common::Serialization {

// The document of a record with the top element "object". False when writing failed.
template <typename Record>
bool ToXmlString(const Record& record, std::u16string& out) {
    try {
        XmlWriter writer;
        Record copy = record;
        writer.Top(u"object", copy);
        out = writer.Text();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads a document (any top element name) into `record`. On failure the record keeps all of
// its earlier values: the document is read into a copy, which replaces the record only whole.
template <typename Record>
bool FromXmlString(std::u16string_view text, Record& record) {
    try {
        Record read = record;
        XmlReader reader(text);
        if (!reader.Top(read))
            return false;
        record = std::move(read);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The document of a record with the top element "val", as the string that travels.
template <typename Record>
std::u16string ToXmlBstr(const Record& record) {
    XmlWriter writer;
    Record copy = record;
    writer.Top(u"val", copy);
    return writer.Text();
}

}  // namespace Common::Serialization

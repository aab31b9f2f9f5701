#pragma once

#include <boost/serialization/split_free.hpp>
#include <boost/serialization/vector.hpp>
#include <cstdint>
#include <vector>

#include "common/records/conversion_context.h"

// The client settings record in the serialization library's archives, fields in their order;
// the name goes as its UTF-16 units (the library has no archive type of its own for them).
namespace boost::serialization {

template <class Archive>
void save(Archive& archive, const Common::Conversion::ClientSettings& record, unsigned) {
    const std::vector<uint16_t> name(record.ApplicationName.begin(), record.ApplicationName.end());
    const int32_t session = static_cast<int32_t>(record.SessionID);
    archive << record.OpenAfterConverting << record.ChooseFileName << session << name;
}

template <class Archive>
void load(Archive& archive, Common::Conversion::ClientSettings& record, unsigned) {
    std::vector<uint16_t> name;
    int32_t session = 0;
    archive >> record.OpenAfterConverting >> record.ChooseFileName >> session >> name;
    record.SessionID = static_cast<uint32_t>(session);
    record.ApplicationName.assign(name.begin(), name.end());
}

}  // namespace boost::serialization

BOOST_SERIALIZATION_SPLIT_FREE(Common::Conversion::ClientSettings)

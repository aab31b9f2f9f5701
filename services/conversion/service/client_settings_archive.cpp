#include "services/conversion/service/client_settings_archive.h"

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/vector.hpp>
#include <sstream>

#include "common/records/serialization.h"
#include "services/conversion/service/client_settings_serialization.h"

using Common::Conversion::ClientSettings;

namespace ClientSettingsArchive {

bool FromXml(std::u16string_view text, ClientSettings& record) {
    return Common::Serialization::FromXmlString(text, record);
}

bool ToXml(const ClientSettings& record, std::u16string& text) {
    return Common::Serialization::ToXmlString(record, text);
}

bool FromBinary(const std::vector<uint8_t>& bytes, ClientSettings& record) {
    try {
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        boost::archive::binary_iarchive archive(in);
        ClientSettings read;
        archive >> read;
        record = std::move(read);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ToBinary(const ClientSettings& record, std::vector<uint8_t>& bytes) {
    try {
        std::ostringstream out;
        {
            boost::archive::binary_oarchive archive(out);
            archive << record;
        }
        const std::string text = out.str();
        bytes.assign(text.begin(), text.end());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace ClientSettingsArchive

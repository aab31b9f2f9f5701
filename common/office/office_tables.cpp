#include "common/office/office_tables.h"

#include <array>
#include <stdexcept>

namespace OfficeTables {

namespace {

void CheckApplication(int application) {
    if (application < 0 || application >= kApplicationCount)
        throw std::out_of_range("office application index");
}

void CheckGeneration(int generation) {
    if (generation < 0 || generation >= kGenerationCount)
        throw std::out_of_range("office generation index");
}

}  // namespace

const std::u16string& ApplicationCode(int application, int generation) {
    CheckApplication(application);
    CheckGeneration(generation);
    static const std::array<std::array<std::u16string, kGenerationCount>, kApplicationCount> codes =
        {{
            {u"1A", u"001A", u"001A"},
            {u"1B", u"001B", u"001B"},
            {u"16", u"0016", u"0016"},
            {u"18", u"0018", u"0018"},
            {u"19", u"0019", u"0019"},
        }};
    return codes[application][generation];
}

const std::u16string& ApplicationFeature(int application) {
    CheckApplication(application);
    static const std::array<std::u16string, kApplicationCount> features = {
        u"OUTLOOKFiles", u"WORDFiles", u"EXCELFiles", u"PPTFiles", u"PubPrimary"};
    return features[application];
}

const std::vector<std::u16string>& SuiteCodes(int generation) {
    CheckGeneration(generation);
    static const std::array<std::vector<std::u16string>, kGenerationCount> suites = {{
        {u"11", u"12", u"13", u"CA", u"E3"},
        {u"0011", u"0012", u"0013", u"0014", u"0020", u"002E", u"002F", u"0030", u"0031", u"0033",
         u"0035"},
        {u"0011", u"0012", u"0013", u"0014", u"002F"},
    }};
    return suites[generation];
}

}  // namespace OfficeTables

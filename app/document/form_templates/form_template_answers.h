/*
 * Carries the answers as plain values: an empty company, contact, conference or logo entry is left
 * out of the form, and a button flag other than zero asks for that button.
 */
#pragma once

#include <cstdint>
#include <string>

// What the new-form assistant asked, as the generator reads it.
struct FormTemplateAnswers {
    std::u16string companyName;
    std::u16string logoPath;
    std::u16string address;
    std::u16string city;
    std::u16string state;
    std::u16string zip;
    std::u16string country;
    std::u16string phone;
    std::u16string fax;
    std::u16string website;
    std::u16string conferenceName;
    std::u16string conferenceDate;
    std::u16string conferenceLocation;
    int32_t emailButton = 0;
    std::u16string returnEmail;
    int32_t printButton = 0;
};

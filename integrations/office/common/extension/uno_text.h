#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

namespace OfficeExtension {

using rtl::OUString;

// A sequence of the given elements (the office headers give external code no list form).
template <typename T>
css::uno::Sequence<T> SequenceOf(std::initializer_list<T> elements) {
    return css::uno::Sequence<T>(elements.begin(), static_cast<sal_Int32>(elements.size()));
}

inline css::beans::PropertyValue Property(const OUString& name, const css::uno::Any& value) {
    return css::beans::PropertyValue(name, 0, value, css::beans::PropertyState_DIRECT_VALUE);
}

inline OUString ToOUString(std::u16string_view text) {
    return OUString(reinterpret_cast<const sal_Unicode*>(text.data()),
                    static_cast<sal_Int32>(text.size()));
}

inline std::u16string ToU16(const OUString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.getStr()),
                          static_cast<std::size_t>(text.getLength()));
}

// The text an office error is logged with; a failed host call without one still says so.
inline std::u16string ErrorText(const css::uno::Exception& error) {
    if (error.Message.isEmpty())
        return u"The office reported an error without a text.";
    return ToU16(error.Message);
}

}  // namespace OfficeExtension

#pragma once
// Letter case of ASCII letters only: names, keys and extensions ignore the
// case of A to Z and nothing else, so UTF-8 bytes and UTF-16 code units
// outside ASCII are never changed.

#include <algorithm>
#include <string>
#include <string_view>

namespace layout {

// For char (a byte of UTF-8 text) and char16_t (a UTF-16 code unit).
template <class Unit>
constexpr Unit AsciiLower(Unit c) noexcept
{
    return c >= Unit('A') && c <= Unit('Z') ? static_cast<Unit>(c - Unit('A') + Unit('a')) : c;
}

template <class Unit>
constexpr Unit AsciiUpper(Unit c) noexcept
{
    return c >= Unit('a') && c <= Unit('z') ? static_cast<Unit>(c - Unit('a') + Unit('A')) : c;
}

namespace detail {

template <class Unit>
constexpr bool AsciiEqualIgnoringCase(std::basic_string_view<Unit> a,
                                      std::basic_string_view<Unit> b) noexcept
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
                      [](Unit x, Unit y) { return AsciiLower(x) == AsciiLower(y); });
}

} // namespace detail

constexpr bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b) noexcept
{
    return detail::AsciiEqualIgnoringCase(a, b);
}

constexpr bool AsciiEqualIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept
{
    return detail::AsciiEqualIgnoringCase(a, b);
}

inline std::string AsciiLowered(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), AsciiLower<char>);
    return lowered;
}

} // namespace layout

#pragma once
// The text rules of the layout file that the fuzz checks share, written out
// plainly here and taken neither from the reader nor from the line editor
// they check: blanks are spaces and tabs, and names ignore the case of the
// ASCII letters only.

#include <cstddef>
#include <string_view>

namespace fuzz {

template <class Unit>
constexpr bool IsBlank(Unit c) noexcept
{
    return c == Unit(' ') || c == Unit('\t');
}

// `text` without the blanks at its start and end.
template <class Unit>
constexpr std::basic_string_view<Unit> TrimBlanks(std::basic_string_view<Unit> text) noexcept
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

template <class Unit>
constexpr bool SameName(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b) noexcept
{
    auto lower = [](Unit c) { return c >= Unit('A') && c <= Unit('Z') ? Unit(c - Unit('A') + Unit('a')) : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace fuzz

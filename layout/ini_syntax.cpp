/*
 * Both storable checks share one helper and differ in the characters they forbid; both comparisons
 * go through the ASCII helper, so letters outside ASCII must match exactly.
 */
#include "layout/ini_syntax.h"

#include "layout/ascii.h"

namespace layout::ini {

namespace {

constexpr std::string_view kBlanks = " \t";

// `name` must not be empty, since front() and back() need a character; IsStorableName tests that
// first.
bool HasBlankAtEitherEnd(std::string_view name) noexcept
{
    return kBlanks.find(name.front()) != std::string_view::npos
        || kBlanks.find(name.back()) != std::string_view::npos;
}

bool IsStorableName(std::string_view name, std::string_view forbidden) noexcept
{
    return !name.empty() && !HasBlankAtEitherEnd(name)
        && name.find_first_of(forbidden) == std::string_view::npos;
}

} // namespace

bool NamesEqual(std::string_view a, std::string_view b) noexcept
{
    return AsciiEqualIgnoringCase(a, b);
}

bool NamesEqual(std::u16string_view a, std::u16string_view b) noexcept
{
    return AsciiEqualIgnoringCase(a, b);
}

bool IsStorableSectionName(std::string_view name) noexcept
{
    return IsStorableName(name, "\r\n]");
}

bool IsStorableKey(std::string_view key) noexcept
{
    // The helper has refused an empty key before front() runs. "a;b" passes, ";a" does not.
    return IsStorableName(key, "\r\n=") && key.front() != ';' && key.front() != '[';
}

} // namespace layout::ini

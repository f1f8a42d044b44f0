#include "layout/ini_syntax.h"

#include "layout/ascii.h"

namespace layout::ini {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) noexcept
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string_view Unquote(std::string_view value) noexcept
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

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

Line ParseLine(std::string_view text) noexcept
{
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty())
        return {LineKind::Blank, {}, {}};
    if (trimmed.front() == ';')
        return {LineKind::Comment, {}, {}};
    if (trimmed.front() == '[') {
        const auto close = trimmed.find(']', 1);
        if (close != std::string_view::npos)
            return {LineKind::Section, Trim(trimmed.substr(1, close - 1)), {}};
    }
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return {LineKind::Text, {}, {}};
    return {LineKind::Entry, Trim(trimmed.substr(0, equals)),
            Unquote(Trim(trimmed.substr(equals + 1)))};
}

bool NamesEqual(std::string_view a, std::string_view b) noexcept
{
    return AsciiEqualIgnoringCase(a, b);
}

bool IsStorableSectionName(std::string_view name) noexcept
{
    return IsStorableName(name, "\r\n]");
}

bool IsStorableKey(std::string_view key) noexcept
{
    return IsStorableName(key, "\r\n=") && key.front() != ';' && key.front() != '[';
}

} // namespace layout::ini

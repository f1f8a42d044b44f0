#include "layout/ini_syntax.h"

#include "layout/ascii.h"

namespace layout::ini {

namespace {

constexpr std::string_view kBlanks = " \t";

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

template <class Unit>
BasicLine<Unit> ParseWholeLine(std::basic_string_view<Unit> text)
{
    // Nothing kept: the views below point into `text` itself.
    LineScanner<Unit> scanner(0, 0);
    scanner.Take(text);
    scanner.EndLine();
    BasicLine<Unit> line{scanner.Kind(), {}, {}};
    if (line.kind == LineKind::Section || line.kind == LineKind::Entry) {
        const TrimmedText<Unit> &name = scanner.Name();
        line.name = text.substr(static_cast<std::size_t>(name.Begin()),
                                static_cast<std::size_t>(name.Length()));
    }
    if (line.kind == LineKind::Entry) {
        const ValueText<Unit> value = scanner.Value();
        line.value = text.substr(static_cast<std::size_t>(value.begin),
                                 static_cast<std::size_t>(value.length));
    }
    return line;
}

} // namespace

BasicLine<char> ParseLine(std::string_view text)
{
    return ParseWholeLine(text);
}

BasicLine<char16_t> ParseLine(std::u16string_view text)
{
    return ParseWholeLine(text);
}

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
    return IsStorableName(key, "\r\n=") && key.front() != ';' && key.front() != '[';
}

} // namespace layout::ini

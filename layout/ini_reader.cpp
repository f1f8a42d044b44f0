#include "layout/ini_reader.h"

#include "layout/file_encoding.h"
#include "layout/ini_line_scanner.h"
#include "layout/ini_syntax.h"
#include "layout/utf16.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace layout::ini {

namespace {

// The bytes of the source after its mark: first what was read to find the
// mark, then chunks.
class Chunks {
public:
    Chunks(ByteSource &source, std::string_view afterMark, std::size_t chunkSize)
        : source_(source), buffer_(std::max<std::size_t>(chunkSize, 1), '\0'), pending_(afterMark)
    {
    }

    // Empty at the end.
    std::string_view Next()
    {
        if (!pending_.empty())
            return std::exchange(pending_, {});
        return {buffer_.data(), source_.Read(buffer_.data(), buffer_.size())};
    }

private:
    ByteSource &source_;
    std::string buffer_;
    std::string_view pending_;
};

// The code units of a UTF-16LE file; a unit may be split between chunks, and
// an odd last byte makes none.
class Utf16LeUnits {
public:
    explicit Utf16LeUnits(Chunks &chunks) : chunks_(chunks) {}

    std::u16string_view Next()
    {
        for (;;) {
            const std::string_view bytes = chunks_.Next();
            if (bytes.empty())
                return {};
            const std::size_t carried = carried_ >= 0 ? 1 : 0;
            units_.resize((carried + bytes.size()) / 2);
            std::size_t at = 0;
            char16_t *unit = units_.data();
            if (carried) {
                *unit++ = Utf16LeUnit(static_cast<char>(carried_), bytes[0]);
                carried_ = -1;
                at = 1;
            }
            at += DecodeUtf16Le(bytes.substr(at), unit);
            if (at < bytes.size())
                carried_ = static_cast<unsigned char>(bytes[at]);
            if (!units_.empty())
                return units_;
        }
    }

private:
    Chunks &chunks_;
    std::u16string units_;
    int carried_ = -1; // the first byte of a unit whose second is still to come
};

// Where the lines of a chunk of bytes end: memchr for CR and for LF, each
// looked for again only once passed, so that a chunk is searched once however
// many lines it holds.
class ByteLineBreaks {
public:
    explicit ByteLineBreaks(std::string_view chunk) noexcept
        : chunk_(chunk), cr_(chunk.find('\r')), lf_(chunk.find('\n'))
    {
    }

    // The first CR or LF at or after `at`, npos when there is none.
    std::size_t From(std::size_t at) noexcept
    {
        if (cr_ != npos && cr_ < at)
            cr_ = chunk_.find('\r', at);
        if (lf_ != npos && lf_ < at)
            lf_ = chunk_.find('\n', at);
        return std::min(cr_, lf_);
    }

private:
    static constexpr std::size_t npos = std::string_view::npos;
    std::string_view chunk_;
    std::size_t cr_;
    std::size_t lf_;
};

// The same for UTF-16 units, which have no memchr: one pass for both.
class Utf16LineBreaks {
public:
    explicit Utf16LineBreaks(std::u16string_view chunk) noexcept : chunk_(chunk) {}

    std::size_t From(std::size_t at) const noexcept
    {
        for (; at < chunk_.size(); ++at)
            if (chunk_[at] == u'\r' || chunk_[at] == u'\n')
                return at;
        return std::u16string_view::npos;
    }

private:
    std::u16string_view chunk_;
};

template <class Unit>
using LineBreaks = std::conditional_t<std::is_same_v<Unit, char>, ByteLineBreaks, Utf16LineBreaks>;

// The names sought, in the file's code units.
template <class Unit>
struct Sought {
    std::basic_string<Unit> section;
    std::basic_string<Unit> key;
};

template <class Unit>
bool Matches(const TrimmedText<Unit> &name, std::basic_string_view<Unit> sought)
{
    return name.Whole() && NamesEqual(name.Head(), sought);
}

std::string ToProgramText(std::string_view value)
{
    return std::string(value);
}

std::string ToProgramText(std::u16string_view value)
{
    return Utf16ToUtf8(value);
}

template <class Unit, class Units>
std::optional<std::string> Search(Units &units, const Sought<Unit> &sought, std::size_t valueLength)
{
    using View = std::basic_string_view<Unit>;
    constexpr auto npos = View::npos;
    // A longer name in the file cannot be the one sought; one more unit of
    // the value than is seen leaves room for an opening quote.
    LineScanner<Unit> line(std::max(sought.section.size(), sought.key.size()), valueLength + 1);
    bool inSection = false;
    line.SetEntriesWanted(false);
    std::optional<std::string> found;
    // Whether the line just ended settles the search.
    auto settledBy = [&]() -> bool {
        line.EndLine();
        if (line.Kind() == LineKind::Section) {
            if (inSection)
                return true;
            inSection = Matches<Unit>(line.Name(), sought.section);
            line.SetEntriesWanted(inSection);
        } else if (inSection && line.Kind() == LineKind::Entry
                   && Matches<Unit>(line.Name(), sought.key)) {
            found = ToProgramText(line.Value().head.substr(0, valueLength));
            return true;
        }
        return false;
    };

    for (View chunk = units.Next(); !chunk.empty(); chunk = units.Next()) {
        LineBreaks<Unit> lineBreaks(chunk);
        for (std::size_t at = 0; at < chunk.size();) {
            const std::size_t lineBreak = lineBreaks.From(at);
            if (lineBreak == npos) {
                line.Take(chunk.substr(at));
                break;
            }
            line.Take(chunk.substr(at, lineBreak - at));
            if (settledBy())
                return found;
            at = lineBreak + 1;
        }
    }
    // The last line, which no line break ended.
    settledBy();
    return found;
}

// Reads up to `size` bytes, fewer only at the end.
std::size_t ReadUpTo(ByteSource &source, char *into, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const std::size_t more = source.Read(into + got, size - got);
        if (more == 0)
            break;
        got += more;
    }
    return got;
}

} // namespace

std::optional<std::string> FindValue(ByteSource &source, std::string_view section,
                                     std::string_view key, std::size_t chunkSize,
                                     std::size_t valueLength)
{
    std::array<char, kLongestMark> head{};
    const std::string_view start(head.data(), ReadUpTo(source, head.data(), head.size()));
    const FileMark mark = MarkAtStart(start);
    Chunks chunks(source, start.substr(mark.length), chunkSize);

    if (mark.encoding == Encoding::Utf16Le) {
        auto sectionUnits = Utf8ToUtf16(section);
        auto keyUnits = Utf8ToUtf16(key);
        // A name that is not UTF-8 has no spelling in the file.
        if (!sectionUnits || !keyUnits)
            return std::nullopt;
        Utf16LeUnits units(chunks);
        return Search(units, Sought<char16_t>{std::move(*sectionUnits), std::move(*keyUnits)},
                      valueLength);
    }
    // The code units of a byte file are its bytes.
    return Search(chunks, Sought<char>{std::string(section), std::string(key)}, valueLength);
}

} // namespace layout::ini

#pragma once
// The rules of ini_syntax.h, applied to a line as its code units arrive, in
// runs of any length. Of a line it keeps only its kind, where its name and its
// value lie, and the first few units of each, so that a line costs the same
// small amount of memory whatever its length: reading a file never needs more
// than a fixed buffer. The same scanner reads whole lines in memory
// (LineParser in ini_syntax.h), so reading from a file and editing a file's
// text in memory follow one set of rules.
//
// Unit is char (a file of bytes) or char16_t (a UTF-16 file); every character
// that the rules look at is ASCII.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace layout::ini {

enum class LineKind { Blank, Comment, Section, Entry, Text };

template <class Unit>
constexpr bool IsBlank(Unit c) noexcept
{
    return c == Unit(' ') || c == Unit('\t');
}

// A stretch of a line without the blanks at either end, taken in runs. It
// remembers where it starts and how long it is, its first and last units, and
// copies of its first `keep` units.
template <class Unit>
class TrimmedText {
public:
    using View = std::basic_string_view<Unit>;

    explicit TrimmedText(std::size_t keep) : keep_(keep) {}

    void Clear() noexcept
    {
        started_ = false;
        begin_ = length_ = taken_ = 0;
        head_.clear();
    }

    // `run` continues the stretch; `at` is where the run starts in the line.
    void Take(View run, std::uint64_t at)
    {
        const Unit *first = run.data();
        const Unit *const end = first + run.size();
        if (!started_) {
            while (first != end && IsBlank(*first))
                ++first;
            if (first == end)
                return;
            started_ = true;
            begin_ = at + static_cast<std::uint64_t>(first - run.data());
            first_ = *first;
        }
        const auto size = static_cast<std::size_t>(end - first);
        if (taken_ < keep_)
            head_.append(first, static_cast<std::size_t>(std::min<std::uint64_t>(size, keep_ - taken_)));
        // From the end: a long run without trailing blanks costs one step.
        const Unit *last = end;
        while (last != first && IsBlank(last[-1]))
            --last;
        if (last != first) {
            length_ = taken_ + static_cast<std::uint64_t>(last - first);
            last_ = last[-1];
        }
        taken_ += size;
    }

    // Where the text starts in its line (0 when it is empty) and how many
    // units it has.
    std::uint64_t Begin() const noexcept { return begin_; }
    std::uint64_t Length() const noexcept { return length_; }
    // Its first min(Length(), keep) units.
    View Head() const noexcept
    {
        const std::uint64_t kept = std::min<std::uint64_t>(length_, head_.size());
        return View(head_.data(), static_cast<std::size_t>(kept));
    }
    // Whether Head() is all of it.
    bool Whole() const noexcept { return head_.size() >= length_; }
    Unit First() const noexcept { return length_ > 0 ? first_ : Unit(); }
    Unit Last() const noexcept { return length_ > 0 ? last_ : Unit(); }

private:
    std::size_t keep_;
    std::basic_string<Unit> head_;
    std::uint64_t begin_ = 0;
    std::uint64_t length_ = 0; // up to and including the last non-blank unit
    std::uint64_t taken_ = 0;  // units taken since the first non-blank one
    Unit first_{};
    Unit last_{};
    bool started_ = false;
};

// The value of an entry: trimmed, with one matching pair of quotes removed.
template <class Unit>
struct ValueText {
    std::uint64_t begin = 0;  // in the line
    std::uint64_t length = 0;
    std::basic_string_view<Unit> head; // its first units, as many as were kept
};

template <class Unit>
class LineScanner {
public:
    using View = std::basic_string_view<Unit>;

    // Names keep their first `keepOfNames` units, values their first
    // `keepOfValues`; LineParser keeps none and takes views of the line.
    LineScanner(std::size_t keepOfNames, std::size_t keepOfValues)
        : header_(keepOfNames), key_(keepOfNames), value_(keepOfValues)
    {
    }

    // Whether the entries of the lines to come matter. Where they do not (a
    // reader outside the section it seeks), a line that does not start with
    // "[" is told from that first character and not looked at further: it
    // ends as Text, whatever it is.
    void SetEntriesWanted(bool wanted) noexcept { entriesWanted_ = wanted; }

    // More of the current line; `run` holds no line break. The first run
    // after EndLine() starts the next line.
    void Take(View run)
    {
        if (ended_)
            Restart();
        std::size_t at = 0;
        while (at < run.size())
            at += TakeFrom(run.substr(at), taken_ + at);
        taken_ += run.size();
    }

    // The line is complete: Kind(), Name() and Value() tell what it was until
    // the next Take().
    void EndLine() noexcept
    {
        if (ended_)
            Restart(); // an empty line
        switch (state_) {
        case State::Start: kind_ = LineKind::Blank; break;
        case State::Comment: kind_ = LineKind::Comment; break;
        case State::Unwanted: kind_ = LineKind::Text; break;
        case State::Section: kind_ = LineKind::Section; break;
        case State::Key:
        case State::Header: kind_ = LineKind::Text; break;
        case State::Value:
        case State::HeaderValue: kind_ = LineKind::Entry; break;
        }
        ended_ = true;
    }

    LineKind Kind() const noexcept { return kind_; }
    // The section name of a header, the key of an entry.
    const TrimmedText<Unit> &Name() const noexcept
    {
        return kind_ == LineKind::Section ? header_ : key_;
    }
    ValueText<Unit> Value() const noexcept
    {
        const std::uint64_t length = value_.Length();
        const Unit quote = value_.First();
        const View head = value_.Head();
        if (length >= 2 && (quote == Unit('"') || quote == Unit('\'')) && value_.Last() == quote)
            return {value_.Begin() + 1, length - 2,
                    head.empty() ? head : head.substr(1, static_cast<std::size_t>(length - 2))};
        return {value_.Begin(), length, head};
    }

private:
    // Start: blanks so far. Comment, Section, Unwanted: the rest of the line
    // does not matter. Key: before the first "=". Value: after it. Header: after a
    // leading "[", before any "]" or "=". HeaderValue: after "[" and "=",
    // before any "]"; without a "]" such a line is an entry after all.
    enum class State { Start, Comment, Section, Unwanted, Key, Value, Header, HeaderValue };

    void Restart() noexcept
    {
        header_.Clear();
        key_.Clear();
        value_.Clear();
        state_ = State::Start;
        kind_ = LineKind::Blank;
        taken_ = 0;
        ended_ = false;
    }

    // Takes the start of `rest`, which starts at `at` in the line, up to the
    // next change of state; says how many units it took.
    std::size_t TakeFrom(View rest, std::uint64_t at)
    {
        switch (state_) {
        case State::Start: {
            const auto first = static_cast<std::size_t>(
                std::find_if_not(rest.begin(), rest.end(), IsBlank<Unit>) - rest.begin());
            if (first == rest.size())
                return rest.size();
            if (rest[first] == Unit(';')) {
                state_ = State::Comment;
                return rest.size();
            }
            if (rest[first] == Unit('[')) {
                // The "[" is part of the key if the line turns out an entry.
                key_.Take(rest.substr(first, 1), at + first);
                state_ = State::Header;
                return first + 1;
            }
            state_ = entriesWanted_ ? State::Key : State::Unwanted;
            return first;
        }
        case State::Comment:
        case State::Section:
        case State::Unwanted:
            return rest.size();
        case State::Key: {
            const auto equals = rest.find(Unit('='));
            key_.Take(rest.substr(0, equals), at);
            if (equals == View::npos)
                return rest.size();
            state_ = State::Value;
            return equals + 1;
        }
        case State::Value:
            value_.Take(rest, at);
            return rest.size();
        case State::Header: {
            const auto close = rest.find(Unit(']'));
            const auto equals = rest.substr(0, close).find(Unit('='));
            if (equals != View::npos) {
                header_.Take(rest.substr(0, equals + 1), at);
                key_.Take(rest.substr(0, equals), at);
                state_ = State::HeaderValue;
                return equals + 1;
            }
            header_.Take(rest.substr(0, close), at);
            if (close == View::npos) {
                key_.Take(rest, at);
                return rest.size();
            }
            state_ = State::Section;
            return rest.size();
        }
        case State::HeaderValue: {
            const auto close = rest.find(Unit(']'));
            header_.Take(rest.substr(0, close), at);
            value_.Take(rest.substr(0, close), at);
            if (close != View::npos)
                state_ = State::Section;
            return rest.size();
        }
        }
        return rest.size();
    }

    TrimmedText<Unit> header_;
    TrimmedText<Unit> key_;
    TrimmedText<Unit> value_;
    State state_ = State::Start;
    LineKind kind_ = LineKind::Blank;
    std::uint64_t taken_ = 0; // units of the line before the current run
    bool ended_ = false;
    bool entriesWanted_ = true;
};

} // namespace layout::ini

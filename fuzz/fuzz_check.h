#pragma once
// How a fuzz target reports a broken invariant: a message on stderr and an
// abort, which libFuzzer records as a crash together with the input. Unlike
// assert() it stays in every build type.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// The bytes of `text` with everything outside printable ASCII as \xHH, so that
// a report shows exactly which input broke the invariant.
inline std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            out += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

// Callers test first and build the message only for a failure, which keeps
// the fuzzing loop fast.
[[noreturn]] inline void Fail(const std::string &what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
    std::abort();
}

} // namespace fuzz

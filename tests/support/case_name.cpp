/*
 * Turns any text into a name made only of ASCII letters, digits and underscores. CaseName walks
 * the text once and cuts it into parts: a run of kept characters stays whole, a listed sign
 * becomes a word, and anything else goes through the UTF-8 decoder, which moves the position
 * itself. The parts are then joined, so 1,000 becomes 1_Comma_000.
 */
#include "case_name.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Compares ranges instead of calling isalnum, whose answer depends on the locale.
bool Kept(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

const char *SpeltOut(unsigned char c)
{
    switch (c) {
    case ' ': return "Space";
    case '+': return "Plus";
    case '-': return "Minus";
    case '$': return "Dollar";
    case '.': return "Dot";
    case ',': return "Comma";
    case '/': return "Slash";
    case '\'': return "Quote";
    default: return nullptr;
    }
}

std::string Hex(const char *prefix, std::uint32_t value)
{
    char buffer[16];
    // Four digits is the least, not the most: 9 gives 0009, while 0x1F600 keeps its five. The
    // longest result, "Byte" with eight digits, still fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%s%04X", prefix, static_cast<unsigned>(value));
    return buffer;
}

// The code point of the UTF-8 sequence at `i`, which is moved past it; a
// byte that starts no valid sequence is taken alone and named as a byte.
std::string NextCharacterName(std::string_view text, std::size_t &i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > 1 && i + std::size_t(length) <= text.size()) {
        // The mask keeps the lead byte's payload, four bits for length 3. EF BC 91 gives F, then
        // 3C and 11 from the next two bytes, together FF11, so the name is UFF11.
        std::uint32_t code = lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid) {
            i += std::size_t(length);
            return Hex("U", code);
        }
    }
    // Moves on by one byte only, so the bytes after a broken sequence are looked at afresh. A tab
    // becomes U0009, a lone 0xE9 Byte00E9.
    ++i;
    return lead < 0x80 ? Hex("U", lead) : Hex("Byte", lead);
}

} // namespace

std::string CaseName(std::string_view text)
{
    if (text.empty())
        return "Empty";
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (Kept(c)) {
            std::size_t end = i;
            while (end < text.size() && Kept(static_cast<unsigned char>(text[end])))
                ++end;
            parts.emplace_back(text.substr(i, end - i));
            i = end;
        } else if (const char *word = SpeltOut(c)) {
            parts.emplace_back(word);
            ++i;
        } else {
            parts.push_back(NextCharacterName(text, i));
        }
    }
    std::string name;
    for (const std::string &part : parts)
        name += (name.empty() ? "" : "_") + part;
    return name;
}

/*
 * Copies text while escaping what should not reach a terminal. quobPrintable asks
 * quobPrintableLength at each position, then either copies that many bytes or escapes a single
 * byte and tries again at the next.
 */
#include "support/printable.h"

#include <cstdint>
#include <cstdio>

// The length of the well-formed UTF-8 sequence of a printable character that
// starts at i (1 for plain ASCII), or 0 for a byte to escape.
static size_t quobPrintableLength(const std::string& text, size_t i)
{
    uint8_t lead = (uint8_t)text[i];
    if (lead < 0x20 || lead == 0x7f)
        return 0;
    if (lead < 0x80)
        return 1;
    // Leads 0xc0, 0xc1 and those above 0xf4 cannot start a valid sequence, nor can a stray
    // continuation byte.
    size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    // Keeps the lead's payload bits: for c3 a9, 0xc3 gives 3, and adding 0x29 below it makes 0xe9.
    uint32_t code = lead & (0x7f >> length);
    for (size_t k = 1; k < length; k++) {
        uint8_t next = (uint8_t)text[i + k];
        if ((next & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3f);
    }
    // Indexed by length; e0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool overlong = code < smallest[length], surrogate = code >= 0xd800 && code <= 0xdfff;
    bool c1 = code >= 0x80 && code <= 0x9f;
    return overlong || surrogate || c1 || code > 0x10ffff ? 0 : length;
}

std::string quobPrintable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = quobPrintableLength(text, i);
        if (length > 0) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        char escaped[8];
        snprintf(escaped, sizeof escaped, "\\x%02x", (unsigned)(uint8_t)text[i++]);
        out += escaped;
    }
    return out;
}

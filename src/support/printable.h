// Text that came from outside (a peer of the live link, a file's bytes, a path
// given by the user) made safe to print: one line that a terminal shows as it
// is, whatever bytes it holds.
#pragma once
#include <string>

// The text with every control byte (below 0x20, a newline included), DEL,
// the C1 controls and every byte that is not part of well-formed UTF-8
// written as \xNN; everything else, UTF-8 letters included, unchanged.
std::string quobPrintable(const std::string& text);

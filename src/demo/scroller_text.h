// The words of the greetings scroller: upper-case words in Latin-1, each followed
// by exactly one space (the last one too). Set-up splits it into one word per slot.
#pragma once

extern const char demoScrollerText[];

// The greetings scroller: the text split into words, and the layer that slides
// them across the picture as black cut-outs.
#pragma once

enum { DEMO_WORD_SLOTS = 1024, DEMO_WORD_SIZE = 32 };

// One word per slot, zero-terminated; the slot after the last word is empty.
extern char scrollerWords[DEMO_WORD_SLOTS][DEMO_WORD_SIZE];

// Splits text at its spaces into scrollerWords. A word too long for its slot
// is cut to fit, and words past the last slot but one are dropped, so the list
// always ends with an empty slot.
void demoSplitWords(const char* text);

// Word "word" in the middle, sliding left by its fraction while the next word
// comes in from the right, drawn white with the blend that blacks out what lies
// beneath. Negative values draw nothing; words past the last are empty.
void demoScrollerLayer(double rows);

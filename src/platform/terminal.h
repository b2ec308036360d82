// What a command-line tool needs to know about where its output goes.
#pragma once
#include <cstdio>

// 1 when the stream is a terminal that a person watches (a progress line can
// then be redrawn in place), 0 for files, pipes and logs.
int quobIsTerminal(FILE* stream);

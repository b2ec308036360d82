// Command-line words that the headless renderers share: rows of the show, the
// frame's size and the monitor's aspect.
#pragma once

// "123", "123.5" or "P:R" (pattern P, row R; 64 rows a pattern); finite
// numbers only.
bool parseShowRow(const char* text, double* row);
// "WIDTHxHEIGHT", each from 16 to 8192.
bool parseFrameSize(const char* text, int* width, int* height);
// "4:3", "16:10" or "16:9" as the aspect the settings dialog stores; 0 for
// anything else.
float parseMonitorAspect(const char* text);

// Command-line words that the headless renderers share: the frame's size and
// the monitor's aspect (their rows are sync_parse_fractional_row's).
#pragma once

// "WIDTHxHEIGHT", each from 16 to 8192.
bool parseFrameSize(const char* text, int* width, int* height);
// "4:3", "16:10" or "16:9" as the aspect the settings dialog stores; 0 for
// anything else.
float parseMonitorAspect(const char* text);

// Ctrl+C (SIGINT) and SIGTERM during a capture: the first asks the capture to
// stop after the frame in hand and finish its file; a second ends the process
// at once.
#pragma once

void captureCatchInterrupts();
bool captureInterrupted();

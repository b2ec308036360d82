// The show: its resources and the composition of each frame.
#pragma once

// Creates every resource the frames use. Runs once, during start-up.
void demoSetup();
// When set, called after each step of demoSetup with the step's name (timing).
extern void (*demoSetupStepHook)(const char* step);
// Draws the two credits pictures once, invisibly, into the small warm-up
// target, so that both take part in rendering before the show starts.
void demoWarmUp();
// Renders one complete frame into the window's back buffer.
void demoFrame();

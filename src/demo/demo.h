// The show: its resources and the composition of each frame.
#pragma once

// Creates every resource the frames use. Runs once, during start-up.
void demoSetup();
// Renders one complete frame into the window's back buffer.
void demoFrame();

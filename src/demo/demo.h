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
// The music time of a frame: rows from the soundtrack, t = rows / 64.
void demoFrameTime(double* rows, float* t);
// A frame that is not drawn: advances everything that carries over from one
// frame to the next (the particle cloud's simulation and frame clock, the
// random choices of the scenes and layers) exactly as demoFrame would, so that
// the frames after it look as if it had been drawn. The cloud's step still
// runs on the GPU; nothing is drawn to the screen.
void demoSkipFrame();
// Whether the frame at the music position draws no scene, so that its picture
// builds on the previous frame's (a scene number other than 0 to 3).
int demoFrameKeepsScene();

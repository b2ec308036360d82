// The layers drawn over every scene, and the two scenes made of images.
#pragma once

// One of the photos ("imagenum"; 666 a random one every frame) added at the
// brightness of "imagebr".
void demoPhotoLayer(double rows);
// The noise texture at one texel per pixel, shifted at random every frame by
// its own generator, added at the brightness of "noisebr".
void demoNoiseLayer(double rows);
// Scene 2: the first still, with the second revealed over it by "gump".
void demoGumpScene(double rows);
// Scene 1: the finger under the track camera, grained with moving noise.
void demoMeshScene(float t, double rows);

// The noise layer's own generator state (initially 143613).
extern unsigned int demoNoiseState;

// The random choices of the layers and scenes above, which carry over from
// frame to frame through the shared generator; a frame that is skipped makes
// them all the same.
// The photo of this row: "imagenum", or a random one for 666.
int demoPhotoChoice(double rows);
// The noise layer's shift: two draws from its own generator, which the shared
// generator then continues from.
void demoNoiseShift(float* r1, float* r2);
// The mesh scene's noise offset: three draws from the shared generator.
void demoMeshShift(float r[3]);

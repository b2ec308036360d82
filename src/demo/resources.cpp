/*
 * Holds the pointers and buffer names through which set-up hands its results to the drawing code.
 * All start null or 0 and are used unchecked, as when demoNoiseLayer reads noiseTexture->width, so
 * set-up must finish before the first frame.
 */
#include "demo/resources.h"

Texture* grainTexture = nullptr;
Texture* noiseTexture = nullptr;
Texture* photos[DEMO_PHOTO_COUNT] = {};
Texture* gump1Image = nullptr;
Texture* gump2Image = nullptr;
Texture* enviImage = nullptr;
Texture* palloImage = nullptr;
Texture* pallo2Image = nullptr;
Texture* transmissionImage = nullptr;
Texture* devereveImage = nullptr;
Texture* wearebackImage = nullptr;
Texture* credsImage = nullptr;
Texture* thumbImage = nullptr;
Texture* creds2Image = nullptr;

MeshList* thinkerMesh = nullptr;
MeshList* fingerMesh = nullptr;

RenderTarget* thinkerTarget = nullptr;
float* cloudPoints = nullptr;
RenderTarget* cloudPositionsA = nullptr;
RenderTarget* cloudPositionsB = nullptr;
GLuint cloudVertexBuffer = 0;
GLuint cloudColourBuffer = 0;
GLuint cloudTexcoordBuffer = 0;

// The show's textures and point sets, made once by demoSetup and read by the
// frames. Render targets are in targets.h, programs in shaders.h.
#pragma once
#include "geometry/obj.h"
#include "render/target.h"
#include "render/texture.h"

enum { DEMO_PHOTO_COUNT = 35, DEMO_IMAGE_COUNT = 11, DEMO_CLOUD_POINTS = 1048576, DEMO_PHOTO_PATH_SIZE = 32 };

extern Texture* grainTexture;  // 256x256 random RGBA, the colour pass's grain
extern Texture* noiseTexture;  // 512x256 grey noise
extern Texture* photos[DEMO_PHOTO_COUNT];
extern Texture* gump1Image;
extern Texture* gump2Image;
extern Texture* enviImage;
extern Texture* palloImage;
extern Texture* pallo2Image;
extern Texture* transmissionImage;
extern Texture* devereveImage;
extern Texture* wearebackImage;
extern Texture* credsImage;
extern Texture* thumbImage;
extern Texture* creds2Image;

// The files of the photos and of the images, in load order.
void demoPhotoPath(int number, char path[DEMO_PHOTO_PATH_SIZE]); // "data/trund%03i.jpg", 1 to 35
struct DemoImageFiles {
    Texture** texture;
    const char* colour;
    const char* alpha; // or null
};
extern const DemoImageFiles demoImageFiles[DEMO_IMAGE_COUNT];

#define DEMO_THINKER_OBJ "data/thinker1.obj"
#define DEMO_FINGER_OBJ "data/fingerlo.obj"
extern MeshList* thinkerMesh;
extern MeshList* fingerMesh;

// The points sampled on the thinker figure, and the cloud: its positions in
// memory, its two position targets and its three vertex buffers.
extern RenderTarget* thinkerTarget;
extern float* cloudPoints;
extern RenderTarget* cloudPositionsA;
extern RenderTarget* cloudPositionsB;
extern GLuint cloudVertexBuffer;
extern GLuint cloudColourBuffer;
extern GLuint cloudTexcoordBuffer;

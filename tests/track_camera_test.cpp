/*
 * Checks how the camera is put together from the global quobTracks, by giving tracks one fixed
 * value each and reading back the camera's fields. A track left null counts as 0.
 */
#include <gtest/gtest.h>

#include "demo/track_camera.h"
#include "sync/music.h"

// One held key gives the same value on whatever row the camera is read. The track points to the
// caller's key, which has to outlive it.
static SyncTrack constant(TrackKey* key, float value)
{
    *key = TrackKey{0, value, SYNC_HOLD};
    return SyncTrack{(char*)"c", key, 1};
}

TEST(TrackCamera, FollowsTheCameraTracks)
{
    TrackKey keys[9];
    SyncTrack rot = constant(&keys[0], 0.5f), dist = constant(&keys[1], 10.0f), xo = constant(&keys[2], 1.0f),
              yo = constant(&keys[3], 2.0f), tx = constant(&keys[4], -1.0f), ty = constant(&keys[5], 0.5f),
              tz = constant(&keys[6], 3.0f), fov = constant(&keys[7], 60.0f), tilt = constant(&keys[8], 15.0f);
    quobTracks = DemoTracks{};
    quobTracks.camRot = &rot;
    quobTracks.camDist = &dist;
    quobTracks.camXOffset = &xo;
    quobTracks.camYOffset = &yo;
    quobTracks.tgtX = &tx;
    quobTracks.tgtY = &ty;
    quobTracks.tgtZ = &tz;
    quobTracks.camFov = &fov;
    quobTracks.camTilt = &tilt;
    Camera cam = demoTrackCamera();
    // The turn of 0.5 puts the whole distance of 10 on x, where the offset adds 1.
    EXPECT_NEAR(cam.eye.x, 11.0f, 1e-5);
    EXPECT_EQ(cam.eye.y, 2.0f);
    EXPECT_NEAR(cam.eye.z, 0.0f, 1e-5) << "a missing z offset reads 0";
    EXPECT_EQ(cam.target.x, -1.0f);
    EXPECT_EQ(cam.target.y, 0.5f);
    EXPECT_EQ(cam.target.z, 3.0f);
    EXPECT_EQ(cam.fov, 60.0f);
    EXPECT_EQ(cam.roll, 15.0f);
    EXPECT_EQ(cam.up.y, 1.0f);
    EXPECT_EQ(cam.zNear, 0.1f);
    EXPECT_EQ(cam.zFar, 1000.0f);

    quobTracks.camDist = nullptr;
    cam = demoTrackCamera();
    EXPECT_NEAR(cam.eye.x, 1.0f, 1e-6) << "without a distance the eye sits at the offsets";
    // The global must not keep pointers to this test's locals.
    quobTracks = DemoTracks{};
}

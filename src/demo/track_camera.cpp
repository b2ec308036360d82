/*
 * Builds the camera afresh from the tracks on each call, starting from an orbit around which the
 * other tracks adjust.
 */
#include "demo/track_camera.h"

#include "sync/music.h"
#include "sync/track.h"

Camera demoTrackCamera()
{
    double row = quobMusicRow(quobMusic);
    const DemoTracks& t = quobTracks;
    Camera cam = quobOrbitCamera(quobTrackValue(t.camRot, row), quobTrackValue(t.camDist, row));
    // The offsets move only the eye; the target below is replaced, not shifted.
    cam.eye.x += quobTrackValue(t.camXOffset, row);
    cam.eye.y += quobTrackValue(t.camYOffset, row);
    cam.eye.z += quobTrackValue(t.camZOffset, row);
    cam.target = Vec3{quobTrackValue(t.tgtX, row), quobTrackValue(t.tgtY, row), quobTrackValue(t.tgtZ, row)};
    cam.fov = quobTrackValue(t.camFov, row);
    cam.roll = quobTrackValue(t.camTilt, row);
    return cam;
}

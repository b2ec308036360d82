// The finger that the mesh scene textures with noise: about 600 units long from the
// knuckle at its base to the rounded tip, three phalanges with their joints, a nail
// plate on the last one. Low-poly, with positions and texture coordinates only; the
// texture wraps around the finger once, so a seam runs along the palm side.
#include <algorithm>
#include <cmath>
#include <vector>

#include "generators.h"
#include "obj_out.h"

namespace {

struct P3 {
    float x, y, z;
};

P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 operator*(P3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct Corner {
    int position, texcoord;
};

struct FingerMesh {
    std::vector<P3> positions;
    std::vector<float> texcoords;  // u, v pairs
    std::vector<Corner> corners;   // three per triangle
};

int addPosition(FingerMesh& m, P3 p)
{
    m.positions.push_back(p);
    return (int)m.positions.size() - 1;
}

int addTexcoord(FingerMesh& m, float u, float v)
{
    m.texcoords.push_back(u);
    m.texcoords.push_back(v);
    return (int)m.texcoords.size() / 2 - 1;
}

// One triangle, wound so that its front faces along `outward`.
void addTriangle(FingerMesh& m, Corner a, Corner b, Corner c, P3 outward)
{
    P3 n = cross(m.positions[b.position] - m.positions[a.position], m.positions[c.position] - m.positions[a.position]);
    if (dot(n, outward) < 0)
        std::swap(b, c);
    m.corners.insert(m.corners.end(), {a, b, c});
}

// The quad a-b-c-d (in order around its edge) as two triangles facing `outward`.
void addQuad(FingerMesh& m, Corner a, Corner b, Corner c, Corner d, P3 outward)
{
    addTriangle(m, a, b, c, outward);
    addTriangle(m, a, c, d, outward);
}

// The centre line: three phalanges whose joints flex toward the palm (-z). Each
// joint bends gradually over a short stretch, so the palm side of the tube never
// folds over itself.
const float JOINT[2] = {250.0f, 420.0f};
const float FLEX[2] = {0.21f, 0.14f};  // radians of bend at each joint
const float JOINT_SPAN = 26.0f;
const float LENGTH = 560.0f;
const float BASE_Y = -300.0f;

struct Frame {
    P3 centre, along, dorsal, side;
};

float smoothRamp(float edge0, float edge1, float v)
{
    float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float flexAt(float s)
{
    float angle = 0;
    for (int i = 0; i < 2; i++)
        angle += FLEX[i] * smoothRamp(JOINT[i] - JOINT_SPAN, JOINT[i] + JOINT_SPAN, s);
    return angle;
}

// Walks the line in unit steps (the last one shorter) from the base.
Frame spineAt(float s)
{
    P3 centre = {0, BASE_Y, 0};
    for (float t = 0; t < s; t += 1.0f) {
        float step = std::min(1.0f, s - t), angle = flexAt(t + step * 0.5f);
        centre = centre + P3{0, std::cos(angle), -std::sin(angle)} * step;
    }
    float angle = flexAt(s);
    return {centre, {0, std::cos(angle), -std::sin(angle)}, {0, std::sin(angle), std::cos(angle)}, {1, 0, 0}};
}

float bump(float s, float at, float width)
{
    float d = (s - at) / width;
    return std::exp(-d * d);
}

// Half-width of the finger at s, with the knuckles swelling at the joints.
float widthAt(float s)
{
    float taper = 60.0f - 14.0f * (s / LENGTH);
    return taper + 6.0f * bump(s, 0, 40) + 5.0f * bump(s, 250, 28) + 4.0f * bump(s, 420, 24) - 3.0f * bump(s, 150, 60) -
           2.5f * bump(s, 340, 40);
}

// Surface point at s and angle a (0 at the side, pi/2 on the back of the finger).
P3 surfaceAt(float s, float a)
{
    Frame f = spineAt(s);
    float w = widthAt(s);
    float c = std::cos(a), sn = std::sin(a);
    // A slightly squarish section: flatter on the back, fuller on the palm side.
    float square = 1.0f + 0.08f * std::fabs(std::sin(2 * a));
    float depth = sn > 0 ? 0.86f * w + 7.0f * (bump(s, 250, 20) + bump(s, 420, 18)) * sn * sn
                         : 0.92f * w + 6.0f * bump(s, 520, 35) - 5.0f * (bump(s, 250, 8) + bump(s, 420, 7));
    return f.centre + f.side * (w * c * square) + f.dorsal * (depth * sn * square);
}

const int AROUND = 18;

// Ring positions along the finger: denser at the joints and creases.
std::vector<float> ringStations()
{
    std::vector<float> s = {0, 18, 40, 70, 105, 140, 175, 205, 228, 242, 250, 258, 272, 295, 320, 345,
                            370, 395, 410, 420, 428, 445, 470, 495, 520, 545, 560};
    return s;
}

// One ring of the tube, and its texture coordinates including the closing column.
struct Ring {
    int position[AROUND];
    int texcoord[AROUND + 1];
};

Ring makeRing(FingerMesh& m, const std::vector<P3>& points, float v)
{
    Ring r;
    for (int j = 0; j < AROUND; j++)
        r.position[j] = addPosition(m, points[j]);
    for (int j = 0; j <= AROUND; j++)
        r.texcoord[j] = addTexcoord(m, (float)j / AROUND, v);
    return r;
}

// The angle of column j; column 0 lies on the palm side's middle line.
float columnAngle(int j)
{
    return -1.5707963f + 6.2831853f * j / AROUND;
}

void joinRings(FingerMesh& m, const Ring& a, const Ring& b, P3 centre)
{
    for (int j = 0; j < AROUND; j++) {
        int k = (j + 1) % AROUND;
        Corner a0 = {a.position[j], a.texcoord[j]}, a1 = {a.position[k], a.texcoord[j + 1]};
        Corner b0 = {b.position[j], b.texcoord[j]}, b1 = {b.position[k], b.texcoord[j + 1]};
        P3 mid = (m.positions[a0.position] + m.positions[b1.position]) * 0.5f;
        addQuad(m, a0, a1, b1, b0, mid - centre);
    }
}

// Closes a ring with a fan around one pole vertex; the fan faces along `outward`.
void closeWithPole(FingerMesh& m, const Ring& r, P3 pole, float poleV, P3 outward)
{
    Corner tip = {addPosition(m, pole), addTexcoord(m, 0.5f, poleV)};
    for (int j = 0; j < AROUND; j++) {
        int k = (j + 1) % AROUND;
        addTriangle(m, {r.position[j], r.texcoord[j]}, {r.position[k], r.texcoord[j + 1]}, tip, outward);
    }
}

void buildTube(FingerMesh& m)
{
    std::vector<float> stations = ringStations();
    std::vector<Ring> rings;
    for (float s : stations) {
        std::vector<P3> points;
        for (int j = 0; j < AROUND; j++)
            points.push_back(surfaceAt(s, columnAngle(j)));
        rings.push_back(makeRing(m, points, 0.02f + 0.9f * s / LENGTH));
    }
    // The rounded tip: rings shrinking over a quarter circle past the end of the line.
    Frame end = spineAt(LENGTH);
    std::vector<P3> last(AROUND);
    for (int j = 0; j < AROUND; j++)
        last[j] = surfaceAt(LENGTH, columnAngle(j)) - end.centre;
    const int CAP_RINGS = 4;
    float tipReach = 0.8f * widthAt(LENGTH);
    for (int k = 1; k <= CAP_RINGS; k++) {
        float phi = 1.5707963f * k / (CAP_RINGS + 1);
        std::vector<P3> points;
        for (int j = 0; j < AROUND; j++)
            points.push_back(end.centre + last[j] * std::cos(phi) + end.along * (tipReach * std::sin(phi)));
        rings.push_back(makeRing(m, points, 0.92f + 0.06f * k / CAP_RINGS));
    }
    for (size_t i = 0; i + 1 < rings.size(); i++) {
        float s = std::min(stations[std::min(i, stations.size() - 1)], LENGTH);
        joinRings(m, rings[i], rings[i + 1], spineAt(s).centre);
    }
    closeWithPole(m, rings.back(), end.centre + end.along * tipReach, 1.0f, end.along);
    Frame base = spineAt(0);
    closeWithPole(m, rings.front(), base.centre - base.along * 14.0f, 0.0f, base.along * -1.0f);
}

P3 normalised(P3 p)
{
    return p * (1.0f / std::sqrt(dot(p, p)));
}

// The nail: a thin curved plate over the back of the last phalanx, its root sunk
// into the skin and its free edge lifting slightly toward the tip.
const int NAIL_ACROSS = 5, NAIL_ALONG = 6;
const float NAIL_FROM = 452.0f, NAIL_TO = 548.0f, NAIL_HALF_ANGLE = 0.66f;

struct NailGrid {
    Corner top[NAIL_ALONG + 1][NAIL_ACROSS + 1];
    Corner bottom[NAIL_ALONG + 1][NAIL_ACROSS + 1];
    P3 outward[NAIL_ALONG + 1][NAIL_ACROSS + 1];
};

void placeNail(FingerMesh& m, NailGrid& g)
{
    for (int i = 0; i <= NAIL_ALONG; i++) {
        float along = (float)i / NAIL_ALONG;
        float s = NAIL_FROM + (NAIL_TO - NAIL_FROM) * along;
        for (int j = 0; j <= NAIL_ACROSS; j++) {
            float across = (float)j / NAIL_ACROSS;
            float a = 1.5707963f - NAIL_HALF_ANGLE + 2 * NAIL_HALF_ANGLE * across;
            P3 on = surfaceAt(s, a);
            P3 out = normalised(on - spineAt(s).centre);
            float lift = 4.5f + 2.5f * along * along - 1.5f * std::fabs(across - 0.5f);
            float u = 0.35f + 0.3f * across, v = 0.78f + 0.2f * along;
            g.outward[i][j] = out;
            g.top[i][j] = {addPosition(m, on + out * lift), addTexcoord(m, u, v)};
            g.bottom[i][j] = {addPosition(m, on - out * 2.5f), addTexcoord(m, u, v - 0.02f)};
        }
    }
}

void buildNail(FingerMesh& m)
{
    NailGrid g;
    placeNail(m, g);
    for (int i = 0; i < NAIL_ALONG; i++) {
        for (int j = 0; j < NAIL_ACROSS; j++) {
            P3 out = g.outward[i][j];
            addQuad(m, g.top[i][j], g.top[i][j + 1], g.top[i + 1][j + 1], g.top[i + 1][j], out);
            addQuad(m, g.bottom[i][j], g.bottom[i][j + 1], g.bottom[i + 1][j + 1], g.bottom[i + 1][j], out * -1.0f);
        }
    }
    // The rim: root and free edge, then the two sides.
    P3 along = spineAt(NAIL_TO).along;
    for (int j = 0; j < NAIL_ACROSS; j++) {
        addQuad(m, g.top[0][j], g.top[0][j + 1], g.bottom[0][j + 1], g.bottom[0][j], along * -1.0f);
        int e = NAIL_ALONG;
        addQuad(m, g.top[e][j], g.top[e][j + 1], g.bottom[e][j + 1], g.bottom[e][j], along);
    }
    for (int i = 0; i < NAIL_ALONG; i++) {
        int e = NAIL_ACROSS;
        P3 side = m.positions[g.top[i][e].position] - m.positions[g.top[i][0].position];
        addQuad(m, g.top[i][0], g.top[i + 1][0], g.bottom[i + 1][0], g.bottom[i][0], side * -1.0f);
        addQuad(m, g.top[i][e], g.top[i + 1][e], g.bottom[i + 1][e], g.bottom[i][e], side);
    }
}

std::string fingerText(const FingerMesh& m)
{
    std::string text;
    objLine(text, "# finger: positions and texture coordinates, counter-clockwise front faces");
    objLine(text, "g finger");
    for (const P3& p : m.positions)
        objVertex(text, p.x, p.y, p.z);
    for (size_t i = 0; i < m.texcoords.size(); i += 2)
        objTexcoord(text, m.texcoords[i], m.texcoords[i + 1]);
    for (size_t i = 0; i < m.corners.size(); i += 3) {
        int position[3], texcoord[3];
        for (int k = 0; k < 3; k++) {
            position[k] = m.corners[i + k].position + 1;
            texcoord[k] = m.corners[i + k].texcoord + 1;
        }
        objFaceTextured(text, position, texcoord);
    }
    return text;
}

}  // namespace

bool makeFinger(const std::string& dir)
{
    FingerMesh mesh;
    buildTube(mesh);
    buildNail(mesh);
    return objSave(dir + "/fingerlo.obj", fingerText(mesh));
}

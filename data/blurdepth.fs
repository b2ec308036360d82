#version 130
#extension GL_ARB_texture_gather : require
// A depth-aware blur of the cloud's distance buffer along one direction (along
// x or along y), over every step from -radius to +radius: neighbours farther
// than threshold from the centre's distance, and empty texels (0), do not
// count, so edges stay where they are. The loop runs to the radius itself, so
// any radius is whole and symmetric. Reads are linear, clamped to the edge.
//
// A step of at most one texel is the usual case (one texel across, a fraction
// of one down the column): read n then mixes texels k and k + 1 of the line
// through this texel, and two reads on, k has moved on by at most two. So a
// window of four texels slides along the line, two texels a gather, and every
// read is mixed from the window. Other steps read the sampler directly.
uniform sampler2D t_color;
uniform vec2 direction;
uniform int radius;
uniform float threshold;

float centre;
float sum = 0.0;
float weight = 0.0;

// Adds the read d with the bell's weight w, unless it is empty or across an edge.
void add(float d, float w)
{
    if (d <= 0.0 || (centre > 0.0 && abs(d - centre) > threshold))
        w = 0.0;
    sum += d * w;
    weight += w;
}

// The bell of step n: 1 at the centre, reaching 0 past the radius.
float bell(int n, float reach)
{
    float x = float(n) * reach;
    return (1.0 - x * x) * (1.0 - x * x);
}

// Texels k and k + 1 of the line, from the gather at the corner after texel k
// (texel: the size of one in texture coordinates): along x they are its .w and
// .z, along y its .w and .x.
vec2 texelPair(vec2 here, bool alongX, float k, vec2 texel)
{
    vec2 corner = alongX ? vec2(k + 1.0, here.y + 0.75) : vec2(here.x + 0.75, k + 1.0);
    vec4 g = textureGather(t_color, corner * texel);
    return vec2(g.w, alongX ? g.z : g.x);
}

// Steps of s (0 < s <= 1) texels along the line through here. At the top of
// the loop the window holds texels k and k + 1, where read n falls; next holds
// the two after them.
void slideWindow(vec2 here, bool alongX, float s, vec2 size, float reach)
{
    vec2 texel = 1.0 / size;
    float at = alongX ? here.x : here.y;
    float k = floor(at - s * float(radius));
    vec2 window = texelPair(here, alongX, k, texel);
    for (int n = -radius; n < radius; n += 2) {
        vec2 next = texelPair(here, alongX, k + 2.0, texel);
        add(mix(window.x, window.y, at + s * float(n) - k), bell(n, reach));
        float t = at + s * float(n + 1);
        float k1 = floor(t);
        vec2 pair = k1 > k ? vec2(window.y, next.x) : window;
        add(mix(pair.x, pair.y, t - k1), bell(n + 1, reach));
        float k2 = floor(at + s * float(n + 2));
        window = k2 - k >= 2.0 ? next : k2 > k ? vec2(window.y, next.x) : window;
        k = k2;
    }
    add(mix(window.x, window.y, at + s * float(radius) - k), bell(radius, reach));
}

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 size = vec2(textureSize(t_color, 0));
    vec2 here = floor(uv * size);
    centre = texelFetch(t_color, ivec2(here), 0).r;
    float reach = 1.0 / (float(radius) + 1.0);
    vec2 step = direction * size; // in texels
    bool alongX = step.y == 0.0;
    float s = alongX ? step.x : step.x == 0.0 ? step.y : 0.0;
    if (abs(s - 1.0) < 0.001)
        s = 1.0;
    if (s > 0.0 && s <= 1.0) {
        slideWindow(here, alongX, s, size, reach);
    } else {
        for (int n = -radius; n <= radius; n++)
            add(texture2D(t_color, uv + direction * float(n)).r, bell(n, reach));
    }
    gl_FragColor = vec4(weight > 0.0 ? sum / weight : 0.0);
}

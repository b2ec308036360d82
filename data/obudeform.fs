#version 120
// Advances the particle cloud one step. Each texel holds a point (xyz) and its
// own random number (w). The point drifts along a smooth flow field of
// frequency freq that moves with time, and is pulled, with strength ret,
// toward the point of the thinker figure in the same texel. voima is the
// length of the step (the force times the frame's duration), and scales both
// the drift and the pull.
//
// The step solves drift and pull together over its whole length rather than
// taking one straight stride: a long step (a slow frame) lands where many short
// ones would, at most 2 * flow / ret from the figure, so the cloud keeps its
// shape at any frame rate and never overshoots the figure.
uniform sampler2D tex;
uniform sampler2D obutex;
uniform float voima;
uniform float freq;
uniform float time;
uniform float ret;

vec3 flow(vec3 p, float t)
{
    vec3 q = p * freq;
    return vec3(sin(q.y * 1.7 + t) + sin(q.z * 2.3 - t * 1.3),
                sin(q.z * 1.9 + t * 1.1) + sin(q.x * 2.1 + t * 0.9),
                sin(q.x * 1.5 - t * 0.8) + sin(q.y * 2.7 + t * 1.2));
}

void main()
{
    vec4 p = texture2D(tex, gl_TexCoord[0].xy);
    vec3 home = texture2D(obutex, gl_TexCoord[0].xy).xyz;
    float step = voima * (0.5 + p.w);
    float pull = max(ret * 0.01 * step, 0.0);
    float left = exp(-pull);                                       // share of the distance home still to go
    float drift = pull > 1e-4 ? (1.0 - left) / pull : 1.0 - 0.5 * pull;  // the drift the pull lets through
    vec3 next = p.xyz + (home - p.xyz) * (1.0 - left) + flow(p.xyz, time * 0.7) * (0.02 * step * drift);
    gl_FragColor = vec4(next, p.w);
}

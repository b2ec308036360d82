#version 120
// One step down the glow pyramid: what lies above "minus", times "mult",
// blurred over 5 x 3 texels of the source (radiusx, radiusy: one source texel).
uniform sampler2D colortex;
uniform float radiusx;
uniform float radiusy;
uniform float minus;
uniform float mult;

vec4 bright(vec2 uv)
{
    return max(texture2D(colortex, uv) - vec4(minus), 0.0) * mult;
}

vec4 row(vec2 uv, float dx)
{
    return bright(uv - vec2(2.0 * dx, 0.0)) + 4.0 * bright(uv - vec2(dx, 0.0)) + 6.0 * bright(uv) +
           4.0 * bright(uv + vec2(dx, 0.0)) + bright(uv + vec2(2.0 * dx, 0.0));
}

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec4 sum = row(uv - vec2(0.0, radiusy), radiusx) + 2.0 * row(uv, radiusx) + row(uv + vec2(0.0, radiusy), radiusx);
    gl_FragColor = sum / 64.0;
}

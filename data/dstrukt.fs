#version 120
// The colour pass: the picture broken into displaced blocks (blockpow), bent by
// a sine wobble (sinpow), cut by scan lines (linepow), split into its colour
// channels (colorsep), stretched in contrast (contrast) and grained with the
// noise texture moving with time. Every effect is off at 0.
uniform sampler2D t_color;
uniform sampler2D t_noise;
uniform float blockpow;
uniform float sinpow;
uniform float linepow;
uniform float colorsep;
uniform float contrast;
uniform float time;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;

    // 24 x 16 blocks; a new random choice twelve times a pattern.
    float tick = floor(time * 12.0);
    vec2 block = floor(uv * vec2(24.0, 16.0));
    vec4 r = texture2D(t_noise, (block + vec2(tick * 7.0, tick * 13.0)) / 256.0);
    float moving = step(1.0 - blockpow, r.b);
    uv += (r.rg - 0.5) * 0.25 * blockpow * moving;

    uv.x += sin(uv.y * 37.0 + time * 25.0) * 0.02 * sinpow;

    float sep = colorsep * 0.01;
    vec3 c = vec3(texture2D(t_color, uv + vec2(sep, 0.0)).r,
                  texture2D(t_color, uv).g,
                  texture2D(t_color, uv - vec2(sep, 0.0)).b);

    c *= 1.0 - linepow * 0.6 * mod(floor(gl_FragCoord.y), 2.0);
    c = (c - 0.5) * (1.0 + contrast) + 0.5;

    vec2 drift = vec2(fract(time * 17.31), fract(time * 23.73));
    vec3 grain = texture2D(t_noise, gl_FragCoord.xy / 256.0 + drift).rgb - 0.5;
    c += grain * 0.035;

    gl_FragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}

#version 120
// A nine-tap Gaussian blur along one direction (a step of one texel).
uniform sampler2D colortex;
uniform vec2 direction;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec4 sum = texture2D(colortex, uv) * 0.2270270;
    sum += (texture2D(colortex, uv + direction * 1.3846154) + texture2D(colortex, uv - direction * 1.3846154)) * 0.3162162;
    sum += (texture2D(colortex, uv + direction * 3.2307692) + texture2D(colortex, uv - direction * 3.2307692)) * 0.0702703;
    gl_FragColor = sum;
}

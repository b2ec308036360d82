#version 120
// Screen-space ambient occlusion from a depth texture: the share of sixteen
// neighbours within radius that lie in front of the texel.
uniform sampler2D depthtex;
uniform vec2 radius;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    float d = texture2D(depthtex, uv).r;
    float occluded = 0.0;
    for (int i = 0; i < 16; i++) {
        float angle = float(i) * 2.3999632;
        float reach = sqrt(float(i) + 0.5) / 4.0;
        float s = texture2D(depthtex, uv + vec2(cos(angle), sin(angle)) * radius * reach).r;
        occluded += step(s + 0.002, d) * (1.0 - smoothstep(0.0, 0.05, d - s));
    }
    gl_FragColor = vec4(vec3(1.0 - occluded / 16.0), 1.0);
}

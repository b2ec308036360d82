#version 120
// The cloud's picture shaded in screen space: darkened where neighbours of the
// blurred distance buffer lie in front (occlusion in two rings of radiusx,
// radiusy texel steps), and lit from the environment image through a normal
// taken from the distance's slope (envipow: 0 unlit, 1 fully lit).
uniform sampler2D colortex;
uniform sampler2D dephtex;
uniform sampler2D envitex;
uniform float radiusx;
uniform float radiusy;
uniform float envipow;

float distanceAt(vec2 uv)
{
    return texture2D(dephtex, uv).r;
}

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec4 c = texture2D(colortex, uv);
    float d = distanceAt(uv);
    if (d <= 0.0) {
        gl_FragColor = c;
        return;
    }
    float occlusion = 0.0;
    for (int i = 0; i < 12; i++) {
        float angle = float(i) * 0.5235988 + (i < 6 ? 0.0 : 0.2617994);
        float reach = i < 6 ? 5.0 : 13.0;
        float s = distanceAt(uv + vec2(cos(angle) * radiusx, sin(angle) * radiusy) * reach);
        float nearer = d - s;
        if (s > 0.0)
            occlusion += clamp(nearer * 0.8, 0.0, 1.0) * smoothstep(3.0, 1.0, nearer);
    }
    occlusion /= 12.0;

    vec2 step2 = vec2(radiusx, radiusy) * 2.0;
    float dx = clamp(distanceAt(uv + vec2(step2.x, 0.0)) - distanceAt(uv - vec2(step2.x, 0.0)), -1.0, 1.0);
    float dy = clamp(distanceAt(uv + vec2(0.0, step2.y)) - distanceAt(uv - vec2(0.0, step2.y)), -1.0, 1.0);
    vec3 n = normalize(vec3(-dx, -dy, 0.5));
    vec3 env = texture2D(envitex, n.xy * 0.45 + 0.5).rgb * 1.6 + 0.15;
    vec3 lit = c.rgb * mix(vec3(1.0), env, envipow) * (1.0 - occlusion * 0.7);
    gl_FragColor = vec4(lit, c.a);
}

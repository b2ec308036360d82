#version 120
// A point of the cloud: its position comes from the position texture at the
// texel given on texture unit 1. Points shrink with distance; they are lit
// by bri and darkened with their distance from lpos (darken), warm near it and
// cooling to blue farther out.
uniform sampler2D vertextex;
uniform float psize;
uniform vec3 lpos;
uniform float bri;
uniform float darken;

varying vec4 shade;
varying float depth;

void main()
{
    vec3 p = texture2DLod(vertextex, gl_MultiTexCoord1.xy, 0.0).xyz;
    vec4 eye = gl_ModelViewMatrix * vec4(p, 1.0);
    gl_Position = gl_ProjectionMatrix * eye;
    depth = -eye.z;
    gl_PointSize = max(psize * 10.0 / max(depth, 0.1), 1.0);
    vec3 away = p - lpos;
    float light = bri * 0.55 / (1.0 + darken * 0.02 * dot(away, away));
    vec3 tint = mix(vec3(1.0, 0.8, 0.55), vec3(0.5, 0.72, 1.0), clamp(length(away) * 0.2, 0.0, 1.0));
    shade = vec4(gl_Color.rgb * tint * light, gl_Color.a);
}

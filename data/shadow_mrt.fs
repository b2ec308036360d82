#version 120
// Diffuse light from light 0, darkened in shadow, into buffer 0; the distance
// from the eye into buffer 1.
uniform sampler2D colortex;
uniform sampler2DShadow shadowmap;

varying vec4 shadowCoord;
varying vec3 normal;
varying float depth;

void main()
{
    vec3 l = normalize(gl_LightSource[0].position.xyz);
    float diffuse = max(dot(normalize(normal), l), 0.0);
    float lit = shadow2DProj(shadowmap, shadowCoord).r;
    vec4 c = texture2D(colortex, gl_TexCoord[0].xy) * gl_Color;
    gl_FragData[0] = vec4(c.rgb * (0.25 + 0.75 * diffuse * lit), c.a);
    gl_FragData[1] = vec4(depth);
}

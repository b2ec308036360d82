#version 130
// The cloud scene's dust: squares of the sprite texture in their colour,
// fading into the fog's black with depth. The squares face the eye, so all
// four corners of one lie at the same depth: the linear fog, worked out at the
// corners, is the same all over the square, and so is the colour (flat).
// Black fog only scales the colour, clamped to white first as a vertex
// colour always is.
flat out vec4 colour;
out vec2 spot;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    spot = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy;
    float fog = clamp((gl_Fog.end - abs(eye.z)) * gl_Fog.scale, 0.0, 1.0);
    vec4 lit = clamp(gl_Color, 0.0, 1.0);
    colour = vec4(lit.rgb * fog, lit.a);
}

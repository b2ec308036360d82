#version 120
// The cloud scene's dust: squares of the sprite texture in their colour,
// fading into the fog's black with depth. The linear fog is worked out at the
// corners and carried in the colour: it is linear in depth, as everything
// between the corners is, and black fog only scales the colour.
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * eye;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    float fog = clamp((gl_Fog.end - abs(eye.z)) * gl_Fog.scale, 0.0, 1.0);
    gl_FrontColor = vec4(gl_Color.rgb * fog, gl_Color.a);
}

#version 120
// A lit mesh with a shadow map: the shadow coordinate comes from texture matrix 1.
varying vec4 shadowCoord;
varying vec3 normal;
varying float depth;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    shadowCoord = gl_TextureMatrix[1] * gl_Vertex;
    normal = normalize(gl_NormalMatrix * gl_Normal);
    depth = -eye.z;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ProjectionMatrix * eye;
}

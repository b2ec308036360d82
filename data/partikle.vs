#version 120
// A point sprite whose size shrinks with distance (size: pixels at distance 1).
uniform float size;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_PointSize = max(size / max(-eye.z, 0.1), 1.0);
    gl_FrontColor = gl_Color;
    gl_Position = gl_ProjectionMatrix * eye;
}

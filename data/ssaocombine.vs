#version 120
// A screen-filling quad: texture coordinates from unit 0.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}

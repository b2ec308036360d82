#version 120
// One texel of the position texture per fragment: the quad covers the target.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}

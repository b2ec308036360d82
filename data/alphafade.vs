#version 120
// A picture drawn upright (its first row at the top of the quad) in the
// current colour.
void main()
{
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.x, 1.0 - gl_MultiTexCoord0.y, 0.0, 1.0);
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}

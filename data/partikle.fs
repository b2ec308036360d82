#version 120
// The sprite texture in the point's colour.
uniform sampler2D spritetex;

void main()
{
    gl_FragColor = texture2D(spritetex, gl_PointCoord) * gl_Color;
}

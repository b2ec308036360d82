#version 120
// The sprite in the square's colour, into both colour buffers.
uniform sampler2D spritetex;

void main()
{
    gl_FragColor = texture2D(spritetex, gl_TexCoord[0].xy) * gl_Color;
}

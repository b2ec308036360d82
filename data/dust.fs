#version 130
// The sprite in the square's colour, into both colour buffers.
uniform sampler2D spritetex;

flat in vec4 colour;
in vec2 spot;

void main()
{
    gl_FragColor = texture(spritetex, spot) * colour;
}

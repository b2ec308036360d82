#version 120
// The classic plasma: sums of sines over the screen, cycled through a palette.
uniform float time;

void main()
{
    vec2 p = gl_TexCoord[0].xy * 8.0;
    float v = sin(p.x + time) + sin(p.y * 0.7 + time * 1.3) + sin((p.x + p.y) * 0.6 + time * 0.7) +
              sin(length(p - vec2(4.0)) * 1.2 - time * 1.7);
    vec3 c = 0.5 + 0.5 * cos(vec3(0.0, 2.1, 4.2) + v * 1.6);
    gl_FragColor = vec4(c, 1.0);
}

#version 120
// The sprite, shaded, into colour buffer 0; the point's distance from the eye
// into the float buffer 1, for the occlusion estimate. The sprite is read a
// few mipmap levels sharper than the point's size asks: a point of one or two
// pixels then shows the ball's bright centre instead of its faint average,
// which the alpha test would throw away.
uniform sampler2D spritetex;

varying vec4 shade;
varying float depth;

void main()
{
    vec4 s = texture2D(spritetex, gl_PointCoord, -3.0);
    gl_FragData[0] = vec4(s.rgb * shade.rgb, s.a * shade.a);
    gl_FragData[1] = vec4(depth);
}

#version 120
// The sprite, shaded, into colour buffer 0; the point's distance from the eye
// into the float buffer 1, for the occlusion estimate.
uniform sampler2D spritetex;

varying vec4 shade;
varying float depth;

void main()
{
    vec4 s = texture2D(spritetex, gl_PointCoord);
    gl_FragData[0] = vec4(s.rgb * shade.rgb, s.a * shade.a);
    gl_FragData[1] = vec4(depth);
}

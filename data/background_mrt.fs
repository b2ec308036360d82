#version 120
// A vertical gradient from bottom to top colour into buffer 0, and the far
// distance into buffer 1 so the occlusion passes see nothing here.
uniform vec3 bottom;
uniform vec3 top;
uniform float far;

void main()
{
    float t = gl_TexCoord[0].y;
    gl_FragData[0] = vec4(mix(bottom, top, t * t * (3.0 - 2.0 * t)), 1.0);
    gl_FragData[1] = vec4(far);
}

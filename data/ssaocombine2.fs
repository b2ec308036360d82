#version 120
// The picture times its ambient occlusion, with strength.
uniform sampler2D colortex;
uniform sampler2D ssaotex;
uniform float strength;

void main()
{
    vec4 c = texture2D(colortex, gl_TexCoord[0].xy);
    float ao = texture2D(ssaotex, gl_TexCoord[0].xy).r;
    gl_FragColor = vec4(c.rgb * mix(1.0, ao, strength), c.a);
}

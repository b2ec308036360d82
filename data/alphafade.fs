#version 120
// Reveals the picture where its alpha passes the limit: at limit 0 nothing
// shows, at 1 everything whose alpha is above 0.08; as the limit rises the
// brightest alpha appears first, behind a soft edge.
uniform sampler2D t_color;
uniform float limit;

void main()
{
    vec4 c = texture2D(t_color, gl_TexCoord[0].xy);
    float edge = mix(1.04, 0.04, clamp(limit, 0.0, 1.0));
    float a = smoothstep(edge - 0.04, edge + 0.04, c.a);
    gl_FragColor = vec4(c.rgb * gl_Color.rgb, a * gl_Color.a);
}

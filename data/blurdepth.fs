#version 120
// A depth-aware blur of the cloud's distance buffer along one direction, over
// every texel from -radius to +radius: neighbours farther than threshold from
// the centre's distance, and empty texels (0), do not count, so edges stay
// where they are. The loop runs to the radius itself, so any radius is whole
// and symmetric.
uniform sampler2D t_color;
uniform vec2 direction;
uniform int radius;
uniform float threshold;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    float centre = texture2D(t_color, uv).r;
    float reach = 1.0 / (float(radius) + 1.0);
    float sum = 0.0;
    float weight = 0.0;
    for (int n = -radius; n <= radius; n++) {
        float i = float(n);
        float d = texture2D(t_color, uv + direction * i).r;
        float x = i * reach;
        float w = (1.0 - x * x) * (1.0 - x * x);  // a bell that reaches 0 past the radius
        if (d <= 0.0 || (centre > 0.0 && abs(d - centre) > threshold))
            w = 0.0;
        sum += d * w;
        weight += w;
    }
    gl_FragColor = vec4(weight > 0.0 ? sum / weight : 0.0);
}

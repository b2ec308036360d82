#version 130
// A depth-aware blur of the cloud's distance buffer along one direction (along
// x or along y), over every step from -radius to +radius: neighbours farther
// than threshold from the centre's distance, and empty texels (0), do not
// count, so edges stay where they are. The loop runs to the radius itself, so
// any radius is whole and symmetric. Reads are the sampler's (linear, clamped
// to the edge); where every step is a whole texel they land on texel centres,
// and one texel fetch stands in for the filtered read of four.
uniform sampler2D t_color;
uniform vec2 direction;
uniform int radius;
uniform float threshold;

float centre;

// Adds the read d with the bell's weight w, unless it is empty or across an edge.
void add(float d, float w, inout float sum, inout float weight)
{
    if (d <= 0.0 || (centre > 0.0 && abs(d - centre) > threshold))
        w = 0.0;
    sum += d * w;
    weight += w;
}

// The bell of step n: 1 at the centre, reaching 0 past the radius.
float bell(int n, float reach)
{
    float x = float(n) * reach;
    return (1.0 - x * x) * (1.0 - x * x);
}

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    ivec2 size = textureSize(t_color, 0);
    vec2 step = direction * vec2(size); // in texels
    float reach = 1.0 / (float(radius) + 1.0);
    float sum = 0.0;
    float weight = 0.0;
    if (all(lessThan(abs(step - floor(step + 0.5)), vec2(0.001)))) {
        ivec2 here = ivec2(uv * vec2(size));
        ivec2 texels = ivec2(floor(step + 0.5));
        centre = texelFetch(t_color, here, 0).r;
        for (int n = -radius; n <= radius; n++)
            add(texelFetch(t_color, clamp(here + texels * n, ivec2(0), size - 1), 0).r, bell(n, reach), sum, weight);
    } else {
        centre = texture2D(t_color, uv).r;
        for (int n = -radius; n <= radius; n++)
            add(texture2D(t_color, uv + direction * float(n)).r, bell(n, reach), sum, weight);
    }
    gl_FragColor = vec4(weight > 0.0 ? sum / weight : 0.0);
}

#version 440
// One direction of a separable Gaussian blur.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texelStep; // one texel along the pass direction, in texture coordinates
    float sigma;    // in texels
};

layout(binding = 1) uniform sampler2D source;

// Fixed bound so that the shader also builds for GLSL ES 100; covers 3 sigma up to sigma 8.
const int kRadius = 24;

void main()
{
    float twoSigmaSquared = 2.0 * sigma * sigma;
    vec4 sum = texture(source, qt_TexCoord0);
    float total = 1.0;
    // Beyond 3 sigma the weights are below 1 %: those taps are skipped.
    float reach = min(float(kRadius), ceil(3.0 * sigma));
    for (int i = 1; i <= kRadius; ++i) {
        float offset = float(i);
        if (offset > reach)
            break;
        float weight = exp(-offset * offset / twoSigmaSquared);
        sum += (texture(source, qt_TexCoord0 + offset * texelStep) + texture(source, qt_TexCoord0 - offset * texelStep)) * weight;
        total += 2.0 * weight;
    }
    fragColor = sum / total * qt_Opacity;
}

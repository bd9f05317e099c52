#version 440
// Shows part of the blurred texture, scaled up, inside a rectangle with rounded corners.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 subRect;   // x, y, width, height of the shown part, in texture coordinates
    vec2 itemSize;  // logical pixels
    float radius;   // corner radius, logical pixels
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 colour = texture(source, subRect.xy + qt_TexCoord0 * subRect.zw);
    // Signed distance to the rounded rectangle, anti-aliased over one pixel.
    vec2 halfSize = itemSize * 0.5;
    vec2 q = abs(qt_TexCoord0 * itemSize - halfSize) - (halfSize - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    fragColor = colour * coverage * qt_Opacity;
}

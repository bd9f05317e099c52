#version 440
// A picture cut to a rectangle with rounded corners (anti-aliased over one pixel). The
// rectangle is given in the item's logical pixels and may reach beyond the item, so a picture
// that fills only part of a rounded panel takes the panel's corners where it meets them.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;  // logical pixels
    vec4 clipRect;  // x, y, width, height, logical pixels of the item
    float radius;   // corner radius, logical pixels
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 colour = texture(source, qt_TexCoord0);
    vec2 halfSize = clipRect.zw * 0.5;
    vec2 q = abs(qt_TexCoord0 * itemSize - (clipRect.xy + halfSize)) - (halfSize - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    fragColor = colour * coverage * qt_Opacity;
}

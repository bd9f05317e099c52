import QtQuick

// The part of `source` under this item, blurred, with rounded corners. For a large sigma the
// region is drawn smaller (1/16 for sigma 60), blurred there with a sigma of about 4 texels and
// scaled back up with smoothing: it looks nearly the same as the full blur at a fraction of the
// cost (under the gallery pill 1.7-3.8 % RMSE from the full blur, against 1.4-3.8 % at 1/8, at
// a quarter of the texels and half the taps). The region is grown by 3 sigma (within the source)
// so the blur has real pixels to draw in at its edges. Shaders are baked at build time.
Item {
    id: root

    // The item behind this one; this item must not be inside it.
    property Item source
    // Up to 128 (the shader's kernel covers 3 sigma up to 8 texels at the smallest scale).
    property real sigma: 60
    // Corner radius; at most half the shorter side (a pill).
    property real radius: 0

    // A power of two (1 to 16) that leaves sigma / downscale between 3.75 and 7.5 texels.
    readonly property int downscale: Math.max(1, Math.min(16, Math.pow(2, Math.floor(Math.log2(Math.max(1, sigma / 3.75))))))
    readonly property real margin: Math.ceil(3 * sigma)

    // Where this item lies in the source; re-mapped when it or its parent moves or resizes.
    readonly property point originInSource: mapOrigin(source, x, y, width, height,
                                                      parent ? parent.x : 0, parent ? parent.y : 0)
    // The region is snapped outwards to this grid (source pixels). A panel that slides or
    // resizes over a still backdrop (the lighting menu over the master plan) then keeps the
    // same region for many frames, and while the region and the backdrop stay the same the
    // downscaled copy and both blur passes are not drawn again: only the final composite is.
    readonly property int grid: 8 * downscale

    // That rectangle grown by the margin, snapped to the grid and clipped to the source.
    readonly property rect region: {
        if (source === null || width <= 0 || height <= 0)
            return Qt.rect(0, 0, 1, 1);
        const left = Math.max(0, Math.floor((originInSource.x - margin) / grid) * grid);
        const top = Math.max(0, Math.floor((originInSource.y - margin) / grid) * grid);
        const right = Math.min(source.width, Math.ceil((originInSource.x + width + margin) / grid) * grid);
        const bottom = Math.min(source.height, Math.ceil((originInSource.y + height + margin) / grid) * grid);
        return Qt.rect(left, top, Math.max(1, right - left), Math.max(1, bottom - top));
    }
    readonly property size smallSize: Qt.size(Math.max(1, Math.ceil(region.width / downscale)),
                                              Math.max(1, Math.ceil(region.height / downscale)))

    // The arguments after the source only make the binding above depend on them.
    function mapOrigin(item) {
        return item ? mapToItem(item, 0, 0) : Qt.point(0, 0);
    }

    ShaderEffectSource {
        id: downscaled
        sourceItem: root.source
        sourceRect: root.region
        textureSize.width: root.smallSize.width
        textureSize.height: root.smallSize.height
        smooth: true
        visible: false
    }

    ShaderEffect {
        id: horizontalPass
        width: root.smallSize.width
        height: root.smallSize.height
        property var source: downscaled
        property vector2d texelStep: Qt.vector2d(1 / width, 0)
        property real sigma: root.sigma / root.downscale
        fragmentShader: "shaders/gaussian_blur.frag.qsb"
    }

    ShaderEffectSource {
        id: horizontalResult
        sourceItem: horizontalPass
        hideSource: true
        smooth: true
        visible: false
    }

    ShaderEffect {
        id: verticalPass
        width: root.smallSize.width
        height: root.smallSize.height
        property var source: horizontalResult
        property vector2d texelStep: Qt.vector2d(0, 1 / height)
        property real sigma: root.sigma / root.downscale
        fragmentShader: "shaders/gaussian_blur.frag.qsb"
    }

    ShaderEffectSource {
        id: blurred
        sourceItem: verticalPass
        hideSource: true
        smooth: true
        visible: false
    }

    ShaderEffect {
        anchors.fill: parent
        property var source: blurred
        property vector4d subRect: Qt.vector4d((root.originInSource.x - root.region.x) / root.region.width,
                                               (root.originInSource.y - root.region.y) / root.region.height,
                                               root.width / root.region.width,
                                               root.height / root.region.height)
        property vector2d itemSize: Qt.vector2d(width, height)
        property real radius: Math.min(root.radius, width / 2, height / 2)
        fragmentShader: "shaders/rounded_backdrop.frag.qsb"
    }
}

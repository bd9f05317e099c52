import QtQuick

// The part of `source` under this item, blurred, with rounded corners. For a large sigma the
// region is drawn at 1/8 of its size, blurred there with sigma / 8 and scaled back up with
// smoothing: it looks nearly the same as the full blur at a fraction of the cost. The region is
// grown by 3 sigma (within the source) so the blur has real pixels to draw in at its edges.
// Shaders are baked at build time.
Item {
    id: root

    // The item behind this one; this item must not be inside it.
    property Item source
    // Up to 64 (the shader's kernel covers 3 sigma up to 8 texels at 1/8 scale).
    property real sigma: 60
    // Corner radius; at most half the shorter side (a pill).
    property real radius: 0

    readonly property int downscale: 8
    readonly property real margin: Math.ceil(3 * sigma)

    // Where this item lies in the source; re-mapped when it or its parent moves or resizes.
    readonly property point originInSource: mapOrigin(source, x, y, width, height,
                                                      parent ? parent.x : 0, parent ? parent.y : 0)
    // That rectangle grown by the margin and clipped to the source.
    readonly property rect region: {
        if (source === null || width <= 0 || height <= 0)
            return Qt.rect(0, 0, 1, 1);
        const left = Math.max(0, Math.floor(originInSource.x - margin));
        const top = Math.max(0, Math.floor(originInSource.y - margin));
        const right = Math.min(source.width, Math.ceil(originInSource.x + width + margin));
        const bottom = Math.min(source.height, Math.ceil(originInSource.y + height + margin));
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
        textureSize: root.smallSize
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

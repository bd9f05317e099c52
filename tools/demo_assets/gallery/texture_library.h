#pragma once

#include "demo_assets/gallery/scene.h"

#include <cstdint>

namespace marlowen::demo {

enum class FacadeStyle { WhiteBalconies,
                         Brick,
                         GlassTower,
                         Stone,
                         Graphite,
                         Terracotta,
                         Plain };
enum class ShopfrontStyle { Lobby,
                            Retail,
                            Cafe };
enum class Surface {
    Asphalt,
    Paving,
    Granite,
    Grass,
    Rubber,
    RubberBlue,
    Deck,
    Water,
    Sand,
    Gravel,
    FlowerBed,
    Marble,
    Meadow,
};

struct FacadeOptions {
    FacadeStyle style{FacadeStyle::WhiteBalconies};
    bool night{false};
    // Share of windows lit at night (or after sunset).
    double litShare{0.45};
    // How far walls sink into the dark at night; lower for dusk.
    double nightDarkening{0.72};
    double pxPerMetre{20};
    int bays{6};
    int floors{4};
    std::uint64_t seed{1};
};

// Repeating tiles for walls and ground; each tile is a whole number of window bays and floors
// (3 m each), so the pattern lines up with the roof.
[[nodiscard]] TexturePtr facadeTexture(const FacadeOptions& options);
// A ground floor band 4.5 m high.
[[nodiscard]] TexturePtr shopfrontTexture(ShopfrontStyle style, bool night, double pxPerMetre, std::uint64_t seed);
[[nodiscard]] TexturePtr surfaceTexture(Surface surface, std::uint64_t seed, double pxPerMetre = 40);

// The wall colour a facade style reads as from afar (roof seams, far buildings).
[[nodiscard]] QColor facadeBaseColour(FacadeStyle style);

} // namespace marlowen::demo

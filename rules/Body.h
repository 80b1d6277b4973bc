#pragma once

// The Body a die's face counts for, in normal damage, an explosion's falloff and an effect roll
// counted for Body: none for a 1, two for a 6, one between. A face below 1 (a die an explosion
// has worn away) counts none.
constexpr int BodyOfFace(int face) {
    if (face >= 6) {
        return 2;
    }
    return face >= 2 ? 1 : 0;
}

// The particle scenes set their fountains in groups of six at one spot: fountain k of a group
// stands a hundredth lower than fountain k - 1, has palette colour k and the k-th of six rising
// phase offsets (plus the group's shift), so that the six weave around each other.
#ifndef VURKEL_SCENES_FOUNTAINS_H
#define VURKEL_SCENES_FOUNTAINS_H

#include "Objects/ParticleSystem.h"

#include <memory>
#include <vector>

// One group: where its first, highest fountain stands, and how far its offsets are shifted.
struct FountainGroup
{
    float x;
    float height;
    float z;
    float offsetShift;
};

constexpr unsigned int FOUNTAINS_PER_GROUP = 6;
constexpr unsigned int FOUNTAIN_POOL_SIZE = 500;
constexpr float FOUNTAIN_STAGGER = 0.01f;
constexpr float FOUNTAIN_OFFSETS[FOUNTAINS_PER_GROUP] = {0.2f, 0.4f, 0.6f, 0.7f, 0.9f, 1.1f};

// Appends the six fountains of a group to `systems`, highest first.
template <typename System>
void addFountainGroup(std::vector<std::unique_ptr<System>>& systems, const FountainGroup& group)
{
    for (unsigned int k = 0; k < FOUNTAINS_PER_GROUP; ++k)
    {
        const Vector3f start(group.x, group.height - FOUNTAIN_STAGGER * k, group.z);
        systems.push_back(std::make_unique<System>(start, particlePalette[k], FOUNTAIN_POOL_SIZE,
                                                   FOUNTAIN_OFFSETS[k] + group.offsetShift));
    }
}

#endif

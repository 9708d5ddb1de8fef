// The grid's spectrum groups are drawn at random and may share points; a shared point sinks again
// in a later group whose band is silent. Tests that read one band's effect take a point of that
// band's group alone.
#ifndef VURKEL_TESTS_GRIDGROUPS_H
#define VURKEL_TESTS_GRIDGROUPS_H

#include "Objects/Grid.h"

#include <algorithm>
#include <optional>

// A point of group `group` that no other group holds, if there is one.
inline std::optional<unsigned int> pointOfGroupAlone(const Grid& grid, std::size_t group)
{
    const auto& groups = grid.getSpectrumGroups();
    for (unsigned int point : groups[group])
    {
        bool shared = false;
        for (std::size_t other = 0; other < groups.size() && !shared; ++other)
            shared = other != group && std::find(groups[other].begin(), groups[other].end(), point) != groups[other].end();
        if (!shared)
            return point;
    }
    return std::nullopt;
}

#endif

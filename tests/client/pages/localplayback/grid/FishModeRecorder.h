#pragma once

// The display combinations the player was asked to dewarp with, in order: the test program
// stands in front of the player's entry and passes every call on to it.

#include <vector>

namespace lpgtest {

std::vector<int> FishModes();
void ClearFishModes();

}  // namespace lpgtest

#ifndef VN_FISH_PARAM_H
#define VN_FISH_PARAM_H

// The combination tables: mounting, views per model and the defaults of every record.

#include "VNFishEye.h"

#include <cstdint>

using FishModelTable = uint8_t[FISH_COMB_COUNT][FISH_MODEL_COUNT];

// π as the builders and the controller take it.
constexpr float kFishPi = 3.1415925f;

// Whether `comb` names one of the 41 records (0 to 40).
bool fishCombValid(vnFISHEYE_COMB_TYPE_E comb);
// Mounting of a combination; any other value is reported and yields FISH_MOUNT_INVALID.
vnFISHEYE_MOUNT_MODE_E fishCombType2MountMode(vnFISHEYE_COMB_TYPE_E comb);
void fishCreateModelTable(FishModelTable& table);
// Number of views of a combination, 0 for a value outside 0 to 40.
int32_t fishGetChn(vnFISHEYE_COMB_TYPE_E comb);
void fishParamDefault(vnFISHEYE_ATTR_S records[FISH_COMB_COUNT], const FishModelTable& table);
// The plain combinations draw the whole picture flat.
bool fishCombPlain(vnFISHEYE_COMB_TYPE_E comb);

#endif

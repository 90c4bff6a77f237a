#ifndef VN_SDKWRAPPER_PARAMS_ALARM_PERIMETERZONE_H
#define VN_SDKWRAPPER_PARAMS_ALARM_PERIMETERZONE_H

// Perimeter zone intrusion on each channel (command 703): the record, keys and answer of the
// perimeter line page, its lines being the zone's edges.

#include <cstdint>

#include "PerimeterLine.h"

class PerimeterZone : public PerimeterLine {
public:
    static constexpr int32_t kMessage = 703;

    PerimeterZone();
};

#endif

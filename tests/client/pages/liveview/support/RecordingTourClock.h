#pragma once

// A tour clock for tests: it records every dwell it is started with and never fires by
// itself; the test fires the steps.

#include <vector>

#include "TourClock.h"

namespace livetest {

class RecordingTourClock : public TourClock
{
public:
    using TourClock::TourClock;
    void start(int ms) override
    {
        dwells.push_back(ms);
        active = true;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void fire() { emit timeout(); }

    std::vector<int> dwells;
    bool active = false;
};

}  // namespace livetest

#ifndef VN_ONVIF_MAPPER_TEST_SUPPORT_H
#define VN_ONVIF_MAPPER_TEST_SUPPORT_H

// A logged-in simulated camera for the parameter mapper tests, with the helpers that build
// their requests and collect what they deliver.

#include <cstring>
#include <string>
#include <vector>

#include "OnvifTestSupport.h"

namespace onviftest {

// Collects the records a list callback delivers.
struct DeliveredRecords {
    std::size_t size = 0;
    std::vector<std::vector<uint8_t>> records;

    static void Element(void* record, void* user)
    {
        auto* self = static_cast<DeliveredRecords*>(user);
        const auto* bytes = static_cast<const uint8_t*>(record);
        self->records.emplace_back(bytes, bytes + self->size);
    }

    template <typename Record>
    Record First() const
    {
        Record r;
        std::memset(&r, 0, sizeof r);
        if (!records.empty()) {
            std::memcpy(&r, records.front().data(), std::min(sizeof r, records.front().size()));
        }
        return r;
    }
};

class MapperSimTest : public OnvifSimTest {
protected:
    // A logged-in camera whose login calls are forgotten.
    void* Online(onvifsim::SimConfig config = onvifsim::SimConfig()) { return LoggedIn(m_recorder, std::move(config)); }

    VNNetQueryParamParam ListQuery(uint32_t type, uint32_t elementSize)
    {
        m_delivered.size = elementSize;
        VNNetQueryParamParam query{};
        query.type = type;
        query.elementSize = elementSize;
        query.elementCallback = &DeliveredRecords::Element;
        query.userData = &m_delivered;
        return query;
    }

    template <typename Record>
    static VNNetSetParamParam ListWrite(uint32_t type, Record& record)
    {
        record.StructSize = sizeof record;
        VNNetSetParamParam set{};
        set.type = type;
        set.list = &record;
        set.count = 1;
        return set;
    }

    // The imaging and analytics operations the camera received, in order.
    std::vector<std::string> ServiceCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& op : m_sim->Operations()) {
            if (op.rfind("Imaging.", 0) == 0 || op.rfind("Analytics.", 0) == 0) {
                calls.push_back(op);
            }
        }
        return calls;
    }

    StatusRecorder m_recorder;
    DeliveredRecords m_delivered;
};

} // namespace onviftest

#endif

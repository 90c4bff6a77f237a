#ifndef VN_ONVIF_LOGGED_IN_CAMERA_SUPPORT_H
#define VN_ONVIF_LOGGED_IN_CAMERA_SUPPORT_H

// A logged-in simulated camera and parameter requests through the exported interface, as
// the client makes them: queries answered through the list callback, writes of one list
// record.

#include <string>
#include <vector>

#include "OnvifTestSupport.h"

namespace onviftest {

template <typename Record>
struct ListAnswer {
    std::vector<Record> records;
    static void Element(void* record, void* user)
    {
        static_cast<ListAnswer*>(user)->records.push_back(*static_cast<Record*>(record));
    }
};

class LoggedInCameraTest : public OnvifSimTest {
protected:
    // Starts the camera, logs in and forgets the login's calls.
    void Online(onvifsim::SimConfig config = onvifsim::SimConfig())
    {
        m_handle = LoggedIn(m_recorder, std::move(config));
        ASSERT_NE(m_handle, nullptr);
    }

    // The records the query delivered; empty when it failed.
    template <typename Record>
    std::vector<Record> Query(uint32_t type, uint32_t elementSize = sizeof(Record), int* result = nullptr)
    {
        ListAnswer<Record> answer;
        VNNetQueryParamParam query{};
        query.type = type;
        query.elementSize = elementSize;
        query.elementCallback = &ListAnswer<Record>::Element;
        query.userData = &answer;
        const int rc = VNOnvifQueryParam(m_handle, &query);
        if (result != nullptr) {
            *result = rc;
        }
        EXPECT_EQ(rc == 1, answer.records.size() == 1) << "type " << type;
        return answer.records;
    }

    template <typename Record>
    int Set(uint32_t type, Record* list, uint32_t count = 1)
    {
        VNNetSetParamParam set{};
        set.type = type;
        set.list = list;
        set.count = count;
        return RORirurUetParam(m_handle, &set);
    }

    // The operations the camera served since the last ClearCalls, without the clock reads
    // that date every request's token.
    std::vector<std::string> Served() const { return RequestsServed(); }

    StatusRecorder m_recorder;
    void* m_handle = nullptr;
};

} // namespace onviftest

#endif

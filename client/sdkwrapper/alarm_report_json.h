#ifndef VN_SDKWRAPPER_ALARM_REPORT_JSON_H
#define VN_SDKWRAPPER_ALARM_REPORT_JSON_H

// A device's alarm and status reports as the JSON alarm callback receives them: a kind name
// and an object per report type, and the per-channel alarm-state table ("hdd", "record",
// "io", "motion", ... each 0 idle, 1 reported active, 2 named by a recording) that the
// reports keep up to date.
//
// Every report is first copied into a zeroed record of its type's size: a short report reads
// as zeros beyond its end, a long one is cut, and nothing is read outside the report. The
// translations are pure; the table is one connection's and is used on its connection thread
// (its owner guards it).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <json/json.h>

#include "VNNet.h"

class alarm_report_json {
public:
    static constexpr std::size_t kMaxChannels = 256;
    static constexpr std::size_t kColumns = 10;
    static constexpr const char* kTableKind = "VNSDKAlarmStatus";

    enum column { hdd, record, io, motion, lens_cover, lcd, sod, pid, smart, pir };

    // What the login reply says about how the device reports.
    struct device_facts {
        int kind = 0;
        std::size_t channels = 0;
        bool long_alarms = false;  // alarm records of 616 bytes, not 36
        bool pir_json = false;     // a device of another kind than 4 still reports PIR alarms
        bool status_table = false; // device status reports set the table
    };
    static device_facts facts_of(const DevLoginRsp& reply);

    // The kind and object of a report; false when the type has none or the object is empty.
    // A 611 object is built from `channel_reports` (the stored records), not from the report.
    static bool report_object(uint16_t type, const void* data, uint32_t size, const device_facts& device,
                              const std::vector<RemoteChnStatusRpt>& channel_reports, std::string& kind,
                              Json::Value& object);

    // A video-loss report's online flags: each channel below `channels` whose valid bit is
    // set becomes the inverse of its loss bit. True when any valid bit was set.
    static bool apply_video_loss(const void* data, uint32_t size, std::size_t channels, uint8_t* online);

    // All states 0 and no cause held by a recording.
    void reset();
    // Applies one report to the table; true when the report's type and conditions changed
    // it. `record_status` is the record status of the device's last status report.
    bool apply(uint16_t type, const void* data, uint32_t size, const device_facts& device, uint32_t record_status);
    // One object of the ten columns per channel, `channels` of them.
    Json::Value table(std::size_t channels) const;
    int state(std::size_t channel, column c) const { return rows_[channel][c]; }

private:
    void apply_event(column c, const std::vector<uint8_t>& record, std::size_t channels);
    void apply_record_status(const std::vector<uint8_t>& record, std::size_t channels, uint32_t record_status);
    void apply_device_status(const std::vector<uint8_t>& record, std::size_t channels);

    uint8_t rows_[kMaxChannels][kColumns] = {};
    bool motion_held_ = false;
    bool input_held_ = false;
    bool pir_held_ = false;
};

#endif

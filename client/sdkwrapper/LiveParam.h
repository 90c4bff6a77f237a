#ifndef VN_SDKWRAPPER_LIVEPARAM_H
#define VN_SDKWRAPPER_LIVEPARAM_H

// The live-view switches of a channel (device parameter 715): intrusion cross-line, preview
// audio, floodlight mode and brightness, audio alarm, flash light and its frequency, line-out
// volume, two action flags that are only written, and the camera's ONVIF version. The page
// holds the records of its last whole query and, per device and channel, the record of the
// last one-channel query; a one-channel save writes its fields over the record of that
// device's and channel's query, and without one it sends nothing. A save whose values have
// the wrong types sends nothing and keeps the record as it was.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <json/json.h>

#include "CParamBase.h"
#include "ParamChannelMaskRequest.h"
#include "ParamChannelRecords.h"
#include "ParamHeldRecords.h"
#include "ParamJsonIn.h"

class LiveParam : public CParamBase {
public:
    static constexpr int32_t kMessage = 715;
    static constexpr std::size_t kRecordBytes = 64;
    using Record = std::array<uint8_t, kRecordBytes>;

    std::string QueryAll(std::string selection) override;
    std::string QueryOne(int channel) override;
    int SaveOne(int channel, std::string text) override;

    // The answer object of a record.
    static Json::Value recordToJson(const Record& record, int chn);
    // Writes the object's fields into the record for a one-channel save; the fields written
    // only when present keep their bytes when the object does not name them. Conversion
    // failures are noted in `in`.
    static void writeRecord(vnparam::ParamJsonIn& in, Record& record, int channel);
    // The channel selector of a one-channel save.
    static uint32_t channelSelector(int channel);

private:
    // 1 done, 2 no right, 0 failed; each delivered record goes to `delivered`.
    int query(const vnparam::ParamChannelMaskRequest& request, std::vector<Record>& delivered);

    vnparam::ParamHeldRecords<Record> held_;
    // The record of the last one-channel query, per device and channel.
    vnparam::ParamChannelRecords<Record> single_;
};

#endif

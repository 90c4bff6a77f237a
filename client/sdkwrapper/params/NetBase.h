#ifndef VN_SDKWRAPPER_PARAMS_NETBASE_H
#define VN_SDKWRAPPER_PARAMS_NETBASE_H

// The device's base network settings (command 511, one 460-byte record per device) handed
// out as one object together with the keys of two companion records: the IPv6 addresses
// (600, 136 bytes) and the RTSP ports (548, 88 bytes; only its port, external port and
// IpEye switch are this page's, every other byte goes back as the device sent it).
//
// A query reads all three (the base record from the defaults when asked, the companions
// always current); a companion the device does not deliver, or refuses, leaves its keys out
// of the answer and is not written by the next save. A refused base read answers the
// cleared record, as the callers expect of this page, and holds nothing, so a save after it
// sends nothing.
//
// A save writes the RTSP record, then the base record, then the IPv6 record (only when the
// device's "UseIPV6" of the last query is set). Which of the three credential sets of the
// base record the save writes is chosen by the new "NetworkMode" or the input key "curPage".
// A refused right on any of the writes ends the save at once with 2; the save is done (1)
// only when every record it sent was taken. A value the JSON cannot give as the field's
// number (text, array, out of range) ends the save before anything is sent.

#include <cstddef>
#include <cstdint>
#include <string>

#include "CParamBase.h"
#include "ParamHeldRecords.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

class NetBase : public CParamBase {
public:
    static constexpr int32_t kMessage = 511;
    static constexpr uint32_t kIpv6Message = 600;
    static constexpr uint32_t kRtspMessage = 548;
    static constexpr std::size_t kBaseBytes = 460;
    static constexpr std::size_t kIpv6Bytes = 136;
    static constexpr std::size_t kRtspBytes = 88;
    using BaseRecord = vnparam::ParamRecord<kBaseBytes>;
    using Ipv6Record = vnparam::ParamRecord<kIpv6Bytes>;
    using RtspRecord = vnparam::ParamRecord<kRtspBytes>;

    // The three records of one device as the last query left them.
    struct Records {
        BaseRecord base{};
        Ipv6Record ipv6{};
        RtspRecord rtsp{};
        bool ipv6Read = false;  // the device delivered the IPv6 record
        bool rtspRead = false;  // ... and the RTSP record
    };

    NetBase();

    using CParamBase::QueryAll;
    std::string QueryAll(bool defaults) override;
    // Its switches and secrets: the keys keep the answer's order. Which credentials a save
    // writes follows the network mode the device holds, so the writer is not described.
    ParamForm Form() const override;
    int SaveAll(std::string text) override;

    // The keys of the base record.
    static Json::Value StructToJson(const BaseRecord& record);
    // The answer: the base keys and those of each companion that was read.
    static Json::Value Merge(const Records& records);
    // The saved object written into the records: the base record always, the RTSP record
    // when it was read, the IPv6 record when it was read and the base record's "UseIPV6"
    // (the device's, never the JSON's) is set. The caller asks `in.ok()` before sending.
    static void Split(vnparam::ParamJsonIn& in, Records& records);
    // Whether a save sends the IPv6 record / the RTSP record.
    static bool SendsIpv6(const Records& records);
    static bool SendsRtsp(const Records& records) { return records.rtspRead; }

private:
    vnparam::ParamHeldRecords<Records> held_;
};

#endif

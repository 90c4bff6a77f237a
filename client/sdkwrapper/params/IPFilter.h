#ifndef VN_SDKWRAPPER_PARAMS_IPFILTER_H
#define VN_SDKWRAPPER_PARAMS_IPFILTER_H

// The device's IPv4 filter list (command 547): an 8-byte head with the filter switch and a
// list of 16-byte entries, each an address and a switch. The entries in use come first: the
// list ends at the first entry whose first address byte is 0, and only the entries before it
// are handed out ("Count", "IpInfo"). A save writes the handed-out entries back by position
// and marks every further entry as not in use (its first address byte 0, its other bytes as
// read); it always sends the head and every entry the device listed.
//
// The request text read ({"ch": n}) asks for the first 16 mask bits when "ch" is 0 and for
// every channel otherwise. Defaults are not offered: a defaults read answers the current
// values. The head and the entries are held per device; a refused read answers "no_right"
// and holds nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "CParamBase.h"
#include "ParamChannelMaskRequest.h"
#include "ParamHeldRecords.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

class IPFilter : public CParamBase {
public:
    static constexpr int32_t kMessage = 547;
    static constexpr std::size_t kHeadBytes = 8;
    static constexpr std::size_t kEntryBytes = 16;
    using HeadRecord = vnparam::ParamRecord<kHeadBytes>;
    using EntryRecord = vnparam::ParamRecord<kEntryBytes>;

    IPFilter();

    std::string QueryAll(bool defaults) override;
    std::string QueryAll(std::string data) override;
    int SaveAll(std::string text) override;
    // Its switches only: the keys keep the answer's order.
    ParamForm Form() const override;

    // The number of entries in use: those before the first with a first address byte of 0.
    static std::size_t CountInUse(const std::vector<EntryRecord>& entries);
    static Json::Value StructToJson(const HeadRecord& head, const std::vector<EntryRecord>& entries);
    // Writes a saved object over the head and the entries (sizes set); the reader notes a
    // conversion failure.
    static void JsonToStruct(vnparam::ParamJsonIn& in, HeadRecord& head, std::vector<EntryRecord>& entries);
    // The request of a text read: the first 16 channels for "ch" 0, every channel otherwise.
    static vnparam::ParamChannelMaskRequest MaskOf(int32_t channel);

private:
    struct Held {
        HeadRecord head{};
        std::vector<EntryRecord> entries;
    };
    std::string query(const vnparam::ParamChannelMaskRequest& mask);

    vnparam::ParamHeldRecords<Held> held_;
};

#endif

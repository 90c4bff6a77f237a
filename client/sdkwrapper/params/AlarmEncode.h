#ifndef VN_SDKWRAPPER_PARAMS_ALARMENCODE_H
#define VN_SDKWRAPPER_PARAMS_ALARMENCODE_H

// The alarm (event) stream's encoding of every channel beside its main stream: the page
// reads the alarm-stream records (command 815) and then the main-stream records (570) and
// answers, per channel both lists hold, the main stream's object with the alarm stream's
// object under "AlarmStream". A save writes both and sends the alarm stream first; the main
// stream goes out only when the device took the alarm stream.

#include <cstdint>
#include <vector>

#include "EncodeRecord.h"
#include "ParamHeldRecords.h"
#include "ParamListPage.h"

class AlarmEncode : public vnparam::ParamListPage<EncodeRecord::kBytes> {
public:
    static constexpr int32_t kMessage = 815;
    static constexpr uint32_t kAlarmCommand = 815;
    static constexpr uint32_t kMainCommand = 570;

    AlarmEncode();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    // The answer object of channel `index` and the save of one element into both records.
    static Json::Value StructToJson(const Record& main, const Record& alarm, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& main, Record& alarm);

protected:
    // The main-stream records alone, as the list base reads them.
    Json::Value toJson(const Record& record, int index) const override;
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override;

private:
    vnparam::ParamHeldRecords<Record> alarms_;
};

#endif

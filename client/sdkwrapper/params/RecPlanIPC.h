#ifndef VN_SDKWRAPPER_PARAMS_RECPLANIPC_H
#define VN_SDKWRAPPER_PARAMS_RECPLANIPC_H

// The recording schedule of cameras: the same device records as the recording schedule
// page (command 520), under a key of its own, showing only the week slot schedule of the
// kinds "Normal", "Motion", "Alarm", "Pir" (slot bytes) and "Sound" (bit 6 of slot words).
//
// A save takes each channel as ten flat arrays of seven numbers, one per day ("NormalLo",
// "NormalHi", ... "SoundLo", "SoundHi"), and rebuilds the slots of the seven days: each
// slot byte holds the four kinds' bits and nothing else, each slot word 64 or 0. The rest of
// the record goes back as the device sent it.

#include <cstdint>

#include "ParamListPage.h"
#include "RecPlan.h"

class RecPlanIPC : public vnparam::ParamListPage<RecPlan::kRecordBytes> {
public:
    static constexpr int32_t kMessage = 160825;
    static constexpr uint32_t kSoundFlag = 0x40;

    RecPlanIPC();

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif

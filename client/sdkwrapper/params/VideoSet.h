#ifndef VN_SDKWRAPPER_PARAMS_VIDEOSET_H
#define VN_SDKWRAPPER_PARAMS_VIDEOSET_H

// The colour settings of every channel (command 508, one 96-byte record per channel): two
// sets of chroma, brightness, contrast, saturation and sharpness, gamma, display flags and
// the sunrise and sunset times. The one-channel operations serve the live view's colour
// panel: a save names the value it changes by a key number and carries the local player's
// volume under key 5.
//
// A one-channel save edits the record the last one-channel query of the same device and
// channel delivered; before such a query it returns 0 and sends nothing. It writes sunrise
// and sunset only when the saved object carries them, so a colour change keeps the
// device's times.

#include <cstdint>
#include <string>

#include "ParamChannelRecords.h"
#include "ParamListPage.h"

class VideoSet : public vnparam::ParamListPage<96> {
public:
    static constexpr int32_t kMessage = 508;

    VideoSet();

    using ParamListPage::QueryAll;
    std::string QueryOne(int channel) override;
    int SaveOne(int channel, std::string text) override;

    // The whole-page object of a record, and the save of one element into it.
    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    // The one-channel object of a record, with the player's volume as "sound".
    static Json::Value OneToJson(const Record& record, int sound);
    // Applies a one-channel save to the record: the value its "key" names, the restore
    // request byte, and the times the object carries. The volume of key 5 is not a record
    // field: it is handed back in `sound` (untouched for other keys); true when present.
    static bool ApplyOne(vnparam::ParamJsonIn& in, Record& record, int& sound);

protected:
    Json::Value toJson(const Record& record, int) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }

private:
    vnparam::ParamChannelRecords<Record> one_;
};

#endif

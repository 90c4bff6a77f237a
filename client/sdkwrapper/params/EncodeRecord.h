#ifndef VN_SDKWRAPPER_PARAMS_ENCODERECORD_H
#define VN_SDKWRAPPER_PARAMS_ENCODERECORD_H

// The encode record that the stream encoding pages share (132 bytes, one per channel, for
// the main, sub, mobile and alarm streams) and its conversion to JSON and back. The mobile
// stream's area record (160 bytes) carries the same fields 20 bytes further on, so the
// conversion is given the shift of the fields inside the record it works on. Which of the
// optional keys a page hands out and writes back is the page's choice (Keys).
//
// Saves write only the keys the page hands out and the save carries: a missing key keeps the
// bytes the record was read with, and a number outside its field's width fails the save
// (nothing is cut to its low bytes). Read-only fields, reserved bytes, the capability list and
// every key a page does not hand out ("AudioEncType" of the main stream) keep what was read.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ParamJsonIn.h"
#include "ParamRecord.h"

class EncodeRecord {
public:
    static constexpr std::size_t kBytes = 132;
    static constexpr std::size_t kAreaBytes = 160;
    // Where the encode fields lie in an area record, relative to the encode record.
    static constexpr std::size_t kAreaShift = 20;
    static constexpr std::size_t kCapabilities = 8;
    using Record = vnparam::ParamRecord<kBytes>;
    using AreaRecord = vnparam::ParamRecord<kAreaBytes>;

    // The optional keys of a page: q handed out by its query, s written back by its save.
    struct Keys {
        bool videoSwitch;         // "VideoSwitch", q s
        bool audioEncTypeOut;     // "AudioEncType", q
        bool audioEncTypeIn;      // "AudioEncType", s
        bool amrSwitch;           // "AMRSwitch", q s
        bool soleResolutionMode;  // "SoleResolutionMode", q
    };
    static const Keys kMainKeys;
    static const Keys kSubKeys;
    static const Keys kMobileKeys;

    // Adds the record's encode keys to `out`.
    static void toJson(const Record& record, const Keys& keys, Json::Value& out);
    static void toJson(const AreaRecord& record, const Keys& keys, Json::Value& out);
    // Appends the compact text of the object of toJson's keys and the channel under "ch", as
    // the library writes it, straight from the record: a page of hundreds of channels writes
    // it object after object.
    static void appendText(std::string& out, const Record& record, const Keys& keys, int64_t channel);
    // Writes the keys the page saves from `in` into the record.
    static void fromJson(vnparam::ParamJsonIn& in, const Keys& keys, Record& record);
    static void fromJson(vnparam::ParamJsonIn& in, const Keys& keys, AreaRecord& record);
};

#endif

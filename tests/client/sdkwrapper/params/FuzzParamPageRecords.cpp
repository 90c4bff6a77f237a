// Fuzz entry of the records of the encoding, mask, region, video output, audio, colour,
// focus, fisheye, image, PTZ, restore-defaults, live display, analog channel, channel
// information and zero-channel pages: the first byte picks the page, the
// rest is the record the device delivered (cut or zero-padded to the page's size). The record goes out as the page's
// answer text, that text comes back as a save and is written over a copy of the record: the
// save must take it and give back the same bytes, but for the bytes the page is meant to
// set and the values its save may refuse. The same input read as a save text is then
// written over the record, which must never fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AlarmEncode.h"
#include "AnalogCh.h"
#include "ChLive.h"
#include "ChnInfo.h"
#include "Defaultparam.h"
#include "FishEye.h"
#include "FuzzPageSupport.h"
#include "ImgCtrl.h"
#include "MainEncode.h"
#include "MobileEncode.h"
#include "PtzSchedule.h"
#include "SubEncode.h"
#include "SysParamPTZ.h"
#include "UserAF.h"
#include "VideoCover.h"
#include "VideoOutput.h"
#include "VideoRoi.h"
#include "VideoSet.h"
#include "VoiceCtrl.h"
#include "ZeroChannel.h"

namespace {

using namespace pagefuzz;

// Round trip of one record of a page and the input text written over it.
template <typename Record, typename ToJson, typename Write, typename Expect>
void check(const uint8_t* data, std::size_t size, const std::string& text, ToJson toJson, Write write, Expect expect)
{
    roundTrip(recordOf<Record>(data, size), text, toJson, write, expect);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t page = data[0] % 23;
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), size);
    using Encode = EncodeRecord::Record;
    using Area = EncodeRecord::AreaRecord;
    switch (page) {
    case 0:
        check<Encode>(data, size, text, [](const Encode& r) { return MainEncode::StructToJson(r, 0); },
                      &MainEncode::JsonToStruct, [](const Encode& r, const Encode& w, bool took) {
                          // "AudioEncType" is not handed out and goes back as it was read.
                          if (!took) std::abort();
                          expectSame(r, w);
                      });
        break;
    case 1:
        check<Encode>(data, size, text, [](const Encode& r) { return SubEncode::StructToJson(r, 0); },
                      &SubEncode::JsonToStruct, [](const Encode& r, const Encode& w, bool took) {
                          if (!took) std::abort();
                          expectSame(r, w);
                      });
        break;
    case 2:
        check<Encode>(data, size, text, [](const Encode& r) { return MobileEncode::StructToJson(r, 0, 1); },
                      &MobileEncode::JsonToStruct, [](const Encode& r, const Encode& w, bool took) {
                          if (!took) std::abort();
                          expectSame(r, w);
                      });
        break;
    case 3:
        check<Area>(data, size, text, [](const Area& r) { return MobileEncode::StructToJson_Area(r, 0, 0); },
                    &MobileEncode::JsonToStruct_Area, [](const Area& r, const Area& w, bool took) {
                        if (!took) std::abort();
                        expectSame(r, w);
                    });
        break;
    case 4: {
        // Main and alarm stream records from the two halves of the input.
        const std::size_t half = size / 2;
        const Encode main = recordOf<Encode>(data, half);
        const Encode alarm = recordOf<Encode>(data + half, size - half);
        Encode m = main, a = alarm;
        const Json::Value saved = throughText(AlarmEncode::StructToJson(main, alarm, 0));
        ParamJsonIn in(saved);
        AlarmEncode::JsonToStruct(in, m, a);
        // "AudioEncType" is not handed out and goes back as it was read.
        if (!in.ok()) std::abort();
        expectSame(main, m);
        expectSame(alarm, a);
        break;
    }
    case 5:
        check<VideoCover::Record>(data, size, text, [](const VideoCover::Record& r) { return VideoCover::StructToJson(r, 0); },
                                  &VideoCover::JsonToStruct,
                                  [](const VideoCover::Record& r, const VideoCover::Record& w, bool took) {
                                      if (!took) std::abort();
                                      expectSame(r, w);
                                  });
        break;
    case 6:
        check<VideoRoi::Record>(data, size, text, &VideoRoi::StructToJson, &VideoRoi::JsonToStruct,
                                [](const VideoRoi::Record& r, VideoRoi::Record w, bool took) {
                                    // Each region's index is its place in the list.
                                    if (!took) std::abort();
                                    for (std::size_t j = 0; j < 8; ++j) {
                                        if (w[8 + 24 * j] != j) std::abort();
                                        w[8 + 24 * j] = r[8 + 24 * j];
                                    }
                                    expectSame(r, w);
                                });
        break;
    case 7:
        check<VideoOutput::Record>(data, size, text, &VideoOutput::StructToJson, &VideoOutput::JsonToStruct,
                                   [](const VideoOutput::Record& r, const VideoOutput::Record& w, bool took) {
                                       if (!took) std::abort();
                                       expectSame(r, w);
                                   });
        break;
    case 8:
        check<VoiceCtrl::Record>(data, size, text, &VoiceCtrl::StructToJson, &VoiceCtrl::JsonToStruct,
                                 [](const VoiceCtrl::Record& r, const VoiceCtrl::Record& w, bool took) {
                                     if (!took) std::abort();
                                     expectSame(r, w);
                                 });
        break;
    case 9:
        check<VideoSet::Record>(data, size, text, &VideoSet::StructToJson, &VideoSet::JsonToStruct,
                                [](const VideoSet::Record& r, const VideoSet::Record& w, bool took) {
                                    if (!took) std::abort();
                                    expectSame(r, w);
                                });
        break;
    case 10: {
        // A one-channel save of the object the one-channel query answers, under every key:
        // only the restore byte and what a key reads from a member that object lacks (the
        // second colour set, the load-balancing bits) may move; the times never.
        const VideoSet::Record record = recordOf<VideoSet::Record>(data, size);
        Json::Value saved = throughText(VideoSet::OneToJson(record, -1));
        saved["key"] = size % 16;
        VideoSet::Record w = record;
        ParamJsonIn in(saved);
        int sound = 0;
        VideoSet::ApplyOne(in, w, sound);
        if (!in.ok() || w[12] != (size % 16 == 6 ? 1 : 0)) std::abort();
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (w[i] != record[i] && i != 12 && i != 15 && (i < 17 || i > 21)) std::abort();
        }
        Json::Value any;
        if (ParamJsonText::parseSave(text, any)) {
            VideoSet::Record other = record;
            ParamJsonIn anyIn(any);
            VideoSet::ApplyOne(anyIn, other, sound);
        }
        break;
    }
    case 11:
        check<UserAF::Record>(data, size, text, &UserAF::StructToJson, &UserAF::JsonToStruct,
                              [](const UserAF::Record& r, const UserAF::Record& w, bool took) {
                                  if (!took) std::abort();
                                  expectSame(r, w);
                              });
        break;
    case 12:
        check<FishEye::Record>(data, size, text, &FishEye::StructToJson, &FishEye::JsonToStruct,
                               [](const FishEye::Record& r, const FishEye::Record& w, bool took) {
                                   if (!took) std::abort();
                                   expectSame(r, w);
                               });
        break;
    case 13:
        check<ImgCtrl::Record>(data, size, text, [](const ImgCtrl::Record& r) { return ImgCtrl::StructToJson(r, 0); },
                               &ImgCtrl::JsonToStruct, [](const ImgCtrl::Record& r, const ImgCtrl::Record& w, bool took) {
                                   if (!took) std::abort();
                                   expectSame(r, w);
                               });
        break;
    case 14:
        check<ImgCtrl::ModeRecord>(data, size, text,
                                   [](const ImgCtrl::ModeRecord& r) { return ImgCtrl::CamModeStructToJson(r, 0); },
                                   &ImgCtrl::JsonToCamModeStruct,
                                   [](const ImgCtrl::ModeRecord& r, const ImgCtrl::ModeRecord& w, bool took) {
                                       if (!took) std::abort();
                                       expectSame(r, w);
                                   });
        break;
    case 15:
        check<SysParamPTZ::Record>(data, size, text,
                                   [](const SysParamPTZ::Record& r) { return SysParamPTZ::StructToJson(r, 0); },
                                   &SysParamPTZ::JsonToStruct,
                                   [](const SysParamPTZ::Record& r, const SysParamPTZ::Record& w, bool took) {
                                       if (!took) std::abort();
                                       expectSame(r, w);
                                   });
        break;
    case 16:
        check<SysParamPTZ::Record>(data, size, text, &SysParamPTZ::ToursToJson, &SysParamPTZ::JsonToTours,
                                   [](const SysParamPTZ::Record& r, const SysParamPTZ::Record& w, bool took) {
                                       if (!took) std::abort();
                                       expectSame(r, w);
                                   });
        break;
    case 17:
        check<PtzSchedule::Record>(data, size, text,
                                   [](const PtzSchedule::Record& r) { return PtzSchedule::StructToJson(r, 0); },
                                   &PtzSchedule::JsonToStruct,
                                   [](const PtzSchedule::Record& r, const PtzSchedule::Record& w, bool took) {
                                       // The slots of the seven days keep their eight flags alone.
                                       if (!took) std::abort();
                                       PtzSchedule::Record expected = r;
                                       for (std::size_t at = 8; at < 8 + 7 * 48 * 4; at += 4) {
                                           expected[at + 1] = expected[at + 2] = expected[at + 3] = 0;
                                       }
                                       expectSame(expected, w);
                                   });
        break;
    case 18:
        check<ChLive::Record>(data, size, text, [](const ChLive::Record& r) { return ChLive::StructToJson(r, 0); },
                              &ChLive::JsonToStruct, [](const ChLive::Record& r, ChLive::Record w, bool took) {
                                  if (!took) std::abort();
                                  const std::pair<std::size_t, std::size_t> texts[] = {{16, 40}, {72, 128}, {216, 40}};
                                  for (const auto& t : texts) expectText(r, w, t.first, t.second);
                                  for (std::size_t k = 0; k < 11; ++k) expectText(r, w, 264 + 64 * k, 64);
                                  for (std::size_t k = 0; k < 9; ++k) expectText(r, w, 976 + 64 * k, 64);
                                  expectSame(r, w);
                              });
        break;
    case 19:
        check<AnalogCh::Record>(data, size, text, [](const AnalogCh::Record& r) { return AnalogCh::StructToJson(r, 0); },
                                &AnalogCh::JsonToStruct, [](const AnalogCh::Record& r, const AnalogCh::Record& w, bool took) {
                                    if (!took) std::abort();
                                    expectSame(r, w);
                                });
        break;
    case 20: {
        // Read-only: any record gives its answer, which writes as text and reads back.
        const ChnInfo::Record record = recordOf<ChnInfo::Record>(data, size);
        throughText(ChnInfo::StructToJson(record, int(size % 256)));
        break;
    }
    case 21:
        check<ZeroChannel::Record>(data, size, text, &ZeroChannel::StructToJson, &ZeroChannel::JsonToStruct,
                                   [](const ZeroChannel::Record& r, ZeroChannel::Record w, bool took) {
                                       if (!took) std::abort();
                                       expectText(r, w, 4, 64);
                                       expectSame(r, w);
                                   });
        break;
    default: {
        // Restore-defaults: any text gives a record of its size with the reserved bytes zero.
        Json::Value saved;
        if (!ParamJsonText::parseSave(text, saved)) break;
        ParamJsonIn in(saved);
        const Defaultparam::Record record = Defaultparam::JsonToStruct(in);
        if (record[0] != 24 || record[1] != 0 || record[2] != 0 || record[3] != 0) std::abort();
        for (std::size_t i = 13; i < record.size(); ++i) {
            if (record[i] != 0) std::abort();
        }
        break;
    }
    }
    return 0;
}

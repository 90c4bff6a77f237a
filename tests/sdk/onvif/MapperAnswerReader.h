#ifndef VN_ONVIF_MAPPER_ANSWER_READER_H
#define VN_ONVIF_MAPPER_ANSWER_READER_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "VNNet.h"
#include "VNParamColor.h"
#include "VNParamMotion.h"

// The harness of the imaging and motion answer fuzz test, shared with the unit tests: reads
// a GetImagingSettings (0), GetOptions (1), GetRules (2) or GetAnalyticsModules (3) answer
// from memory and hands it to the mappers' readers.
struct MapperReadout {
    VNNet_SoleColorSet_t colour{};
    VNNetNew_CameraSet_t camera{};
    CVNParamColor::Ranges ranges;
    t_Motion_alarm_s motion{};
    bool read = false; // what the mapper's reader answered
};

constexpr int kMapperAnswerKinds = 4;
const char* SampleMapperAnswer(int which);
// The SOAP result of reading the answer; `out` is filled when it is 0.
int ReadMapperAnswer(int which, const std::string& text, MapperReadout& out);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#endif

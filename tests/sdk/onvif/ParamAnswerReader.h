#ifndef VN_ONVIF_PARAM_ANSWER_READER_H
#define VN_ONVIF_PARAM_ANSWER_READER_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "VNNet.h"

// The harness of the overlay and encoder mappers' answer fuzz test, shared with their unit
// tests: reads one answer from memory with the generated reader and hands it to the
// mapper's reader, as the mappers do with a camera's answers.
enum ParamAnswerKind {
    kOsdOptionsAnswer,   // GetOSDOptions: the date formats
    kOsdsAnswer,         // GetOSDs: read, then both overlays changed as a write does
    kEncoderOptionsAnswer, // GetVideoEncoderConfigurationOptions
    kProfilesAnswer,     // GetProfiles: the main and the sub stream's current values
    kEncoderConfigAnswer, // GetVideoEncoderConfiguration: changed as the main stream's write does
    kParamAnswerKinds
};

struct ParamAnswerResult {
    int soapResult = -1;
    VNNetNew_SoleLivingset_t live{};
    VNNetNew_StreamEncodeSet_t stream{};
    int offered = 0;       // resolutions the options offered
    bool read = false;     // the profile reader found the stream's profile; the change was made
    int width = 0;         // the configuration as the write would send it
    int height = 0;
    int frameRate = 0;
    int govLength = 0;
    float osdX = 0;        // the time overlay's point as the write would send it
    float osdY = 0;
};

const char* SampleParamAnswer(int kind);
ParamAnswerResult ReadParamAnswer(int kind, const std::string& text);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#endif

#pragma once

#include <cstdint>

// The state of one channel as the device's status and alarm reports last gave it. Created
// zero-filled and owned by the channel table of VNDevParamWrap (index = channel number).
struct DevChnStatus {
    int8_t CurChnState = 0;  // link state: 2 online, -1 offline, others as reported
    int8_t RecState = 0;     // recording state as reported
    uint8_t vLossState = 0;  // alarm state of code 189 (analog channels only)
    uint8_t chnMode = 0;     // the channel's mode byte, also the alarm state of code 259
    uint8_t motionState = 0; // code 191
    uint8_t ioState = 0;     // code 192
    uint8_t pirState = 0;    // code 187
    // One byte per code: 272 and 861 (one alarm under two codes), 207, 218, 215, 216, 248,
    // 249, 250.
    uint8_t alarmStates[8] = {};
    uint32_t Abilities = 0; // capability bits as reported
};

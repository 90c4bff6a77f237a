#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// A channel's light and siren record as the device's light page (command 715) gives and takes
// it, without widgets: the answer reader, the set data and the light level tables.
//
// The strobe frequency travels under "FlashFrequency", the key the light page reads and
// writes; the field keeps the name of the combo that shows it.
struct PreviewLightRecord {
    static constexpr int kCommand = 715;
    // OperBtn: which control the operator touched last.
    static constexpr int kOperSiren = 1;
    static constexpr int kOperLight = 2;

    int32_t chn = 0;
    int32_t IntCrossSwitch = 0;
    uint8_t PreviewAudioEnable = 0;
    uint8_t FloodLightMode = 0;
    uint8_t FloodLightValue = 0;
    uint8_t AudioAlarmSwitch = 0;
    uint8_t FlashLight = 0;
    uint8_t LineOutVolume = 0;
    uint8_t StrobeFrequency = 0;
    uint8_t SirenSwitch = 0;
    uint8_t SirenValue = 0;
    uint8_t SirenTime = 0;
    uint8_t OperBtn = 0;

    // Reads a query answer into `out` (OperBtn untouched): false when it is not a JSON object
    // with at least one key, `out` then unchanged. Missing or non-numeric values read 0.
    static bool fromAnswer(const QByteArray& text, PreviewLightRecord& out);
    // The set data: every key of the record as an integer, indented JSON.
    QString setData() const;
    // Level index (0 low, 1 medium, 2 high) of a light value, and the value a level sends.
    static int levelOfValue(int value);
    static int valueOfLevel(int level);
};

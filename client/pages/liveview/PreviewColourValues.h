#pragma once

#include <QByteArray>
#include <QString>

// A channel's colour values as the device's colour page (command 508) gives and takes them,
// without widgets: the answer reader, the set data of one changed value and the slider
// range a device gets.
struct PreviewColourValues {
    static constexpr int kCommand = 508;
    // What a set asks the page to apply.
    enum Key { kKeyBrightness = 1, kKeyContrast = 2, kKeySaturation = 3, kKeyChroma = 4, kKeyDefault = 6 };
    // No range change for the device.
    static constexpr int kKeepRange = -1;

    unsigned char Chroma = 0;
    unsigned char Brightness = 0;
    unsigned char contrast = 0;
    unsigned char saturation = 0;

    // Reads a query answer: false (values zero) when it is not a JSON object with at least
    // one key; missing or non-numeric values read 0, numbers keep their low byte.
    static bool fromAnswer(const QByteArray& text, PreviewColourValues& out);
    // The set data of `key`, with all four values, as indented JSON.
    QString setData(int key) const;
    // The sliders' maximum for a device: by vendor, then by device type (for type 1 by the
    // received chroma); kKeepRange for the types whose range stays as the form has it.
    static int maximumFor(int vendorType, int devType, unsigned char chroma);
    // Click-to-position: the value at x of a slider `width` pixels wide.
    static int clickValue(int minimum, int maximum, int x, int width);
};

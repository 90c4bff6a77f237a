// Fuzz target of the device answers the channel image settings dialog reads: the colour
// page's (508), the light page's (715) and the live OSD page's all-channel answer (573), each
// through the reader the dialog's tabs use, followed by the set data or save element the tab
// would build from it. The first byte picks the page and whether the rest is taken as the
// answer text itself or as a recipe for a JSON answer of the page's keys with values of any
// type (numbers far out of range, texts of any bytes, arrays, objects, null).
//
// Whatever comes: a reader either refuses the answer or gives values in their fields' widths;
// the set data always parses back with exactly the page's keys; a saved OSD element carries
// 34 keys, its name fits its field without a split character, its modes are the received
// ones and its positions are inside the device's 16-bit fields. One input in eight is a
// preview picture instead: a BMP header of any sizes over the input's bytes, whose pixels the
// dialog's picture reads in place only when they lie inside the bytes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSize>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzReader.h"
#include "PreviewColourValues.h"
#include "PreviewLightRecord.h"
#include "PreviewOsdRecord.h"
#include "PreviewPicStream.h"
#include "PreviewSettingJson.h"

namespace {

void SettingCheck(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "settings answer check failed: %s\n", what);
        std::abort();
    }
}

const char* const kAnswerKeys[] = {
    "Chroma", "Brightness", "contrast", "saturation", "chn", "IntCrossSwitch", "PreviewAudioEnable",
    "FloodLightMode", "FloodLightValue", "AudioAlarmSwitch", "FlashLight", "FlashFrequency", "LineOutVolume",
    "SirenSwitch", "SirenValue", "SirenTime", "ch", "ChnNamePos_X", "ChnNamePos_Y", "DateTimePos_X",
    "DateTimePos_Y", "ChnName", "ChnNameFlag", "PreviewTimeFlag", "TimeMode", "DateMode", "RecTimeFlag",
    "NewNameFlag", "NewChName", "FontSize", "ColorArr", "MulitRowOsdContent",
};
constexpr int kAnswerKeyCount = int(sizeof(kAnswerKeys) / sizeof(kAnswerKeys[0]));

QJsonValue RandomValue(vntest::FuzzReader& in, int depth)
{
    switch (in.byte() % 9) {
    case 0: return QJsonValue(int(in.byte()));
    case 1: return QJsonValue(in.int32());
    case 2: return QJsonValue(double(in.int32()) * 1e12);
    case 3: return QJsonValue(double(in.int32()) / 7.0);
    case 4: {
        const int length = in.byte();
        QByteArray bytes;
        for (int i = 0; i < length && in.size > 0; ++i) bytes.append(char(in.byte()));
        return QJsonValue(QString::fromUtf8(bytes));
    }
    case 5: return QJsonValue(bool(in.byte() & 1));
    case 6: return QJsonValue(QJsonValue::Null);
    case 7: {
        QJsonArray array;
        if (depth < 3) {
            for (int n = in.byte() % 5; n > 0; --n) array.append(RandomValue(in, depth + 1));
        }
        return array;
    }
    default: {
        QJsonObject object;
        if (depth < 3) {
            for (int n = in.byte() % 5; n > 0; --n) {
                object.insert(QLatin1String(kAnswerKeys[in.byte() % kAnswerKeyCount]), RandomValue(in, depth + 1));
            }
        }
        return object;
    }
    }
}

QJsonObject RandomObject(vntest::FuzzReader& in)
{
    QJsonObject object;
    for (int n = 1 + in.byte() % 16; n > 0 && in.size > 0; --n) {
        object.insert(QLatin1String(kAnswerKeys[in.byte() % kAnswerKeyCount]), RandomValue(in, 1));
    }
    return object;
}

void CheckColour(const QByteArray& text)
{
    PreviewColourValues values;
    if (!PreviewColourValues::fromAnswer(text, values)) {
        SettingCheck(values.Chroma == 0 && values.Brightness == 0 && values.contrast == 0 && values.saturation == 0,
                     "a refused colour answer leaves zero values");
        return;
    }
    const QJsonObject data = QJsonDocument::fromJson(values.setData(PreviewColourValues::kKeyDefault).toUtf8()).object();
    SettingCheck(data.size() == 5, "colour set data has five keys");
    SettingCheck(data.value(QLatin1String("Brightness")).toInt(-1) == values.Brightness, "brightness goes back");
}

void CheckLight(const QByteArray& text)
{
    PreviewLightRecord record;
    record.OperBtn = 2;
    const bool ok = PreviewLightRecord::fromAnswer(text, record);
    SettingCheck(record.OperBtn == 2, "the answer does not set the operated control");
    if (!ok) return;
    const QJsonObject data = QJsonDocument::fromJson(record.setData().toUtf8()).object();
    SettingCheck(data.size() == 13, "light set data has thirteen keys");
    SettingCheck(data.contains(QLatin1String("FlashFrequency")) && !data.contains(QLatin1String("StrobeFrequency")),
                 "the strobe frequency travels under the page's key");
    SettingCheck(PreviewLightRecord::levelOfValue(record.FloodLightValue) >= 0 &&
                     PreviewLightRecord::levelOfValue(record.FloodLightValue) <= 2,
                 "every light value has a level");
}

void CheckOsd(const QByteArray& text, int channel)
{
    QJsonArray array;
    QJsonObject element;
    if (!PreviewOsdRecord::readAnswer(text, channel, array, element)) {
        SettingCheck(element.isEmpty(), "a refused answer gives no element");
        return;
    }
    SettingCheck(channel >= 0 && channel < array.size() && !element.isEmpty(), "an element of the channel");
    PreviewOsdRecord record;
    const QString shown = record.readElement(element);
    const std::size_t limit = record.usesLongName() ? PreviewOsdRecord::kLongNameBytes : PreviewOsdRecord::kNameBytes;
    const QByteArray name = record.name().toUtf8();
    SettingCheck(std::size_t(name.size()) < limit, "the name leaves room for its NUL");
    SettingCheck(shown.toUtf8().startsWith(name) || shown.contains(QChar(0)), "the kept name is a prefix of the shown one");
    SettingCheck(QString::fromUtf8(name).toUtf8() == name, "the kept name ends on a whole character");
    const QSize picture(352, 288);
    const QPoint onPicture = PreviewOsdRecord::toPicture(QPoint(record.ChnNamePos_X, record.ChnNamePos_Y), picture);
    const QPoint back = PreviewOsdRecord::toDevice(onPicture, picture);
    SettingCheck(back.x() >= 0 && back.x() <= 65535 && back.y() >= 0 && back.y() <= 65535, "positions fit the field");
    const QJsonObject saved = record.saveElement(element);
    const QLatin1String other(record.usesLongName() ? "ChnName" : "NewChName");
    SettingCheck(saved.size() == (element.contains(other) ? 35 : 34), "a saved element has its 34 keys and the other name");
    SettingCheck(saved.value(other) == element.value(other), "the name the tab does not edit goes back as received");
    SettingCheck(saved.value(QLatin1String("DateMode")).toInt() ==
                     previewsetting::jsonInt(element, "DateMode"),
                 "the date mode goes back as received");
    SettingCheck(saved.value(QLatin1String("TimeMode")).toInt() ==
                     previewsetting::jsonInt(element, "TimeMode"),
                 "the time mode goes back as received");
    array.replace(channel, saved);
    SettingCheck(!QJsonDocument(array).toJson().isEmpty(), "the array is written");
}

// A BMP header of the player's layout with fields taken from the input, then the rest of the
// input as pixels: whatever the header says, the picture read in place lies inside the bytes.
void CheckBmp(vntest::FuzzReader& in)
{
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    const auto put32 = [&bytes](int at, int32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    };
    const uint8_t shape = in.byte();
    put32(10, (shape & 1) ? in.int32() : 54);
    put32(14, (shape & 2) ? in.int32() : 40);
    put32(18, (shape & 4) ? in.int32() : int32_t(in.byte() % 64));
    put32(22, (shape & 8) ? in.int32() : int32_t(in.byte() % 64) - 32);
    bytes[26] = char((shape & 16) ? in.byte() : 1);
    bytes[28] = char((shape & 32) ? in.byte() : 24);
    put32(30, (shape & 64) ? int32_t(in.byte()) : 0);
    bytes.append(reinterpret_cast<const char*>(in.data), int(in.size));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const QImage image = PreviewPicStream::wrapBmp(data, bytes.size());
    if (image.isNull()) return;
    SettingCheck(image.width() > 0 && image.height() > 0, "a read picture has an area");
    // Reads the first and last pixel of every row here, where the sanitizer sees the reads.
    unsigned sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        sum += line[0] + line[image.width() * 3 - 1];
    }
    (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    vntest::FuzzReader in{data, size};
    const uint8_t mode = in.byte();
    if ((mode & 0xE0) == 0xE0) {
        CheckBmp(in);
        return 0;
    }
    const uint8_t pick = in.byte();
    QByteArray text;
    // Without a recipe the channel is one an array may hold, or now and then none.
    int channel = int(pick % 5) - 1;
    if ((mode & 4) == 0) {
        text = QByteArray(reinterpret_cast<const char*>(in.data), int(in.size));
    } else if ((mode & 3) >= 2) {
        QJsonArray array;
        for (int n = 1 + in.byte() % 5; n > 0; --n) array.append(in.byte() % 8 == 0 ? RandomValue(in, 1) : RandomObject(in));
        text = QJsonDocument(array).toJson(QJsonDocument::Compact);
        // Mostly an element of the array, now and then one past it or none.
        channel = int(pick % (array.size() + 2)) - 1;
    } else {
        text = QJsonDocument(RandomObject(in)).toJson(QJsonDocument::Compact);
    }
    switch (mode & 3) {
    case 0: CheckColour(text); break;
    case 1: CheckLight(text); break;
    default: CheckOsd(text, channel); break;
    }
    return 0;
}

/*
 * Converts the light record between the device's JSON text and a plain struct, and maps light
 * values to and from three levels. fromAnswer and setData use the same keys, except that OperBtn
 * is only sent, so a record that is read, edited and written back also carries the fields nobody
 * touched.
 */
#include "PreviewLightRecord.h"

#include <QJsonObject>

#include "PreviewSettingJson.h"

namespace lightrecord {
namespace {

// Light levels: the value each level sends, and the upper bounds of the first two levels.
constexpr int kLevelValues[] = {40, 70, 90};
constexpr int kOtherLevelValue = 10;
constexpr int kLowBelow = 34;
constexpr int kMediumBelow = 67;
constexpr int kValueMax = 100;

// Keeps the low eight bits, so a number out of range wraps instead of being clamped: 300 reads as
// 44 and -1 as 255.
uint8_t byteOf(const QJsonObject& answer, const char* key)
{
    return static_cast<uint8_t>(previewsetting::jsonInt(answer, key) & 0xFF);
}

}  // namespace
}  // namespace lightrecord

bool PreviewLightRecord::fromAnswer(const QByteArray& text, PreviewLightRecord& out)
{
    const QJsonObject answer = previewsetting::answerObject(text);
    if (answer.isEmpty()) return false;
    using previewsetting::jsonInt;
    out.chn = jsonInt(answer, "chn");
    out.FlashLight = lightrecord::byteOf(answer, "FlashLight");
    out.FloodLightMode = lightrecord::byteOf(answer, "FloodLightMode");
    out.FloodLightValue = lightrecord::byteOf(answer, "FloodLightValue");
    out.LineOutVolume = lightrecord::byteOf(answer, "LineOutVolume");
    out.IntCrossSwitch = jsonInt(answer, "IntCrossSwitch");
    out.AudioAlarmSwitch = lightrecord::byteOf(answer, "AudioAlarmSwitch");
    out.PreviewAudioEnable = lightrecord::byteOf(answer, "PreviewAudioEnable");
    out.SirenTime = lightrecord::byteOf(answer, "SirenTime");
    out.SirenValue = lightrecord::byteOf(answer, "SirenValue");
    out.SirenSwitch = lightrecord::byteOf(answer, "SirenSwitch");
    out.StrobeFrequency = lightrecord::byteOf(answer, "FlashFrequency");
    return true;
}

QString PreviewLightRecord::setData() const
{
    QJsonObject data;
    data.insert(QStringLiteral("chn"), chn);
    data.insert(QStringLiteral("OperBtn"), OperBtn);
    data.insert(QStringLiteral("FlashLight"), FlashLight);
    data.insert(QStringLiteral("FloodLightMode"), FloodLightMode);
    data.insert(QStringLiteral("FloodLightValue"), FloodLightValue);
    data.insert(QStringLiteral("LineOutVolume"), LineOutVolume);
    data.insert(QStringLiteral("IntCrossSwitch"), IntCrossSwitch);
    data.insert(QStringLiteral("AudioAlarmSwitch"), AudioAlarmSwitch);
    data.insert(QStringLiteral("PreviewAudioEnable"), PreviewAudioEnable);
    data.insert(QStringLiteral("SirenTime"), SirenTime);
    data.insert(QStringLiteral("SirenValue"), SirenValue);
    data.insert(QStringLiteral("SirenSwitch"), SirenSwitch);
    data.insert(QStringLiteral("FlashFrequency"), StrobeFrequency);
    return previewsetting::indented(data);
}

// The levels cover values up to 33, 34 to 66 and 67 to 100. A negative value counts as low, and
// one above 100 falls back to low as well, not to high.
int PreviewLightRecord::levelOfValue(int value)
{
    if (value < lightrecord::kLowBelow) return 0;
    if (value < lightrecord::kMediumBelow) return 1;
    if (value <= lightrecord::kValueMax) return 2;
    return 0;
}

// An index outside 0 to 2, such as the -1 of a combo without a selection, gives 10 instead of
// reading outside the table.
int PreviewLightRecord::valueOfLevel(int level)
{
    if (level < 0 || level > 2) return lightrecord::kOtherLevelValue;
    return lightrecord::kLevelValues[level];
}

/*
 * Reads one channel's caption settings from the device's array answer and builds the element that
 * is saved back. readAnswer picks the element, readElement loads the edited fields, and
 * saveElement joins them with the unedited keys of the received element. The caller must keep that
 * element in between, because the record does not hold those keys. toPicture and toDevice convert
 * caption positions between the device's frame and the shown picture.
 */
#include "PreviewOsdRecord.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cstring>
#include <string>

#include "ParamRecord.h"
#include "PreviewSettingJson.h"
#include "Utf8Prefix.h"

namespace osdrecord {
namespace {

using previewsetting::jsonInt;

// The widths of the record's short and long name fields.
constexpr int kChannelNameBytes = 40;
constexpr int kLongChannelNameBytes = 128;

// Keys of a channel's element that the tab does not edit; a save copies them back as
// received.
const char* const kPassThroughKeys[] = {
    "Covert",           "FlickerCtrl",           "Transparent",         "DisplayRule",     "WaterMark",
    "WaterMaskPosX",    "WaterMaskPosY",         "AHD_QESwitch",        "ChnName2Enable",  "NewOsdLenEnable",
    "NewChNameStrlen",  "ChnNamePosX2",          "ChnNamePosY2",        "ShowChnNameFlag2", "MulitRowOsdPosX",
    "MulitRowOsdPosY",  "ShowMulitRowOsdEnable", "ShowMulitRowOsdFlag", "TypeAlignment",   "FontSize",
    "ChnName2",         "MulitRowOsdContent",    "MulitRowOsdContent2", "ColorArr",
};
// Stops the build when a key is added or dropped without changing the count; a key missing from
// the table would no longer be sent back.
static_assert(sizeof(kPassThroughKeys) / sizeof(kPassThroughKeys[0]) == 24, "24 keys go back unchanged");

uint8_t byteOf(const QJsonObject& element, const char* key)
{
    return static_cast<uint8_t>(jsonInt(element, key) & 0xFF);
}

// Clamps where byteOf wraps: 70000 becomes 65535 and -5 becomes 0, while a plain cast would give
// 4464 and 65531, a caption in a quite different place.
uint16_t positionOf(const QJsonObject& element, const char* key)
{
    return static_cast<uint16_t>(std::min(std::max(jsonInt(element, key), 0), 65535));
}

uint16_t clampPosition(qint64 value)
{
    return static_cast<uint16_t>(std::min<qint64>(std::max<qint64>(value, 0), 65535));
}

template <std::size_t N>
QString fieldText(const std::array<char, N>& field)
{
    // Without a NUL the search stops at the end of the array, so a completely filled field is not
    // read past its end.
    const auto end = std::find(field.begin(), field.end(), '\0');
    return QString::fromUtf8(field.data(), int(end - field.begin()));
}

template <std::size_t N>
void writeField(std::array<char, N>& field, const QString& text)
{
    const std::string utf8 = text.toStdString();
    // Clearing the whole field leaves no tail of a longer former name and puts the NUL behind the
    // copied bytes.
    field.fill('\0');
    // One byte stays for the NUL; a character that does not fit whole is left out whole.
    const std::size_t length = vnparam::utf8_whole_prefix(utf8, N - 1);
    std::memcpy(field.data(), utf8.data(), length);
}

}  // namespace
}  // namespace osdrecord

// The channel number is the index into the array. array is filled even when the result is false,
// while element is then empty.
bool PreviewOsdRecord::readAnswer(const QByteArray& text, int channel, QJsonArray& array, QJsonObject& element)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    array = doc.isArray() ? doc.array() : QJsonArray();
    element = QJsonObject();
    if (channel < 0 || channel >= array.size()) return false;
    const QJsonValue value = array.at(channel);
    if (value.isObject()) element = value.toObject();
    return !element.isEmpty();
}

// Starts from a fresh record, so a key missing from this element cannot leave the former channel's
// value behind. The returned name is the one received, before setName cuts it to the field, so it
// can be longer than name().
QString PreviewOsdRecord::readElement(const QJsonObject& element)
{
    *this = PreviewOsdRecord();
    ChnNameFlag = osdrecord::byteOf(element, "ChnNameFlag");
    PreviewTimeFlag = osdrecord::byteOf(element, "PreviewTimeFlag");
    TimeMode = previewsetting::jsonInt(element, "TimeMode");
    DateMode = previewsetting::jsonInt(element, "DateMode");
    NewNameFlag = osdrecord::byteOf(element, "NewNameFlag");
    RecTimeFlag = osdrecord::byteOf(element, "RecTimeFlag");
    ChnNamePos_X = osdrecord::positionOf(element, "ChnNamePos_X");
    ChnNamePos_Y = osdrecord::positionOf(element, "ChnNamePos_Y");
    DateTimePos_X = osdrecord::positionOf(element, "DateTimePos_X");
    DateTimePos_Y = osdrecord::positionOf(element, "DateTimePos_Y");
    // usesLongName is asked after the flags are loaded, and setName asks it again; the key read
    // here and the field written there must belong to the same choice.
    const QString received = element.value(QLatin1String(usesLongName() ? "NewChName" : "ChnName")).toString();
    setName(received);
    return received;
}

QJsonObject PreviewOsdRecord::saveElement(const QJsonObject& received) const
{
    QJsonObject out;
    out.insert(QStringLiteral("ChnNameFlag"), ChnNameFlag);
    out.insert(QStringLiteral("PreviewTimeFlag"), PreviewTimeFlag);
    out.insert(QStringLiteral("RecTimeFlag"), RecTimeFlag);
    out.insert(QStringLiteral("TimeMode"), TimeMode);
    out.insert(QStringLiteral("DateMode"), DateMode);
    out.insert(QStringLiteral("ChnNamePos_X"), ChnNamePos_X);
    out.insert(QStringLiteral("ChnNamePos_Y"), ChnNamePos_Y);
    out.insert(QStringLiteral("DateTimePos_X"), DateTimePos_X);
    out.insert(QStringLiteral("DateTimePos_Y"), DateTimePos_Y);
    for (const char* key : osdrecord::kPassThroughKeys) {
        const QString name = QLatin1String(key);
        // A key the device did not send goes out as null instead of being left out.
        out.insert(name, received.contains(name) ? received.value(name) : QJsonValue(QJsonValue::Null));
    }
    out.insert(QLatin1String(usesLongName() ? "NewChName" : "ChnName"),
               vnutf8::prefix(name(), usesLongName() ? osdrecord::kLongChannelNameBytes : osdrecord::kChannelNameBytes));
    // The page writes a missing text as empty: the name this tab does not edit goes back as
    // the device sent it, or the save would blank it.
    const QString other = QLatin1String(usesLongName() ? "ChnName" : "NewChName");
    if (received.contains(other)) out.insert(other, received.value(other));
    return out;
}

bool PreviewOsdRecord::editsRecTime(int devType, int uiType)
{
    return devType == kDevTypeHdvr || uiType == kUiTypeRecTimeA || uiType == kUiTypeRecTimeB;
}

// The product is taken in 64 bits and the division drops the fraction, so a round trip can lose a
// little. In a picture half as wide as the frame, device x 101 gives 50, and toDevice turns that
// into 100.
QPoint PreviewOsdRecord::toPicture(const QPoint& device, const QSize& picture)
{
    return QPoint(int(qint64(device.x()) * picture.width() / kFrameWidth),
                  int(qint64(device.y()) * picture.height() / kFrameHeight));
}

QPoint PreviewOsdRecord::toDevice(const QPoint& position, const QSize& picture)
{
    // A picture without an area gives (0, 0), as the divisions below need a size above zero.
    if (picture.width() <= 0 || picture.height() <= 0) return QPoint();
    // A caption wider than the picture stands at a negative x; the device field has no sign.
    return QPoint(osdrecord::clampPosition(qint64(position.x()) * kFrameWidth / picture.width()),
                  osdrecord::clampPosition(qint64(position.y()) * kFrameHeight / picture.height()));
}

QString PreviewOsdRecord::name() const
{
    return usesLongName() ? osdrecord::fieldText(NewChName) : osdrecord::fieldText(ChnName);
}

void PreviewOsdRecord::setName(const QString& name)
{
    // Only the field in use is written; saveElement takes the other name from the received
    // element, not from the record.
    if (usesLongName()) {
        osdrecord::writeField(NewChName, name);
    } else {
        osdrecord::writeField(ChnName, name);
    }
}

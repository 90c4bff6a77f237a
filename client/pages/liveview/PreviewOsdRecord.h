#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

// One channel's on-screen display as the device's live OSD page (command 573) gives and takes
// it, without widgets: the reader of the all-channel answer, the edited values with the
// device's field widths, the conversion between the device's 704 x 576 frame and the
// picture's pixels, and the element a save sends back.
class PreviewOsdRecord
{
public:
    static constexpr int kCommand = 573;
    static constexpr int kQueryAllType = 1000;
    static constexpr int kSetAllType = 2000;
    static constexpr int kFrameWidth = 704;
    static constexpr int kFrameHeight = 576;
    static constexpr std::size_t kNameBytes = 40;
    static constexpr std::size_t kLongNameBytes = 128;
    // "NewNameFlag" value that says the long name field holds the channel name.
    static constexpr int kLongNameFlag = 165;
    // Device interface families whose show-time box edits the recordings' time flag too.
    static constexpr int kUiTypeRecTimeA = 50;
    static constexpr int kUiTypeRecTimeB = 52;
    static constexpr int kDevTypeHdvr = 6;
    // Combo ranges of the date order and the clock.
    static constexpr int kDateModes = 3;
    static constexpr int kTimeModes = 2;

    // The answer's array and this channel's element of it. False (the load failed) when the
    // text is not a JSON array, the array has no element `channel`, or the element is not an
    // object with at least one key; `array` is then what could be read (possibly empty) and
    // `element` empty.
    static bool readAnswer(const QByteArray& text, int channel, QJsonArray& array, QJsonObject& element);

    // Zeroes the record and fills it from a channel element: flags (low byte), modes,
    // positions (device frame, clamped to 0..65535) and the name (cut at the last whole
    // UTF-8 character that fits the field). Returns the whole received name the tab shows.
    QString readElement(const QJsonObject& element);
    // The element a save sends: the edited keys, the keys the tab does not edit copied from
    // `received` (null where it lacks them), and the name under the key the flag chooses.
    QJsonObject saveElement(const QJsonObject& received) const;

    // Whether the show-time box edits "RecTimeFlag" on this device.
    static bool editsRecTime(int devType, int uiType);
    // Position conversions, truncating toward zero; a picture without an area gives (0, 0).
    static QPoint toPicture(const QPoint& device, const QSize& picture);
    static QPoint toDevice(const QPoint& position, const QSize& picture);

    bool usesLongName() const { return NewNameFlag == kLongNameFlag; }
    // The name field the flag chooses, read up to its NUL.
    QString name() const;
    // Writes the name into the field the flag chooses, cut at the last whole UTF-8
    // character that leaves room for the NUL (39 or 127 bytes).
    void setName(const QString& name);


    uint16_t ChnNamePos_X = 0;
    uint16_t ChnNamePos_Y = 0;
    uint16_t DateTimePos_X = 0;
    uint16_t DateTimePos_Y = 0;
    std::array<char, kNameBytes> ChnName{};
    uint8_t ChnNameFlag = 0;
    uint8_t PreviewTimeFlag = 0;
    // "TimeMode" (0 24-hour, 1 12-hour) and "DateMode" (0 month first, 1 year first, 2 day
    // first), kept whole as they were read or chosen: the device page packs them into the
    // low and high 4 bits of one byte.
    int TimeMode = 0;
    int DateMode = 0;
    uint8_t RecTimeFlag = 0;
    uint8_t NewNameFlag = 0;
    std::array<char, kLongNameBytes> NewChName{};
};

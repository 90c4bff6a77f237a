/*
 * Converts between the colour page's JSON and four bytes, and works out slider limits and click
 * positions. Everything here depends on its arguments and the struct's own values alone, so it can
 * be run without a device or a form.
 */
#include "PreviewColourValues.h"

#include <QJsonObject>

#include "PreviewSettingJson.h"

namespace colourvalues {
namespace {

constexpr int kVendorSixBit = 1;
constexpr int kDevTypeDvr = 0;
constexpr int kDevTypeMvr = 1;
constexpr int kDevTypeNvr = 3;
constexpr int kDevTypeIpc = 4;
constexpr int kDevTypeHdvr = 6;
constexpr int kSixBitMax = 63;
constexpr int kByteMax = 255;
constexpr int kPercentMax = 100;

}  // namespace
}  // namespace colourvalues

bool PreviewColourValues::fromAnswer(const QByteArray& text, PreviewColourValues& out)
{
    // Reset first, so a failed read leaves zeros and not the caller's old values.
    out = PreviewColourValues();
    const QJsonObject answer = previewsetting::answerObject(text);
    if (answer.isEmpty()) return false;
    using previewsetting::jsonInt;
    // The mask keeps the low byte, so 300 becomes 44 instead of being limited to 255.
    out.Chroma = static_cast<unsigned char>(jsonInt(answer, "Chroma") & 0xFF);
    out.Brightness = static_cast<unsigned char>(jsonInt(answer, "Brightness") & 0xFF);
    out.contrast = static_cast<unsigned char>(jsonInt(answer, "contrast") & 0xFF);
    out.saturation = static_cast<unsigned char>(jsonInt(answer, "saturation") & 0xFF);
    return true;
}

QString PreviewColourValues::setData(int key) const
{
    QJsonObject data;
    data.insert(QStringLiteral("key"), key);
    data.insert(QStringLiteral("Chroma"), int(Chroma));
    data.insert(QStringLiteral("Brightness"), int(Brightness));
    data.insert(QStringLiteral("contrast"), int(contrast));
    data.insert(QStringLiteral("saturation"), int(saturation));
    return previewsetting::indented(data);
}

int PreviewColourValues::maximumFor(int vendorType, int devType, unsigned char chroma)
{
    // The vendor outranks the device type: vendor 1 with type 4 gets 63, not 255.
    if (vendorType == colourvalues::kVendorSixBit) return colourvalues::kSixBitMax;
    switch (devType) {
    case colourvalues::kDevTypeDvr:
        return colourvalues::kSixBitMax;
    case colourvalues::kDevTypeMvr:
        // These recorders tell their scale by the chroma they report.
        if (chroma == 0) return colourvalues::kSixBitMax;
        if (chroma == 1) return colourvalues::kByteMax;
        // A reported chroma of 50, for example, selects the percent scale.
        return colourvalues::kPercentMax;
    case colourvalues::kDevTypeNvr:
    case colourvalues::kDevTypeIpc:
    case colourvalues::kDevTypeHdvr:
        return colourvalues::kByteMax;
    default:
        return kKeepRange;
    }
}

int PreviewColourValues::clickValue(int minimum, int maximum, int x, int width)
{
    // Guards the division below for a slider that has no width yet.
    if (width <= 0) return minimum;
    // The fraction is cut off: x 50 of width 200 on a range of 0 to 255 gives 63.75, so 63. The
    // result isn't clamped, so an x outside 0 to width gives a value outside the range.
    return minimum + int(double(x) / double(width) * double(maximum - minimum));
}

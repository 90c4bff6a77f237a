// Fuzz target of the texts the fisheye window builds for the device facade: positions, area
// sizes, wheel deltas, PTZ types and speeds of any value (not-a-number, infinite, negative,
// huge). Every text built is a JSON object whose numbers are finite and within their ranges;
// a text is refused only for an area without size, a position that is no number, or a PTZ
// type without an operation.
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "FisheyeControlJson.h"
#include "FuzzReader.h"

namespace {

// Turns one fuzz input into a series of builder calls. The low bit of a byte picks a gesture or a
// PTZ command, and the chosen function draws its arguments from the same reader, builds the text
// and parses it back. Each expectation goes through this function, which prints the offending text
// and aborts, so a broken rule ends the run as a crash the fuzzer can record.
void check(bool ok, const char* what, const QByteArray& text)
{
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", what, text.constData());
        std::abort();
    }
}

double number(vntest::FuzzReader& in)
{
    const double special[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, -1.0, 0.0, 1e300, -1e300,
                              std::numeric_limits<double>::denorm_min()};
    // One byte sets the mix: below 64 picks a special value (9 gives index 1 of 8, positive
    // infinity), 64 to 159 a raw bit pattern, and the rest a whole number in the int32 range.
    const uint8_t pick = in.byte();
    if (pick < 64) return special[pick % std::size(special)];
    // The low half passes through uint32_t so that a negative value is not sign-extended over the
    // high half.
    const int64_t bits = int64_t(uint32_t(in.int32())) | (int64_t(in.int32()) << 32);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return pick < 160 ? value : double(int32_t(bits));
}

void mouse(vntest::FuzzReader& in)
{
    const char* const flags[] = {"mouse move", "mouse wheel", "mouse lbutton down", ""};
    const QString flag = QLatin1String(flags[in.byte() % std::size(flags)]);
    const QPointF at(number(in), number(in));
    const QSize area(in.int32(), in.int32());
    const bool wheel = in.byte() & 1;
    const int delta = in.int32();
    const QByteArray text = FisheyeControlJson::mouse(flag, at, area, wheel ? &delta : nullptr);
    // A huge finite position such as 1e300 counts as usable, so the builder has to bring it into 0
    // to 1 instead of refusing it.
    const bool usable = area.width() > 0 && area.height() > 0 && std::isfinite(at.x()) && std::isfinite(at.y());
    check(text.isEmpty() == !usable, "refused a usable gesture or built an unusable one", text);
    if (text.isEmpty()) return;
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    check(doc.isObject(), "not an object", text);
    const QJsonObject o = doc.object();
    for (const char* key : {"mouse x", "mouse y"}) {
        // The fallback of -1 lies outside the range, so a missing key fails too.
        const double v = o.value(QLatin1String(key)).toDouble(-1);
        check(o.value(QLatin1String(key)).isDouble() && v >= 0 && v <= 1, "fraction outside 0 to 1", text);
    }
    check(o.contains(QLatin1String("mouse flag")) == !flag.isEmpty(), "flag", text);
    if (wheel) {
        const double d = o.value(QLatin1String("mouse delta")).toDouble(1e9);
        check(std::abs(d) <= FisheyeControlJson::kMaxWheelDelta, "wheel delta out of range", text);
    } else {
        check(!o.contains(QLatin1String("mouse delta")), "delta without a wheel", text);
    }
}

void ptz(vntest::FuzzReader& in)
{
    // Half of the draws stay within -2 to 17, close around the valid 1 to 15; a plain int32 would
    // hardly ever hit a valid type.
    const int type = in.byte() & 1 ? in.byte() % 20 - 2 : in.int32();
    const bool pressed = in.byte() & 1;
    const int speed = in.int32();
    const QByteArray text = FisheyeControlJson::ptz(type, pressed, speed);
    check(text.isEmpty() == (type < 1 || type > 15), "operations are types 1 to 15", text);
    if (text.isEmpty()) return;
    const QJsonObject o = QJsonDocument::fromJson(text).object();
    const double s = o.value(QLatin1String("speed")).toDouble(-1);
    check(s >= 0 && s <= FisheyeControlJson::kMaxPtzSpeed, "speed out of range", text);
    check(o.value(QLatin1String("flag")).toString() == QLatin1String(pressed ? "start" : "stop"), "flag", text);
    check(!o.value(QLatin1String("operation")).toString().isEmpty(), "operation", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vntest::FuzzReader in{data, size};
    // The size is tested only between rounds, so the last round may ask the reader for more bytes
    // than are left.
    while (in.size > 0) {
        if (in.byte() & 1) {
            mouse(in);
        } else {
            ptz(in);
        }
    }
    return 0;
}

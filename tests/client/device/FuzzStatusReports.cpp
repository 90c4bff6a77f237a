// Fuzz entry of the fixed-layout report decoder: the first byte picks the report kind and
// the device's layout, the rest makes the report, handed over in a buffer of exactly its
// size.
#include "Model_ServiceLocator.h"
#include "VNDevParamWrap.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const int kKinds[] = {113, 187, 189, 190, 191, 192, 203, 205, 206, 207, 212, 213, 215, 216, 218, 248,
                      249, 250, 251, 252, 253, 257, 258, 259, 272, 275, 287, 610, 611, 615, 616, 861};

const char* const kLogins[] = {
    R"({"ChannelNum": 4, "AnalogChNum": 2, "GetAlarmChns": 1})",
    R"({"ChannelNum": 4, "AnalogChNum": 4})",
    R"({"ChannelNum": 64, "AnalogChNum": 0, "GetAlarmChns": 1})",
    R"({"ChannelNum": 1, "GetAlarmChns": 1})",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("vn.device.*=false"));
        Model_ServiceLocator::vn_nLoginType = 1; // no settings are touched at login
        return true;
    }();
    (void)quiet;
    if (size < 1) {
        return 0;
    }
    const uint8_t pick = data[0];
    const int kind = kKinds[pick % (sizeof kKinds / sizeof kKinds[0])];
    const int layout = (pick / 32) % 4;
    const int devType = layout == 3 ? 4 : 3;

    VNDevParamWrap wrap;
    QJsonObject login = QJsonDocument::fromJson(QByteArray(kLogins[layout])).object();
    wrap.init(devType, login, 0);

    // The second byte may stretch the report: the rest is repeated up to that many times
    // nine bytes, so that reports longer than the inputs (up to a whole 610 report and
    // chains of several channel records) are reached too.
    const uint8_t* body = data + (size > 1 ? 2 : 1);
    const size_t bodySize = size > 1 ? size - 2 : 0;
    size_t length = bodySize == 0 ? 0 : std::max<size_t>(bodySize, size_t(data[1]) * 9);
    std::unique_ptr<char[]> report(new char[length == 0 ? 1 : length]);
    for (size_t at = 0; at < length; at += bodySize) {
        std::memcpy(report.get() + at, body, std::min(bodySize, length - at));
    }
    if (kind == 611 && bodySize >= 2 && (body[0] & 1) != 0) {
        // A chain of channel records whose sizes come from the input (some too short for
        // their fields), cut short by up to 255 bytes.
        const size_t records = std::min<size_t>(bodySize - 1, 6);
        size_t total = 0;
        for (size_t i = 0; i < records; ++i) {
            total += 150 + body[1 + i];
        }
        const size_t cut = std::min<size_t>(total, data[1]);
        length = total - cut;
        report.reset(new char[length == 0 ? 1 : length]);
        std::memset(report.get(), 0x02, length);
        size_t at = 0;
        for (size_t i = 0; i < records && at + 4 <= length; ++i) {
            const uint32_t recordSize = 150u + body[1 + i];
            std::memcpy(report.get() + at, &recordSize, 4); // little-endian host
            at += recordSize;
        }
    }
    wrap.inputStrcut(kind, report.get(), static_cast<int>(length));
    // The same bytes once more: repeated reports take other paths.
    wrap.inputStrcut(kind, report.get(), static_cast<int>(length));
    for (int ch = -1; ch <= wrap.channelRecordCount(); ++ch) {
        wrap.getChState(ch);
        wrap.getRecFlag(ch, 191);
        wrap.isSupportChannelTalk(ch);
    }
    return 0;
}

// Fuzz entry of the fixed-layout report decoder: the first byte picks the report kind and
// the device's layout, the rest is the report, handed over in a buffer of exactly its size.
#include "Model_ServiceLocator.h"
#include "VNDevParamWrap.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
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

    const size_t length = size - 1;
    std::unique_ptr<char[]> report(new char[length == 0 ? 1 : length]);
    if (length > 0) {
        std::memcpy(report.get(), data + 1, length);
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

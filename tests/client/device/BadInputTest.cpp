// Reports with random bytes and lengths that do not fit them: the decoder reads nothing past
// the buffer it is given (the sanitizer build checks every read), and a report that it
// refuses leaves the channel table and the signals alone.
#include "DevParamTestSupport.h"

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>

using namespace devparamtest;

namespace {

const int kKinds[] = {113, 187, 189, 190, 191, 192, 203, 205, 206, 207, 212, 213, 215, 216, 218, 248, 249,
                      250, 251, 252, 253, 257, 258, 259, 272, 275, 287, 610, 611, 615, 616, 861, 0, 9999};

// A buffer of exactly `size` bytes, so that any read past it is caught.
std::unique_ptr<char[]> exactBuffer(std::mt19937& rng, int size)
{
    std::unique_ptr<char[]> b(new char[static_cast<size_t>(std::max(size, 1))]);
    for (int i = 0; i < size; ++i) {
        b[static_cast<size_t>(i)] = static_cast<char>(rng());
    }
    return b;
}

class BadInputTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        useTestSettings();
        Model_ServiceLocator::vn_nLoginType = 1;
        QJsonObject login = loginJson(GetParam());
        wrap.init(3, login, 0);
        // Some state to lose.
        feed(wrap, 611, channelRecords({{2, 0xFF, 1}, {-1, 0xF0, 2}, {2, 0, 3}, {2, 7, 4}}));
        log.take();
    }
    void TearDown() override { Model_ServiceLocator::vn_nLoginType = 0; }

    VNDevParamWrap wrap;
    ParamSignalLog log{wrap};
};

TEST_P(BadInputTest, NegativeLengthsAndMissingDataAreRefused)
{
    const QByteArray before = tableBytes(wrap);
    std::mt19937 rng(7);
    auto data = exactBuffer(rng, 64);
    for (int kind : kKinds) {
        SCOPED_TRACE(kind);
        for (int len : {-1, -36, -616, INT_MIN}) {
            wrap.inputStrcut(kind, data.get(), len);
        }
        wrap.inputStrcut(kind, nullptr, 36);
        EXPECT_TRUE(log.take().isEmpty());
        EXPECT_EQ(tableBytes(wrap), before);
    }
}

TEST_P(BadInputTest, ShortChannelReportsAreRefused)
{
    const QByteArray before = tableBytes(wrap);
    std::mt19937 rng(11);
    // A one-channel status is read up to its abilities word: 28 bytes in the newer layout,
    // 24 in the older one.
    const int minimum = QByteArray(GetParam()).contains("GetAlarmChns") ? 28 : 24;
    for (int len = 0; len < minimum; ++len) {
        auto data = exactBuffer(rng, len);
        wrap.inputStrcut(190, data.get(), len);
    }
    // Channel records are read up to their mode byte at 184; the first record's size is
    // the report's own length here.
    for (int len = 0; len < 185; ++len) {
        auto data = exactBuffer(rng, len);
        if (len >= 4) {
            qToLittleEndian<quint32>(static_cast<quint32>(len), reinterpret_cast<uchar*>(data.get()));
        }
        wrap.inputStrcut(611, data.get(), len);
    }
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(tableBytes(wrap), before);
}

TEST_P(BadInputTest, RandomReportsOfEveryKindAndSize)
{
    std::mt19937 rng(12345);
    const int sizes[] = {0, 1, 3, 4, 7, 8, 15, 23, 24, 27, 28, 35, 36, 37, 100, 184, 185, 200, 527, 528,
                         615, 616, 617, 1500, 2219, 2220, 2221, 5000};
    for (int round = 0; round < 4; ++round) {
        for (int kind : kKinds) {
            for (int size : sizes) {
                auto data = exactBuffer(rng, size);
                wrap.inputStrcut(kind, data.get(), size);
            }
        }
    }
    // Whatever came, every answer stays within the table.
    for (int ch = -1; ch <= wrap.channelRecordCount(); ++ch) {
        const int state = wrap.getChState(ch);
        EXPECT_TRUE(state >= -128 && state <= 127);
    }
    EXPECT_EQ(wrap.getChState(wrap.channelRecordCount()), -1);
}

TEST_P(BadInputTest, AChannelRecordChainThatRunsBackwardsOrStandsStill)
{
    // Sizes that would loop forever or walk back over the report if they were followed.
    for (uint32_t second : {0u, 185u - 1u, static_cast<uint32_t>(-200), 0x7FFFFFFFu}) {
        SCOPED_TRACE(second);
        QByteArray report = channelRecords({{-1}, {-1}, {-1}, {-1}});
        put32(report, 200, second);
        const QByteArray before = tableBytes(wrap);
        feed(wrap, 611, report);
        const QStringList lines = log.take();
        if (second == 0x7FFFFFFFu) {
            // A record that runs past the report ends the walk after the records before it.
            EXPECT_EQ(lines, QStringList({"state -1 0"}));
            EXPECT_EQ(wrap.getChState(0), -1);
            EXPECT_EQ(wrap.getChState(1), -1);
            EXPECT_EQ(wrap.getChState(2), 2);
        } else {
            EXPECT_TRUE(lines.isEmpty());
            EXPECT_EQ(tableBytes(wrap), before);
        }
    }
}

TEST_P(BadInputTest, AChannelRecordThatRunsPastTheReportEndsTheWalk)
{
    // Records of 185, 300 and 185 bytes in 555: the third would end at 670. The report is
    // handed over in a buffer of exactly its size.
    const QByteArray chain =
        channelRecords({{-1, 1, 1}}, 185) + channelRecords({{-1, 2, 5}}, 300) + channelRecords({{-1, 3, 3}}, 185);
    ASSERT_EQ(chain.size(), 670);
    std::unique_ptr<char[]> exact(new char[555]);
    std::memcpy(exact.get(), chain.constData(), 555);
    wrap.inputStrcut(611, exact.get(), 555);
    EXPECT_EQ(log.take(), QStringList({"state -1 0"}));
    EXPECT_EQ(wrap.getChState(0), -1);
    EXPECT_EQ(wrap.getChState(1), -1);
    EXPECT_EQ(wrap.channelRecord(1)->chnMode, 5);
    EXPECT_EQ(wrap.getChState(2), 2) << "the record that runs past the report is not read";
    EXPECT_EQ(wrap.channelRecord(2)->chnMode, 3);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BadInputTest,
                         ::testing::Values(R"({"ChannelNum": 4, "AnalogChNum": 2, "GetAlarmChns": 1})",
                                           R"({"ChannelNum": 4, "AnalogChNum": 2})"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(QByteArray(info.param).contains("GetAlarmChns") ? "NewerLayout"
                                                                                                 : "OlderLayout");
                         });

} // namespace

// Pictures leaving a live instance other than through a view: the picture callback with
// BMP images, the placeholder shown until video arrives, and still captures.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <memory>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "../file/FileTestSupport.h"
#include "TestMedia.h"
#include "ThreadNice.h"
#include "VNPlay.h"
#include "live/BmpImageBuffer.h"
#include "live/NetStreamPlay.h"
#include "TestParts.h"

namespace media = vn::testmedia;

namespace {

constexpr int kLowestPriority = 19;  // the highest nice value

using vntest::OwnNice;

VN_TEST_ENVIRONMENT(new livetest::PlayLibraryEnvironment);

struct PictureLog {
    std::mutex m;
    std::vector<std::vector<unsigned char>> images;
    std::vector<uint64_t> times;

    static void On(const VNPlayPictureInfo* info, void* user)
    {
        auto* self = static_cast<PictureLog*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        self->images.emplace_back(info->bmp, info->bmp + info->size);
        self->times.push_back(info->timeStamp);
    }

    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(m);
        return images.size();
    }

    bool WaitFor(std::size_t n)
    {
        for (int i = 0; i < 1000 && Count() < n; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Count() >= n;
    }
};

// A 4 x 2 24-bit BMP; bottom-up when `bottomUp`, with the top row white and the bottom
// row black.
std::vector<unsigned char> SmallBmp(bool bottomUp)
{
    const int w = 4, h = 2, row = 12;
    std::vector<unsigned char> b(54 + row * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    auto put32 = [&](int at, int32_t v) { std::memcpy(&b[at], &v, 4); };
    auto put16 = [&](int at, int16_t v) { std::memcpy(&b[at], &v, 2); };
    put32(2, int32_t(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, bottomUp ? h : -h);
    put16(26, 1);
    put16(28, 24);
    const int whiteRow = bottomUp ? 1 : 0; // the top row is stored last when bottom-up
    std::memset(&b[54 + whiteRow * row], 0xFF, row);
    return b;
}

int Feed(CNetStreamPlay& play, const media::Frame& f)
{
    return play.InputNetFrame(f.head(), int(f.size()));
}

// Starts `play` with `log` as its picture callback, feeds it the frames and waits until as
// many pictures came out.
void PlayIntoLog(CNetStreamPlay& play, PictureLog& log, const std::vector<media::Frame>& frames)
{
    PictureCallbackParam param{&PictureLog::On, &log, nullptr, 0};
    ASSERT_EQ(play.RegisterPictureCallback(&param), 0);
    ASSERT_EQ(play.StartPlay(), 0);
    for (const auto& f : frames) {
        ASSERT_EQ(Feed(play, f), 0);
    }
    ASSERT_TRUE(log.WaitFor(frames.size())) << log.Count() << " of " << frames.size();
}

} // namespace

TEST(PictureDelivery, PictureCallbackGetsEveryPictureAsBmpInOrderAndNoneAfterStop)
{
    media::StreamSpec spec;
    spec.width = 1280;
    spec.height = 720;
    spec.frames = 12;
    const auto frames = media::VideoFrames(spec);

    CNetStreamPlay play;
    PictureLog log;
    ASSERT_NO_FATAL_FAILURE(PlayIntoLog(play, log, frames));
    for (int i = 0; i < 500; ++i) { // until the last picture is out
        {
            std::lock_guard<std::mutex> lock(log.m);
            if (log.times.back() == frames.back().head()->TimeStamp) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the last picture stays on screen
    ASSERT_EQ(play.StopPlay(), 0);
    const std::size_t atStop = log.Count();
    // Each picture of the stream arrives once, in stream order.
    ASSERT_EQ(atStop, frames.size());
    for (std::size_t i = 0; i < atStop; ++i) {
        EXPECT_EQ(log.images[i].size(), 54u + 3u * 1280u * 720u);
        int32_t height = 0;
        std::memcpy(&height, &log.images[i][22], 4);
        EXPECT_EQ(height, -720) << "top-down rows";
        EXPECT_EQ(log.times[i], frames[i].head()->TimeStamp) << "stream order";
    }
    for (const auto& f : frames) {
        Feed(play, f); // frames after stop are queued for a later start, never shown now
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(log.Count(), atStop);
}

TEST(PictureDelivery, PlaceholderIsDeliveredUntilTheFirstPicture)
{
    for (bool bottomUp : {true, false}) {
        CNetStreamPlay play;
        PictureLog log;
        const auto bmp = SmallBmp(bottomUp);
        PictureCallbackParam param{&PictureLog::On, &log, bmp.data(), int(bmp.size())};
        ASSERT_EQ(play.RegisterPictureCallback(&param), 0);
        ASSERT_EQ(play.StartPlay(), 0);
        ASSERT_TRUE(log.WaitFor(1));
        const auto image = log.images[0];
        ASSERT_EQ(image.size(), 54u + 2u * 12u);
        // Delivered top-down: the first row is the white one (light luma, within rounding).
        EXPECT_GT(image[54], 0xE0) << bottomUp;
        EXPECT_LT(image[54 + 12], 0x20) << bottomUp;
        EXPECT_EQ(play.CapturePicture("/tmp/never.png"), -1) << "the placeholder is never captured";
        play.StopPlay();
    }
}

// Players given equal images share one picture of them: each still shows its own image,
// whether it is equal to an earlier one (the same buffer rewritten, or a copy) or not, and
// a player that goes leaves the others' placeholder intact.
TEST(PictureDelivery, PlayersGivenEqualPlaceholdersEachShowTheirOwnImage)
{
    auto topRowWhite = [](const std::vector<unsigned char>& image) { return image.at(54) > 0xE0; };
    std::vector<unsigned char> buffer = SmallBmp(true);
    const std::vector<unsigned char> whiteTop = buffer;
    std::vector<unsigned char> blackTop = buffer;
    std::swap_ranges(blackTop.begin() + 54, blackTop.begin() + 66, blackTop.begin() + 66);
    struct Case {
        const std::vector<unsigned char>* image;
        bool whiteFirst;
    };
    const Case cases[] = {{&whiteTop, true}, {&blackTop, false}, {&whiteTop, true}, {&blackTop, false}};
    auto kept = std::make_unique<CNetStreamPlay>();
    PictureLog keptLog;
    PictureCallbackParam keptParam{&PictureLog::On, &keptLog, whiteTop.data(), int(whiteTop.size())};
    ASSERT_EQ(kept->RegisterPictureCallback(&keptParam), 0);
    for (const Case& c : cases) {
        // The same buffer each time, rewritten between the players.
        buffer = *c.image;
        CNetStreamPlay play;
        PictureLog log;
        PictureCallbackParam param{&PictureLog::On, &log, buffer.data(), int(buffer.size())};
        ASSERT_EQ(play.RegisterPictureCallback(&param), 0);
        ASSERT_EQ(play.StartPlay(), 0);
        ASSERT_TRUE(log.WaitFor(1));
        EXPECT_EQ(topRowWhite(log.images[0]), c.whiteFirst);
        play.StopPlay();
    }
    ASSERT_EQ(kept->StartPlay(), 0);
    ASSERT_TRUE(keptLog.WaitFor(1));
    EXPECT_TRUE(topRowWhite(keptLog.images[0])) << "the first player's placeholder outlived the others";
    kept->StopPlay();
    kept.reset();
}

TEST(PictureDelivery, MalformedPlaceholdersAreIgnored)
{
    auto bmp = SmallBmp(true);
    std::vector<std::vector<unsigned char>> bad;
    bad.push_back(bmp);
    bad.back()[28] = 16; // 16-bit colour
    bad.push_back(bmp);
    bad.back()[30] = 1; // compressed
    bad.push_back(std::vector<unsigned char>(bmp.begin(), bmp.end() - 5)); // shorter than its rows
    bad.push_back(std::vector<unsigned char>(bmp.begin(), bmp.begin() + 20)); // no header
    for (const auto& b : bad) {
        CNetStreamPlay play;
        PictureLog log;
        PictureCallbackParam param{&PictureLog::On, &log, b.data(), int(b.size())};
        EXPECT_EQ(play.RegisterPictureCallback(&param), 0);
        play.StartPlay();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(log.Count(), 0u);
        play.StopPlay();
    }
}

TEST(PictureDelivery, CapturesHoldTheFormatTheirNameAsksFor)
{
    media::StreamSpec spec;
    spec.frames = 5;
    const auto frames = media::VideoFrames(spec);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    CNetStreamPlay play;
    PictureLog log;
    PictureCallbackParam param{&PictureLog::On, &log, nullptr, 0};
    play.RegisterPictureCallback(&param);
    EXPECT_EQ(play.CapturePicture((dir.path() + "/early.png").toUtf8().constData()), -1) << "not playing";
    ASSERT_EQ(play.StartPlay(), 0);
    EXPECT_EQ(play.CapturePicture((dir.path() + "/early.png").toUtf8().constData()), -1) << "nothing decoded";
    for (const auto& f : frames) {
        Feed(play, f);
    }
    ASSERT_TRUE(log.WaitFor(frames.size()));

    const struct {
        const char* name;
        const char* magic;
        const char* qtFormat;
    } cases[] = {{"still.jpg", "\xFF\xD8\xFF", "jpg"}, {"still.png", "\x89PNG", "png"}, {"still.bmp", "BM", "bmp"}};
    for (const auto& c : cases) {
        const QString path = dir.path() + "/" + c.name;
        ASSERT_EQ(play.CapturePicture(path.toUtf8().constData()), 0) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
        QImage image;
        ASSERT_TRUE(image.loadFromData(bytes, c.qtFormat)) << c.name;
        EXPECT_EQ(image.width(), 320) << c.name;
        EXPECT_EQ(image.height(), 240) << c.name;
    }
    EXPECT_EQ(play.CapturePicture((dir.path() + "/noextension").toUtf8().constData()), -1);

    // To memory: PNG data handed to the callback during the call.
    struct Buf {
        std::vector<unsigned char> data;
        static void On(unsigned char* d, unsigned int size, int, void* user)
        {
            static_cast<Buf*>(user)->data.assign(d, d + size);
        }
    } buf;
    EXPECT_EQ(play.CapturePictureBuf(&Buf::On, &buf, 0), 0);
    ASSERT_GT(buf.data.size(), 8u);
    EXPECT_EQ(std::memcmp(buf.data.data(), "\x89PNG", 4), 0);
    play.StopPlay();
}

namespace {

// Pure colours as the fake decoder gives them (Y, U, V), and the same colours as red, green
// and blue.
struct Colour {
    const char* name;
    uint8_t yuv[3];
    int rgb[3];
};
const Colour kColours[] = {
    {"red", {81, 90, 240}, {255, 0, 0}},
    {"blue", {41, 240, 110}, {0, 0, 255}},
};

bool Near(int value, int expected)
{
    return value >= expected - 40 && value <= expected + 40;
}

void FeedFakeStream(CNetStreamPlay& play, uint32_t count)
{
    for (uint32_t n = 1; n <= count; ++n) {
        auto f = livetest::Frame(n == 1 ? 'I' : 'P', n, uint64_t(n) * 40000);
        play.InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(f.data()), int(f.size()));
    }
}

} // namespace

TEST(PictureDelivery, PictureCallbackBmpHoldsBlueGreenRedPixels)
{
    for (const Colour& c : kColours) {
        CNetStreamPlay play;
        livetest::FakeDecoder decoder;
        std::memcpy(decoder.yuv, c.yuv, 3);
        play.DecodeWrapper().SetUserDecodeFunction(&livetest::FakeDecoder::Decode, &decoder);
        PictureLog log;
        PictureCallbackParam param{&PictureLog::On, &log, nullptr, 0};
        ASSERT_EQ(play.RegisterPictureCallback(&param), 0);
        ASSERT_EQ(play.StartPlay(), 0);
        FeedFakeStream(play, 1);
        ASSERT_TRUE(log.WaitFor(1)) << c.name;
        play.StopPlay();
        const auto& bmp = log.images[0];
        ASSERT_EQ(bmp.size(), 54u + 16u * 16u * 3u) << c.name;
        // A BMP pixel is blue, green, red in memory; check the first and the last pixel.
        for (std::size_t at : {std::size_t(54), bmp.size() - 3}) {
            EXPECT_TRUE(Near(bmp[at + 0], c.rgb[2])) << c.name << " blue " << int(bmp[at + 0]);
            EXPECT_TRUE(Near(bmp[at + 1], c.rgb[1])) << c.name << " green " << int(bmp[at + 1]);
            EXPECT_TRUE(Near(bmp[at + 2], c.rgb[0])) << c.name << " red " << int(bmp[at + 2]);
        }
    }
}

TEST(PictureDelivery, CapturedPicturesCallbackTakesEveryPictureAsPngInsteadOfTheView)
{
    struct Captured {
        std::mutex m;
        std::vector<QImage> images;
        std::vector<unsigned long long> times;
        std::vector<int> nices;  // of the decoding thread that made each picture
        static void On(void* picture, int size, unsigned long long time, void* user)
        {
            auto* self = static_cast<Captured*>(user);
            QImage image;
            image.loadFromData(static_cast<const uchar*>(picture), size, "png");
            const int nice = OwnNice();
            std::lock_guard<std::mutex> lock(self->m);
            self->images.push_back(image);
            self->times.push_back(time);
            self->nices.push_back(nice);
        }
        std::size_t Count()
        {
            std::lock_guard<std::mutex> lock(m);
            return images.size();
        }
    } captured;

    const Colour& red = kColours[0];
    CNetStreamPlay play;
    livetest::FakeDecoder decoder;
    std::memcpy(decoder.yuv, red.yuv, 3);
    play.DecodeWrapper().SetUserDecodeFunction(&livetest::FakeDecoder::Decode, &decoder);
    PictureLog log;
    PictureCallbackParam param{&PictureLog::On, &log, nullptr, 0};
    ASSERT_EQ(play.RegisterPictureCallback(&param), 0);
    ASSERT_EQ(play.SetCapturePictureCallback(&Captured::On, &captured, 0), 0);
    ASSERT_EQ(play.StartPlay(), 0);
    FeedFakeStream(play, 5);
    ASSERT_TRUE(livetest::WaitUntil([&] { return captured.Count() >= 5; })) << captured.Count();
    play.StopPlay();
    EXPECT_EQ(log.Count(), 0u) << "captured pictures do not also go to the view";
    ASSERT_EQ(captured.Count(), 5u);
    // Decoding gives way to the thread that plays (the GUI thread, in the client), unless
    // the test itself already runs at the lowest priority.
    if (OwnNice() < kLowestPriority) {
        for (int nice : captured.nices) EXPECT_GT(nice, OwnNice());
    }
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(captured.times[i], 1700000000000000ull + (i + 1) * 40000) << i;
        const QImage& image = captured.images[i];
        ASSERT_EQ(image.size(), QSize(16, 16)) << i;
        const QRgb pixel = image.pixel(8, 8);
        EXPECT_TRUE(Near(qRed(pixel), 255) && Near(qGreen(pixel), 0) && Near(qBlue(pixel), 0))
            << std::hex << pixel;
    }
}

// A picture that stays on screen (no new one due yet, the end of a file, a pause) is not
// delivered again: the callback gets each new picture once, from a live stream fed at its
// pace with the client's cushion as from a file played to its end.
TEST(PictureDelivery, EachNewPictureReachesTheCallbackOnce)
{
    filetest::ScratchDir dir;
    const std::string path = dir.file("clip.rf");
    filetest::WriteRecordFile(path, filetest::Video(30, 1, filetest::kT0));
    const struct {
        const char* name;
        uint32_t pictures;
    } cases[] = {{"live", 25}, {"file", 30}, {"file paused", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        std::unique_ptr<CNetStreamPlay> play;
        if (name == "live") {
            play = std::make_unique<CNetStreamPlay>();
            play->SetCushionRange(1, 200);
        } else {
            auto file = std::make_unique<CLocalFilePlay>();
            ASSERT_EQ(file->OpenPlayFile(path.c_str(), nullptr), 0);
            play = std::move(file);
        }
        livetest::FakeDecoder decoder;
        play->DecodeWrapper().SetUserDecodeFunction(&livetest::FakeDecoder::Decode, &decoder);
        PictureLog log;
        PictureCallbackParam param{&PictureLog::On, &log, nullptr, 0};
        ASSERT_EQ(play->RegisterPictureCallback(&param), 0);
        ASSERT_EQ(play->StartPlay(), 0);
        if (name == "live") {
            const auto start = std::chrono::steady_clock::now();
            for (uint32_t n = 1; n <= c.pictures; ++n) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * (n - 1)));
                auto f = livetest::Frame(n == 1 ? 'I' : 'P', n, uint64_t(n) * 40000);
                play->InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(f.data()), int(f.size()));
            }
        } else if (name == "file paused") {
            ASSERT_TRUE(log.WaitFor(10));
            ASSERT_EQ(play->SetPlayMode(3, 0), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_EQ(play->SetPlayMode(1, 0), 0);
        }
        ASSERT_TRUE(log.WaitFor(c.pictures)) << log.Count();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        play->StopPlay();
        std::lock_guard<std::mutex> lock(log.m);
        ASSERT_EQ(log.times.size(), std::size_t(c.pictures));
        for (std::size_t i = 1; i < log.times.size(); ++i) {
            EXPECT_GT(log.times[i], log.times[i - 1]) << i;
        }
    }
}

// Pictures wait and stay on screen as the decoder's own frames while it decodes the next
// ones: each keeps its own pixels. Every image handed out equals the one made from a decoder
// of its own that decoded the same frames, for H.264 and for MJPEG in 4:2:2 (converted).
TEST(PictureDelivery, PicturesKeptWhileLaterFramesDecodeKeepTheirPixels)
{
    media::StreamSpec h264;
    h264.frames = 20;
    h264.gop = 10;
    media::StreamSpec mjpeg = h264;
    mjpeg.codec = media::Codec::MJPEG;
    mjpeg.pixelFormat = "yuvj422p";
    for (const auto& spec : {h264, mjpeg}) {
        SCOPED_TRACE(int(spec.codec));
        const auto frames = media::VideoFrames(spec);
        std::vector<std::vector<unsigned char>> expected;
        CVideoDecodeWrapper reference;
        CBmpImageBuffer bmp;
        for (const auto& f : frames) {
            std::vector<uint8_t> bytes = f.bytes();
            __VN_DEC_FRAME_S__ dec{};
            ASSERT_EQ(reference.DecodeVideoFrame(reinterpret_cast<__VN_FRAME_S__*>(bytes.data()), bytes.size(), &dec,
                                                 true),
                      0);
            ASSERT_TRUE(bmp.Build(dec));
            expected.emplace_back(bmp.Data(), bmp.Data() + bmp.Size());
        }

        CNetStreamPlay play;
        PictureLog log;
        ASSERT_NO_FATAL_FAILURE(PlayIntoLog(play, log, frames));
        play.StopPlay();
        ASSERT_EQ(log.Count(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(log.images[i] == expected[i]) << "picture " << i;
        }
    }
}

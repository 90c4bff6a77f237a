// Snapshots of a decoded picture to files (format by file name) and to memory (PNG).
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "render/BaseRender.h"

namespace {

namespace fs = std::filesystem;

// A w x h I420 picture of one colour, with padded strides.
struct Picture {
    // The vectors own the bytes and frame only points into them, so a copied Picture would still
    // point at the planes of the original.
    std::vector<uint8_t> y, u, v;
    __VN_DEC_FRAME_S__ frame{};
    Picture(int w, int h, uint8_t Y, uint8_t U, uint8_t V)
    {
        // Rows are longer than the picture is wide. At 64 x 48 the luma stride is 80 and the
        // chroma stride 40, so the planes take 80 * 48 = 3840 and 40 * 24 = 960 bytes.
        const int ys = w + 16;
        const int cs = w / 2 + 8;
        y.assign(size_t(ys) * h, Y);
        u.assign(size_t(cs) * (h / 2), U);
        v.assign(size_t(cs) * (h / 2), V);
        frame.pY = y.data();
        frame.pU = u.data();
        frame.pV = v.data();
        frame.uWidth = uint32_t(w);
        frame.uHeight = uint32_t(h);
        frame.nYStride = ys;
        frame.nUVStride = cs;
    }
};

std::vector<uint8_t> ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder, which TearDown deletes whole.
        folder = fs::temp_directory_path() / ("vn-snapshots-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // Limited-range red.
        ASSERT_TRUE(CBaseRender::ConvertToRgb24(&red.frame, &rgb));
        // Three bytes a pixel with no row padding: 64 * 48 * 3 = 9216, although the source planes
        // are padded.
        ASSERT_EQ(rgb.size(), size_t(64 * 48 * 3));
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    Picture red{64, 48, 81, 90, 240};
    std::vector<unsigned char> rgb;
};

TEST_F(SnapshotTest, FileFormatFollowsTheFileName)
{
    struct Case {
        const char* name;
        // Passed on as param.value next to the path. The last two rows have no usual extension:
        // shot.picture comes out as JPEG with the OTHER code, shot-bmp as BMP with the BMP code.
        int formatCode;
        std::vector<uint8_t> magic;
    };
    const Case cases[] = {
        {"shot.jpg", VN_CAPTURE_FORMAT_OTHER, {0xFF, 0xD8, 0xFF}},
        {"shot.JPEG", VN_CAPTURE_FORMAT_OTHER, {0xFF, 0xD8, 0xFF}},
        {"shot.png", VN_CAPTURE_FORMAT_PNG, {0x89, 'P', 'N', 'G'}},
        {"shot.bmp", VN_CAPTURE_FORMAT_BMP, {'B', 'M'}},
        {"shot.picture", VN_CAPTURE_FORMAT_OTHER, {0xFF, 0xD8, 0xFF}},
        {"shot-bmp", VN_CAPTURE_FORMAT_BMP, {'B', 'M'}},
    };
    for (const Case& c : cases) {
        const fs::path path = folder / c.name;
        {
            // An older file already lies at the path, so the check of the first bytes also shows
            // that saving replaces its content.
            std::ofstream old(path);
            old << "an older file that is replaced";
        }
        _CAPTURE_CALLBACK_PARAM_ param{};
        param.kind = VN_CAPTURE_TO_FILE;
        // param.path keeps only a pointer, so the string needs a name that lives until the save
        // has returned; a temporary would leave the pointer dangling.
        const std::string text = path.string();
        param.path = text.c_str();
        param.value = c.formatCode;
        ASSERT_TRUE(CBaseRender::SaveImageWithoutLock(&red.frame, param, rgb.data())) << c.name;
        const auto bytes = ReadAll(path);
        // The size must be asserted first, because std::equal reads as many bytes as the magic has
        // without knowing where the file ends.
        ASSERT_GE(bytes.size(), c.magic.size()) << c.name;
        EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin())) << c.name;
        QImage back;
        ASSERT_TRUE(back.loadFromData(bytes.data(), int(bytes.size()))) << c.name;
        EXPECT_EQ(back.width(), 64) << c.name;
        EXPECT_EQ(back.height(), 48) << c.name;
        const QColor centre = back.pixelColor(32, 24);
        // The bounds are wide because JPEG is lossy and the colour has been through YUV.
        EXPECT_GT(centre.red(), 200) << c.name;
        EXPECT_LT(centre.green(), 50) << c.name;
        EXPECT_LT(centre.blue(), 50) << c.name;
    }
}

TEST_F(SnapshotTest, MemorySnapshotsArePngWithTheirTag)
{
    // Shared by both callback kinds. The tag is 64 bits wide so that it can hold the int tag of
    // one and the unsigned long long time of the other.
    struct Seen {
        std::vector<uint8_t> data;
        long long tag = 0;
        void* user = nullptr;
        int calls = 0;
    };
    Seen seen;
    _CAPTURE_CALLBACK_PARAM_ param{};
    param.kind = VN_CAPTURE_TO_BUFFER;
    // A lambda without captures turns into a plain function pointer, so the results travel through
    // the user pointer. The bytes are copied inside the call, and the checks do not depend on the
    // buffer living longer.
    param.bufferCallback = [](unsigned char* data, unsigned size, int tag, void* user) {
        auto* s = static_cast<Seen*>(user);
        s->data.assign(data, data + size);
        s->tag = tag;
        s->user = user;
        ++s->calls;
    };
    param.user = &seen;
    param.value = 77;
    ASSERT_TRUE(CBaseRender::SaveImageWithoutLock(&red.frame, param, rgb.data()));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.tag, 77);
    EXPECT_EQ(seen.user, &seen);
    ASSERT_GE(seen.data.size(), 8u);
    EXPECT_EQ(seen.data[1], 'P');
    QImage back;
    ASSERT_TRUE(back.loadFromData(seen.data.data(), int(seen.data.size()), "PNG"));
    EXPECT_EQ(back.size(), QSize(64, 48));

    Seen pictures;
    _CAPTURE_CALLBACK_PARAM_ kind2{};
    kind2.kind = VN_CAPTURE_TO_PICTURES;
    kind2.picturesCallback = [](void* data, int size, unsigned long long time, void* user) {
        auto* s = static_cast<Seen*>(user);
        s->data.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        s->tag = (long long)time;
        ++s->calls;
    };
    kind2.user = &pictures;
    // This value does not fit in 32 bits, so a time cut short on its way to the callback would
    // fail the comparison.
    kind2.time = 1700000000123456ULL;
    ASSERT_TRUE(CBaseRender::SaveImageWithoutLock(&red.frame, kind2, rgb.data()));
    EXPECT_EQ(pictures.calls, 1);
    EXPECT_EQ((unsigned long long)pictures.tag, 1700000000123456ULL);
    EXPECT_EQ(pictures.data[1], 'P');
}

TEST_F(SnapshotTest, UnknownKindAndUnwritablePathReportFailure)
{
    _CAPTURE_CALLBACK_PARAM_ param{};
    param.kind = 4;
    EXPECT_FALSE(CBaseRender::SaveImageWithoutLock(&red.frame, param, rgb.data()));
    param.kind = VN_CAPTURE_TO_FILE;
    // The parent folder does not exist, and saving is expected to fail rather than create it. The
    // next two cases take away the target altogether, first the path and then the callback.
    const std::string path = (folder / "missing-folder" / "shot.png").string();
    param.path = path.c_str();
    EXPECT_FALSE(CBaseRender::SaveImageWithoutLock(&red.frame, param, rgb.data()));
    param.path = nullptr;
    EXPECT_FALSE(CBaseRender::SaveImageWithoutLock(&red.frame, param, rgb.data()));
    param.kind = VN_CAPTURE_TO_BUFFER;
    param.bufferCallback = nullptr;
    EXPECT_FALSE(CBaseRender::SaveImageWithoutLock(&red.frame, param, rgb.data()));
    // Null planes and a zero size must make the conversion answer false.
    __VN_DEC_FRAME_S__ empty{};
    std::vector<unsigned char> none;
    EXPECT_FALSE(CBaseRender::ConvertToRgb24(&empty, &none));
}

} // namespace

// Pictures taken on the device: the simulated device's picture lands in the named file,
// the request carries the client's capture option, long paths are cut to the path field.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

// Asks the device for a picture and compares the file that the wrapper writes with the bytes given
// to the simulated device beforehand. The fixture makes a folder of its own for each test, and the
// simulated device records the requests, which shows whether a failing call got as far as the
// device. ReadFile gives an empty result for a file that does not open, so a missing picture fails
// the comparison.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Capture : public wraptest::LoggedInTest {
protected:
    void SetUp() override
    {
        wraptest::LoggedInTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp; going on would use sim
        // although the login may have failed.
        if (HasFatalFailure()) return;
        // The values wrap at 256, for example 37 * 7 = 259 is stored as 3, so the picture holds
        // zeros and other bytes that text handling would damage.
        for (int i = 0; i < 5000; ++i) picture.push_back(uint8_t(i * 7));
        sim->Capture().SetPicture(picture);
        // A writable array, because mkdtemp replaces the six X in place.
        char dir[] = "/tmp/vnwrap-captureXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    std::string Request(const std::string& path, int channel = 2)
    {
        // The path is inserted without escaping, so it must not hold quotes or backslashes.
        return "{\"channel\": " + std::to_string(channel) + ", \"picture name\": \"" + path + "\"}";
    }

    std::vector<uint8_t> picture;
    std::string folder;
};

TEST_F(Capture, ThePictureLandsInTheNamedFile)
{
    const std::string path = folder + "/snap.jpg";
    ASSERT_EQ(vn_capture_picture_from_device(device.handle, Request(path).c_str()), 0);
    EXPECT_EQ(ReadFile(path), picture);
    EXPECT_EQ(sim->Capture().Options(), std::vector<int64_t>{8}) << "the client's capture option";
    const auto requests = sim->Requests(306);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(devsim::SimGet<uint32_t>(requests[0].body, 8), 2u) << "the channel";
}

TEST_F(Capture, APathLongerThanItsFieldIsCutTo259Bytes)
{
    // The extra folder keeps the last part of the path short. The folder has 25 bytes, so this one
    // has 106 and the file name 193; directly in the folder it would need 274, more than the usual
    // limit of 255 for one name.
    const std::string sub = folder + "/" + std::string(80, 'd');
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    const std::string path = sub + "/" + std::string(300 - sub.size() - 1, 'p');
    ASSERT_EQ(path.size(), 300u);
    ASSERT_EQ(vn_capture_picture_from_device(device.handle, Request(path).c_str()), 0);
    EXPECT_EQ(ReadFile(path.substr(0, 259)), picture);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    // Together with the file found at 259 bytes this pins the cut to the exact byte.
    EXPECT_NE(access(path.substr(0, 260).c_str(), F_OK), 0);
}

TEST_F(Capture, RefusalsAndFailures)
{
    // Without a picture name the device is still asked, but nothing can be written.
    EXPECT_EQ(vn_capture_picture_from_device(device.handle, "{\"channel\": 1}"), -1);
    EXPECT_EQ(sim->Capture().Options().size(), 1u);
    EXPECT_EQ(vn_capture_picture_from_device(device.handle, Request(folder + "/no/such/dir.jpg").c_str()), -1);
    EXPECT_EQ(vn_capture_picture_from_device(device.handle, "{\"picture name\": 5}"), -1);
    for (const char* bad : {"not json", "", "[]"}) {
        EXPECT_EQ(vn_capture_picture_from_device(device.handle, bad), -3) << bad;
    }
    EXPECT_EQ(vn_capture_picture_from_device(device.handle, nullptr), -3);
    Device loggedOut;
    EXPECT_EQ(vn_capture_picture_from_device(loggedOut.handle, Request(folder + "/x.jpg").c_str()), -13);
    // The address of a plain variable stands for a pointer that is no handle.
    int stack = 0;
    EXPECT_EQ(vn_capture_picture_from_device(&stack, Request(folder + "/x.jpg").c_str()), -4);
    // Three requests reached the device: the one without a name, the one with the missing folder
    // and the one whose name is a number. Bad JSON, a null text and unusable handles were refused
    // before that.
    EXPECT_EQ(sim->Capture().Options().size(), 3u);
}

}  // namespace

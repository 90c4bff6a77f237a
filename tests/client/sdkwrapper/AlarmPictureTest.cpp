// Pictures taken on the device through the vendor dispatch, as the alarm linkage takes
// them: a maker's device (vendor 0) and an ONVIF camera (vendor 3) each leave a JPEG file
// that an image reader reads.

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>

#include <string>

#include "ScratchDir.h"
#include "WrapperTestSupport.h"
#include "onvif/OnvifWrapperTestSupport.h"
#include "vendor_dispatch.h"

namespace {

constexpr unsigned kMakerVendor = 0;
constexpr unsigned kOnvifVendor = 3;

std::string CaptureJson(int channel, const std::string& path)
{
    return "{\"channel\": " + std::to_string(channel) + ", \"picture name\": \"" + path + "\"}";
}

// The camera's picture may land after the call returns.
void ExpectJpeg(const std::string& path)
{
    EXPECT_TRUE(wraptest::Eventually([&] { return !QImageReader(QString::fromStdString(path)).read().isNull(); }, 20000));
    QImageReader reader(QString::fromStdString(path));
    EXPECT_EQ(reader.format(), QByteArray("jpeg")) << path;
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_GT(image.width(), 0);
    EXPECT_GT(image.height(), 0);
}

TEST(AlarmPicture, AMakersDeviceTakesAJpeg)
{
    wraptest::Listener login;
    wraptest::Device device;
    const auto sim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 4, device, login);
    ASSERT_TRUE(sim);
    vntest::ScratchDir dir("vn-alarm-picture");
    const std::string path = dir.file("ch1.jpg");
    ASSERT_EQ(qt_capture_picture_from_device(kMakerVendor, device.handle, CaptureJson(1, path).c_str()), 0);
    ExpectJpeg(path);
}

class AlarmPictureOnvif : public onvifwraptest::OnvifWrapperSimTest {};

TEST_F(AlarmPictureOnvif, AnOnvifCameraTakesAJpeg)
{
    onvifsim::OnvifSim* sim = StartSim();
    ASSERT_NE(sim, nullptr);
    ASSERT_FALSE(sim->ServeSnapshot("Profile_2").empty());
    void* device = NewDevice();
    onvifwraptest::PageRecorder& recorder = NewRecorder();
    ASSERT_EQ(onvifwraptest::Login(device, onvifwraptest::LoginJson(sim->Port()), recorder), 0);
    ASSERT_TRUE(recorder.WaitForStatus("success"));
    vntest::ScratchDir dir("vn-alarm-picture-onvif");
    const std::string path = dir.file("camera.jpg");
    ASSERT_EQ(qt_capture_picture_from_device(kOnvifVendor, device, CaptureJson(0, path).c_str()), 0);
    ExpectJpeg(path);
}

}  // namespace

#pragma once

// The device face picker over real face request objects, in account mode, with face-capable
// devices (face groups "Staff" and "Stranger") in the device list and the group tree. Each
// device's facade hands the face texts to the simulator's face analytics in this process;
// the answers arrive as the face session's events, inside the picker's waiting loop.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "FacePageFixture.h"
#include "PickerHands.h"
#include "SelDevFacePicDialog.h"

class VNFaceImageWidget;
class VNSearchPicWidget;
class vnPicSelwidget;

namespace pickertest {

using facepagetest::FaceDevice;
using facepagetest::SentLog;

inline QJsonObject dataOf(const QJsonObject& message)
{
    return message.value(QStringLiteral("data")).toObject();
}

// "yyyy-MM-dd hh:mm:ss" of the local date `days` from today at the time.
QString DayText(int days, const char* time);

class PickerFixture : public ::testing::Test, public facepagetest::PickerHands<SelDevFacePicDialog>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Devices 100, 200, ... of `channels` channels each; `faceCapable` false leaves the last
    // one out of the face tree. Each has the face groups Staff (1) and Stranger (2) and the
    // simulator's plan `plan` (persons 1 to 3 in Staff).
    void build(int devices, const devsim::SimFacePlan& plan, int channels = 2, bool lastFaceCapable = true);
    // Opens the picker on the device (picker mode on), as a caller does; returns when its
    // first wait is over.
    void open(int device);
    // Types into the page box and presses Return there.
    void enterPage(const QString& text);
    // Clicks the face tree's row of the face node `name` of the device (or the device's own
    // row when `name` is null).
    void clickNode(int device, const char* name);
    // "UUId" (snapped) or "Id" (library) of the records.
    static QList<qint64> idsOf(const QList<QJsonObject>& records);
    QList<qint64> gridIds() const;

    livetest::FacadeLog log;
    std::unique_ptr<pagetest::PageWorld> world;
    std::vector<FaceDevice> devices;
    std::unique_ptr<facepagetest::FarTimeZone> zone;
};

}  // namespace pickertest

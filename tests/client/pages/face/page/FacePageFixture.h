#pragma once

// The face search page over real face request objects, in account mode, with face-capable
// devices in the device list and the group tree. Each device's facade hands the face texts to
// the device simulator's face analytics in this process and posts its answers to the device
// as its face session would, so that they arrive inside the page's waiting loop and go the
// device's way (event 1034, the device's own face request object). The wait guard is short.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStyleOptionViewItem>

#include <memory>
#include <vector>

#include "FakeFacade.h"
#include "ModalWatchdog.h"
#include "PageTestSupport.h"
#include "SimFaceAnalytics.h"
#include "VNFaceID.h"

class QAbstractButton;
class QLineEdit;
class QLabel;
class QModelIndex;
class QTreeView;
class VNFaceDevBtn;
class VNFaceImageWidget;
class VNSearchPicWidget;

namespace facepagetest {

// What every face facade of a test sent, in order, with the device it went to.
struct SentLog {
    struct Sent {
        quint64 device;
        QJsonObject message;
    };
    std::vector<Sent> sent;
    // The messages of one type, in order.
    QList<QJsonObject> of(const QString& type) const;
    // "device:msgType" of every message.
    QStringList summary() const;
};

class FaceFacade : public livetest::FakeFacade
{
public:
    FaceFacade(livetest::FacadeLog* log, SentLog* sent, DeviceIteminfo* device);

    int sendHumanFaceParam(void* handle, const char* data, int size) override;
    int stopHumanFaceParam(void* handle) override;

    devsim::CSimFaceAnalytics sim;

private:
    SentLog* m_sent;
    DeviceIteminfo* m_device;
};

struct FaceDevice {
    pagetest::TestDevice* device = nullptr;
    FaceFacade* facade = nullptr;
    DeviceIteminfo* dev() const { return device->dev.get(); }
    FaceOperateObj* engine() const { return device->dev->m_faceOperate; }
};

// Gives a built device of the world a face facade (logging into `log` and `sent`), an open
// face session and its own face request object.
FaceDevice MakeFaceDevice(pagetest::TestDevice* added, livetest::FacadeLog* log, SentLog* sent);

// The style option a tree's delegate gets for that row, enabled.
QStyleOptionViewItem RowOption(const QTreeView* view, const QModelIndex& index);
// Ticks a row of a page's tree as the operator does, by clicking its check box where the
// delegate draws it; `source` is the row in the model below the view's sort/filter proxy.
void ClickCheckBox(QTreeView* view, const QModelIndex& source);

// Posted events, then the deletions they left for later.
void Drain();

// The text of the line edit or label of that name below `root`.
QString TextOf(const QWidget* root, const char* name);
// Clicks the button of that name below `root`, which must be there and enabled.
void ClickButton(const QWidget* root, const char* name);

// Puts the computer in a zone far from UTC, and back to the zone it had.
class FarTimeZone
{
public:
    FarTimeZone();
    ~FarTimeZone();
    FarTimeZone(const FarTimeZone&) = delete;
    FarTimeZone& operator=(const FarTimeZone&) = delete;

private:
    QString m_saved;
};

// Snapped faces of today (UTC seconds of the local date, as the device counts its wall time)
// from 08:00 on, one a minute, channels alternating 0 and 1 when `channels` is 2; persons 1 to 3
// in turn.
devsim::SimFacePlan TodayFaces(int count, int channels = 2);
// Humans (type 1) and vehicles (type 2) of today, alternating, on channel 0.
devsim::SimFacePlan TodayObjects(int count);
// The UTC seconds of today at the given time.
qint64 TodaySeconds(int hour, int minute);
QString TodayText(const char* time);

class FacePageFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the world with `devices` devices (ids 100, 200, ...) of `channels` channels each
    // and a page of the mode.
    void build(int devices, bool face = true, int channels = 2);
    // Ticks a channel in the page's tree view, by a click on its check box.
    void tick(int device, int channel);
    void untick(int device, int channel) { tick(device, channel); }
    // Clicks a widget of the page found by its object name; returns when the click's work
    // (and any wait it started) is done.
    void click(const char* name);
    void clickTab(VNFaceDevBtn* tab);
    // Types into the page edit and presses Return.
    void enterPage(const QString& text);
    void drain();

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    QString textOf(const char* name) const;
    VNSearchPicWidget* grid() const;
    QList<VNFaceImageWidget*> tiles() const;
    QList<VNFaceDevBtn*> tabs() const { return page->tabs(); }
    // What the tab row shows, in order: tab labels, "*" after the selected one.
    QStringList tabRow() const;
    // "UUIds" of the last "AI_getSnapedFacesById" (or objects) message.
    QList<qint64> lastIds(const char* type) const;

    livetest::FacadeLog log;
    SentLog sent;
    std::unique_ptr<pagetest::PageWorld> world;
    std::vector<FaceDevice> devices;
    std::unique_ptr<VNFaceID> page;
    std::unique_ptr<FarTimeZone> zone;
    std::unique_ptr<facetest::ModalWatchdog> watchdog;
};

}  // namespace facepagetest

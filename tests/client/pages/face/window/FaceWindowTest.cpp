// The face-recognition window over the device list: a tile per face-capable device, enabled
// while it is logged in; a double click slides in that device's face search page; the tiles
// follow logins, lost connections and deletions; the face-page-open flag follows the page.

#include <gtest/gtest.h>

#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <memory>
#include <vector>

#include "FacePageFixture.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "VNFaceDevItem.h"
#include "VNFaceDevWidget.h"
#include "VNFaceID.h"
#include "VNFaceIDEx.h"

namespace facepagetest {
namespace {

using pagetest::Text;

constexpr int kTestSlideMs = 20;

struct Dev {
    quint64 id;
    bool face;    // the supports-face-operations flag
    bool online;  // logged in
};

class FaceWindow : public ::testing::Test
{
protected:
    void TearDown() override
    {
        window.reset();
        Drain();
        devices.clear();
        world.reset();
        Drain();
    }

    void build(const std::vector<Dev>& specs)
    {
        world = std::make_unique<pagetest::PageWorld>(0);
        for (const Dev& d : specs) {
            pagetest::DeviceSpec spec;
            spec.id = d.id;
            world->add(spec);
        }
        world->build();
        for (size_t i = 0; i < specs.size(); ++i) {
            FaceDevice device = MakeFaceDevice(world->devices[i].get(), &log, &sent);
            device.dev()->SupportFaceOP = specs[i].face;
            setOnline(device.dev(), specs[i].online);
            devices.push_back(device);
        }
    }

    void open(int slideMs = kTestSlideMs)
    {
        window = std::make_unique<VNFaceIDEx>(nullptr);
        if (slideMs >= 0) window->setSlideMs(slideMs);
        window->resize(1024, 728);
        window->show();
        Drain();
    }

    DeviceIteminfo* dev(quint64 id) const { return model()->getDevItemByID(id); }
    VNEquipmentModel* model() const { return world->services.devices.get(); }
    static void setOnline(DeviceIteminfo* device, bool online)
    {
        device->m_loginStatus = online ? DeviceIteminfo::kStatusSuccess : DeviceIteminfo::kStatusClose;
    }
    // The device list tells of a login or of a lost connection.
    void connectionChanged(quint64 id, bool online, bool face)
    {
        setOnline(dev(id), online);
        dev(id)->SupportFaceOP = face;
        model()->sendDevConnectStatus(id);
        Drain();
    }

    // What the grid shows, in order: device names, "-" after a disabled one.
    QStringList tileRow() const
    {
        QStringList out;
        for (VNFaceDevItem* tile : window->devWidget()->tiles()) {
            out << tile->devName() + (tile->isEnabled() ? QString() : QStringLiteral("-"));
        }
        return out;
    }

    void doubleClick(quint64 id)
    {
        VNFaceDevItem* tile = window->devWidget()->tileOf(id);
        ASSERT_NE(tile, nullptr) << id;
        QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
    }
    // Lets the running slide end.
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!window->isSliding(), 5000);
        Drain();
    }
    // Opens a device's page by a double click on its tile and lets the slide end.
    void openPage(quint64 id)
    {
        doubleClick(id);
        settle();
    }

    // The device list deletes a device as it does: it tells its listeners first, then the
    // device leaves the list and is freed.
    void deleteDevice(quint64 id)
    {
        emit model()->delDevForVMSOpReq(id);
        DeviceIteminfo* device = dev(id);
        model()->m_devMap.remove(id);
        model()->m_devList.removeAll(device);
        for (auto& added : world->devices) {
            if (added->dev.get() == device) added->dev.reset();
        }
        Drain();
    }

    QRect restRect() const { return window->findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidget"))->contentsRect(); }
    bool flag(quint64 id) const { return dev(id)->m_facePageOpen; }

    livetest::FacadeLog log;
    SentLog sent;
    std::unique_ptr<pagetest::PageWorld> world;
    std::vector<FaceDevice> devices;
    std::unique_ptr<VNFaceIDEx> window;
};

// A tile per face-capable device in the list's order, disabled while offline; a device that
// has not logged in with face support has none. Logins and lost connections then enable,
// disable, add (at the end) and remove tiles.
TEST_F(FaceWindow, TilesFollowLoginsAndFaceSupport)
{
    build({{100, true, true}, {200, true, false}, {300, false, true}, {400, false, false}});
    open();
    EXPECT_EQ(tileRow(), QStringList({"dev100", "dev200-"}));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("m_pLabFaceDevTitle"))->text(), Text(804));
    EXPECT_EQ(window->shownPage(), window->devListPage());
    VNFaceDevItem* first = window->devWidget()->tiles().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(VNFaceDevItem::kWidth, VNFaceDevItem::kHeight));

    struct Step {
        quint64 id;
        bool online;
        bool face;
        QStringList after;
    } steps[] = {
        {200, true, true, {"dev100", "dev200"}},             // logs in again
        {100, false, true, {"dev100-", "dev200"}},           // loses its connection
        {300, true, true, {"dev100-", "dev200", "dev300"}},  // gains face support at a login
        {200, true, false, {"dev100-", "dev300"}},           // logs in without face support
        {400, false, true, {"dev100-", "dev300"}},           // offline without a tile: nothing
        {100, true, true, {"dev100", "dev300"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        connectionChanged(s.id, s.online, s.face);
        EXPECT_EQ(tileRow(), s.after);
    }
    // A device the list does not know changes nothing.
    model()->sendDevConnectStatus(999);
    EXPECT_EQ(tileRow(), QStringList({"dev100", "dev300"}));
}

// A double click on an enabled tile slides in that device's page (800 ms unless set); a
// disabled tile opens nothing. Going back and opening the same device again slides the same
// page in; another device's page replaces it and takes the face-page-open flag.
TEST_F(FaceWindow, DoubleClickSlidesInTheDevicesPage)
{
    build({{100, true, true}, {200, true, true}, {300, true, false}});
    open(-1);
    EXPECT_EQ(window->slideMs(), VNFaceIDEx::kSlideMs);
    doubleClick(100);
    auto* slide = window->findChild<QParallelAnimationGroup*>();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->duration(), 800);
    EXPECT_TRUE(window->isSliding());
    EXPECT_EQ(window->shownPage(), window->devListPage());
    settle();
    QPointer<VNFaceID> first = window->devicePage();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(window->shownPage(), first.data());
    EXPECT_EQ(first->currentDevice(), dev(100));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->geometry(), restRect());
    EXPECT_FALSE(window->devListPage()->isVisible());
    EXPECT_TRUE(flag(100));
    quint64 current = 0;
    EXPECT_TRUE(window->currentDeviceId(&current));
    EXPECT_EQ(current, 100u);

    window->setSlideMs(kTestSlideMs);
    // The page asks to go back: the list slides in; the page and the flag stay.
    emit first->goBackMainWidget();
    settle();
    EXPECT_EQ(window->shownPage(), window->devListPage());
    EXPECT_EQ(window->devListPage()->geometry(), restRect());
    EXPECT_EQ(window->devicePage(), first.data());
    EXPECT_TRUE(flag(100));

    // An offline tile opens nothing.
    doubleClick(300);
    EXPECT_FALSE(window->isSliding());
    EXPECT_EQ(window->devicePage(), first.data());
    EXPECT_FALSE(flag(300));

    // The same device again: no new page.
    openPage(100);
    EXPECT_EQ(window->devicePage(), first.data());
    EXPECT_EQ(window->shownPage(), first.data());

    emit first->goBackMainWidget();
    settle();
    openPage(200);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(window->devicePage(), nullptr);
    EXPECT_EQ(window->devicePage()->currentDevice(), dev(200));
    EXPECT_EQ(window->shownPage(), window->devicePage());
    EXPECT_FALSE(flag(100));
    EXPECT_TRUE(flag(200));
    EXPECT_EQ(window->findChildren<VNFaceID*>().size(), 1);
}

// Deleting a device takes its tile away; deleting the device whose page the window holds
// (shown, behind the list, or while it slides in) takes the page too and the list shows
// whole. The deleted device is never touched again: opening another device afterwards, and
// closing the window, leave it alone (the sanitizer would see a freed device).
TEST_F(FaceWindow, DeletingADeviceRemovesItsTileAndPage)
{
    enum When { Shown, Behind, Sliding };
    for (When when : {Shown, Behind, Sliding}) {
        SCOPED_TRACE(int(when));
        window.reset();
        Drain();
        devices.clear();
        world.reset();
        build({{100, true, true}, {200, true, true}, {300, true, true}});
        open();
        openPage(200);
        // A device without a page loses its tile only.
        deleteDevice(300);
        EXPECT_EQ(tileRow(), QStringList({"dev100", "dev200"}));
        ASSERT_NE(window->devicePage(), nullptr);
        EXPECT_EQ(window->shownPage(), window->devicePage());

        QPointer<VNFaceID> page = window->devicePage();
        if (when == Behind) {
            emit page->goBackMainWidget();
            settle();
        } else if (when == Sliding) {
            emit page->goBackMainWidget();
            settle();
            window->setSlideMs(5000);
            doubleClick(200);
            ASSERT_TRUE(window->isSliding());
        }
        deleteDevice(200);
        EXPECT_TRUE(page.isNull());
        EXPECT_EQ(window->devicePage(), nullptr);
        EXPECT_FALSE(window->isSliding());
        EXPECT_EQ(window->shownPage(), window->devListPage());
        EXPECT_TRUE(window->devListPage()->isVisible());
        EXPECT_EQ(window->devListPage()->geometry(), restRect());
        EXPECT_EQ(tileRow(), QStringList({"dev100"}));
        EXPECT_FALSE(window->currentDeviceId(nullptr));

        window->setSlideMs(kTestSlideMs);
        openPage(100);
        ASSERT_NE(window->devicePage(), nullptr);
        EXPECT_EQ(window->devicePage()->currentDevice(), dev(100));
        EXPECT_TRUE(flag(100));
    }
}

// The window that goes clears the flag of the device whose page it held, so that the device
// list does not warn of an open face page that no longer exists; a window whose device was
// deleted goes without touching it.
TEST_F(FaceWindow, ClosingTheWindowClearsTheFaceFlag)
{
    build({{100, true, true}, {200, true, true}});
    open();
    openPage(100);
    ASSERT_TRUE(flag(100));
    dev(100)->m_nCheckState = Qt::Checked;
    EXPECT_TRUE(model()->hasDevOpenFaceIDOP());
    window.reset();
    Drain();
    EXPECT_FALSE(flag(100));
    EXPECT_FALSE(model()->hasDevOpenFaceIDOP());

    open();
    openPage(200);
    deleteDevice(200);
    window.reset();
    Drain();
    EXPECT_FALSE(flag(100));
}

}  // namespace
}  // namespace facepagetest

/*
 * Builds a simulated face device and a shown repeat-visitor page around it for each test, then
 * offers helpers that drive the page through real mouse and key events. Setup runs from the world
 * and its device, through the simulator's plan and the group list, to the page, and teardown
 * releases them in the opposite direction. Requests the device receives are gathered in one shared
 * log, which the helpers filter by type and tag. Events are drained after each step that may queue
 * work, so a test reads a settled state.
 */
#pragma once

// The repeat-visitor page over a real face request object whose device (100, two channels)
// answers from the device simulator's face analytics in this process, with the day's visits
// of VisitorsPlan (or another plan), for the page's tests and benchmarks. Offscreen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <memory>

#include "AlarmGrpWidget.h"
#include "Dialog_Base.h"
#include "FaceOperateObj.h"
#include "FacePageDialogs.h"
#include "FacePageFixture.h"
#include "Model_ServiceLocator.h"
#include "ModalWatchdog.h"
#include "PageTestSupport.h"
#include "RepeatVisitorChain.h"
#include "RepeatVisitorsPlan.h"
#include "VNExportFacePicDlg.h"
#include "VNFaceImageWidget.h"
#include "VNRepeatVisitors.h"
#include "VNRepeatVisitorsAddGroupDialog.h"
#include "VNRepeatVisitorsDetailInfomation.h"
#include "VNRepeatVisitorsTableModel.h"
#include "VNSearchPicWidget.h"
#include "vnTreeModel.h"

namespace rvpagetest {

using rvplan::At;
using rvplan::Snap;
using rvplan::VisitorsPlan;

class RepeatVisitorsPageTest : public ::testing::Test
{
protected:
    // A derived fixture that needs other visits can override this and call build with its own
    // plan.
    void SetUp() override { build(VisitorsPlan()); }

    void build(const devsim::SimFacePlan& plan)
    {
        watchdog = std::make_unique<facetest::ModalWatchdog>();
        // Both guards are class-wide defaults, so they are set before the page exists and outlive
        // this fixture unless TearDown puts them back.
        RepeatVisitorChain::setDefaultStepGuardMs(5000);
        VNRepeatVisitorsDetailInfomation::setDefaultWaitGuardMs(5000);
        world = std::make_unique<pagetest::PageWorld>(0);
        pagetest::DeviceSpec spec;
        spec.id = 100;
        spec.channels = 2;
        spec.caps = QJsonObject{{"ControlBitArray", QJsonArray{0x80}}};
        world->add(spec);
        world->build();
        world->group(world->devices.front().get())->m_bFaceDevice = true;
        // The device is handed the addresses of log and sent, so both members must stay alive as
        // long as it does.
        device = facepagetest::MakeFaceDevice(world->devices.front().get(), &log, &sent);
        // The plan has to be in place before the groups are requested, or the answer would not
        // come from it.
        device.facade->sim.SetPlan(plan);
        device.engine()->getGroupInfo(device.dev());
        drain();
        // Drops the setup's own group request. It happens before the page is created, so whatever
        // the page sends while starting up remains in the log.
        sent.sent.clear();
        page = std::make_unique<VNRepeatVisitors>(nullptr);
        page->resize(1280, 900);
        page->show();
        // A row under a collapsed parent has no area on screen, so tick could not click a channel
        // without this.
        page->findChild<QTreeView*>(QStringLiteral("m_pDeviceTree"))->expandAll();
        drain();
    }

    // The page goes first because it works on the device and the world. The device goes next,
    // while the world that owns its entry still exists. Each drain lets work queued by the release
    // finish before the next part disappears, and the watchdog stays until the end to cover all of
    // it.
    void TearDown() override
    {
        page.reset();
        drain();
        device = facepagetest::FaceDevice();
        world.reset();
        drain();
        // Restores the ordinary guard times; otherwise later tests in the same process would run
        // with 5000 ms.
        RepeatVisitorChain::setDefaultStepGuardMs(RepeatVisitorChain::kStepGuardMs);
        VNRepeatVisitorsDetailInfomation::setDefaultWaitGuardMs(VNRepeatVisitorsDetailInfomation::kWaitMs);
        watchdog.reset();
    }

    void drain() { facepagetest::Drain(); }

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    void tick(int channel)
    {
        // The channel is looked up in the tree's model by its device object, so the click does not
        // depend on the row order.
        facepagetest::ClickCheckBox(child<QTreeView>("m_pDeviceTree"),
                                    world->tree->model->getModelIndex(device.device->ch(channel)));
        drain();
    }

    // Clicks Search and waits until the page takes criteria again.
    void search()
    {
        QTest::mouseClick(child<QAbstractButton>("m_pBtnSearch"), Qt::LeftButton);
        // The limit is twice the 5000 ms step guard, leaving time for one stalled step to expire.
        // On a timeout the macro returns from search, not from the calling test.
        QTRY_VERIFY_WITH_TIMEOUT(child<QAbstractButton>("m_pBtnSearch")->isEnabled(), 10000);
        drain();
    }

    VNSearchPicWidget* grid() const { return child<VNSearchPicWidget>("m_pWidPic"); }
    QList<VNFaceImageWidget*> tiles() const { return grid()->tiles(); }
    // "title:appearances" of every tile, in screen order.
    QStringList shown() const
    {
        QStringList out;
        for (VNFaceImageWidget* tile : tiles()) {
            QString times = tile->findChild<QLabel*>(QStringLiteral("m_pLabCh"))->text();
            // remove edits the local copy in place: a tile titled "A" whose label reads "Appeared
            // times:3" becomes "A:3".
            out << tile->getTitleText() + QLatin1Char(':') + times.remove(QStringLiteral("Appeared times:"));
        }
        return out;
    }
    // Gives the first tile in screen order when titles repeat, and nullptr when none matches.
    VNFaceImageWidget* tileOf(const QString& title) const
    {
        for (VNFaceImageWidget* tile : tiles())
            if (tile->getTitleText() == title) return tile;
        return nullptr;
    }
    // The chain's requests (the engine's own face-search listing tagged "VMS" left out).
    QStringList chainTypes() const
    {
        QStringList out;
        for (const auto& s : sent.sent) {
            // A request without a MsgId yields an empty string here and is therefore kept.
            if (s.message.value("data").toObject().value("MsgId").toString() == QLatin1String("VMS")) continue;
            out << s.message.value("msgType").toString();
        }
        return out;
    }
    // Returns only the data part of each request of the given type, and the tag must match MsgId
    // exactly, including case.
    QList<QJsonObject> dataOf(const char* type, const char* tag) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& m : sent.of(QLatin1String(type))) {
            const QJsonObject data = m.value("data").toObject();
            if (data.value("MsgId").toString() == QLatin1String(tag)) out << data;
        }
        return out;
    }
    void setOccurrences(const QString& text)
    {
        auto* edit = child<QLineEdit>("m_pLineOccurrences");
        // With the old text selected, the first key typed replaces it. An empty text sends no
        // keys, so the old value stays.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        drain();
    }

    // Members are destroyed in reverse order, so log and sent, declared first, outlast the device
    // that holds their addresses even without TearDown.
    livetest::FacadeLog log;
    facepagetest::SentLog sent;
    std::unique_ptr<pagetest::PageWorld> world;
    facepagetest::FaceDevice device;
    std::unique_ptr<VNRepeatVisitors> page;
    std::unique_ptr<facetest::ModalWatchdog> watchdog;
};

}  // namespace rvpagetest

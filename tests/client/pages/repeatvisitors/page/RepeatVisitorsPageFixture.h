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
#include <QSortFilterProxyModel>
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
#include "VNCheckBoxDelegate.h"
#include "VNExportFacePicDlg.h"
#include "VNFaceImageWidget.h"
#include "VNRepeatVisitors.h"
#include "VNRepeatVisitorsAddGroupDialog.h"
#include "VNRepeatVisitorsDetailInfomation.h"
#include "VNRepeatVisitorsTableModel.h"
#include "VNSearchPicWidget.h"
#include "vnTreeModel.h"

namespace rvpagetest {

using facepagetest::TodaySeconds;

inline devsim::SimSnapedFace Snap(int64_t uuid, int person, qint64 start, int64_t stranger = -1)
{
    devsim::SimSnapedFace f;
    f.uuid = uuid;
    f.chn = 0;
    f.startTime = start;
    f.endTime = start + 3;
    f.person = person;
    f.stranger = stranger;
    return f;
}

inline qint64 At(int h, int m, int s = 0)
{
    return TodaySeconds(h, m) + s;
}

// Group "Staff" (5) with persons 1 (Ann) and 2 (Bo), group "Stranger" (9); today on channel
// 0: person 1 at 08:00, 09:00, 09:00:20, 10:00 and 11:00, person 2 at 08:30 and 12:00, a
// stranger at 08:10, 13:00 and 14:00.
inline devsim::SimFacePlan VisitorsPlan()
{
    devsim::SimFacePlan plan;
    plan.groups = {{5, "Staff", 0, 0}, {9, "Stranger", 0, 0}};
    devsim::SimLibraryPerson ann;
    ann.id = 1;
    ann.name = "Ann";
    ann.groupId = 5;
    ann.person = 1;
    devsim::SimLibraryPerson bo = ann;
    bo.id = 2;
    bo.name = "Bo";
    bo.person = 2;
    plan.persons = {ann, bo};
    int64_t uuid = 1;
    for (qint64 t : {At(8, 0), At(9, 0), At(9, 0, 20), At(10, 0), At(11, 0)}) plan.faces.push_back(Snap(uuid++, 1, t));
    for (qint64 t : {At(8, 30), At(12, 0)}) plan.faces.push_back(Snap(uuid++, 2, t));
    for (qint64 t : {At(8, 10), At(13, 0), At(14, 0)}) plan.faces.push_back(Snap(uuid++, -1, t, 3));
    return plan;
}

class RepeatVisitorsPageTest : public ::testing::Test
{
protected:
    void SetUp() override { build(VisitorsPlan()); }

    void build(const devsim::SimFacePlan& plan)
    {
        watchdog = std::make_unique<facetest::ModalWatchdog>();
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
        device = facepagetest::MakeFaceDevice(world->devices.front().get(), &log, &sent);
        device.facade->sim.SetPlan(plan);
        device.engine()->getGroupInfo(device.dev());
        drain();
        sent.sent.clear();
        page = std::make_unique<VNRepeatVisitors>(nullptr);
        page->resize(1280, 900);
        page->show();
        page->findChild<QTreeView*>(QStringLiteral("m_pDeviceTree"))->expandAll();
        drain();
    }

    void TearDown() override
    {
        page.reset();
        drain();
        device = facepagetest::FaceDevice();
        world.reset();
        drain();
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
        auto* view = child<QTreeView>("m_pDeviceTree");
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
        ASSERT_NE(proxy, nullptr);
        const QModelIndex index = proxy->mapFromSource(world->tree->model->getModelIndex(device.device->ch(channel)));
        ASSERT_TRUE(index.isValid());
        view->scrollTo(index);
        auto* delegate = qobject_cast<VNCheckBoxDelegate*>(view->itemDelegate(index));
        ASSERT_NE(delegate, nullptr);
        const QRect box = delegate->checkBoxRect(facepagetest::RowOption(view, index), index);
        ASSERT_FALSE(box.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        drain();
    }

    // Clicks Search and waits until the page takes criteria again.
    void search()
    {
        QTest::mouseClick(child<QAbstractButton>("m_pBtnSearch"), Qt::LeftButton);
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
            out << tile->getTitleText() + QLatin1Char(':') + times.remove(QStringLiteral("Appeared times:"));
        }
        return out;
    }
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
            if (s.message.value("data").toObject().value("MsgId").toString() == QLatin1String("VMS")) continue;
            out << s.message.value("msgType").toString();
        }
        return out;
    }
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
        edit->selectAll();
        QTest::keyClicks(edit, text);
        drain();
    }

    livetest::FacadeLog log;
    facepagetest::SentLog sent;
    std::unique_ptr<pagetest::PageWorld> world;
    facepagetest::FaceDevice device;
    std::unique_ptr<VNRepeatVisitors> page;
    std::unique_ptr<facetest::ModalWatchdog> watchdog;
};

}  // namespace rvpagetest

#ifndef VN_TESTS_PAGES_LIVEVIEW_GRID_VIEW_EDITOR_FIXTURE_H
#define VN_TESTS_PAGES_LIVEVIEW_GRID_VIEW_EDITOR_FIXTURE_H

// The world of the view editor's tests: a channel tree with watchable, denied and deviceless
// channels, the devices behind it, an editor grid, and helpers that drop drags on widgets and
// read the toast.

#include "GridTestSupport.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "VNAppSettings.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNViewFrame.h"
#include "VNViewScreen.h"
#include "XmlLanguage.h"

namespace gridtest {

constexpr quint64 kFive = 5, kSix = 6, kSixteen = 7, kGone = 8, kDenied = 9;
constexpr quint64 kDevGone = 300;
constexpr int kFourWindows = 1, kSixWindows = 2, kSixteenWindows = 10;

inline QString T(int id)
{
    return LoadStringFromID(id);
}

inline VNVideoScreenLayout& layoutAt(int index)
{
    return *VNVideoScreenLayoutManager::instance()->getLayout(index);
}

// The tree
//   Top(1) > Five(5): channels 10..13 of device 100 (watchable), 14 of device 200 (not)
//          > Six(6): channels 20..25 of device 100
//          > Sixteen(7): channels 30..45 of device 100
//          > Gone(8): channel 50 of a device that is not configured
//          > Denied(9): channels 60, 61 of device 200
// and an editor grid of four windows, shown.
class ViewEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Model_ServiceLocator::vn_nLoginType = 0;
        Model_ServiceLocator::getSettings()->genLiveDefaultStream.setValue(1);
        installSuperUser();
        AddAccountDevices(devices, facadeA, facadeB, devA, devB);
        QList<treetest::ChannelRow> rows;
        for (quint64 id = 10; id <= 13; ++id) rows.append({id, kFive, kDevA, id});
        rows.append({14, kFive, kDevB, 0});
        for (quint64 id = 20; id <= 25; ++id) rows.append({id, kSix, kDevA, id});
        for (quint64 id = 30; id <= 45; ++id) rows.append({id, kSixteen, kDevA, id});
        rows.append({50, kGone, kDevGone, 0});
        rows.append({60, kDenied, kDevB, 1});
        rows.append({61, kDenied, kDevB, 2});
        tree.load({{kTop, 0, "Top"}, {kFive, kTop, "Five"}, {kSix, kTop, "Six"}, {kSixteen, kTop, "Sixteen"},
                   {kGone, kTop, "Gone"}, {kDenied, kTop, "Denied"}},
                  rows);
        screen = std::make_unique<VNViewScreen>();
        screen->resize(800, 600);
        screen->setLayout(layoutAt(kFourWindows));
        screen->show();
        Spin();
    }

    void TearDown() override
    {
        screen.reset();
        Spin();
        devA->m_dev = nullptr;
        devB->m_dev = nullptr;
        Model_ServiceLocator::vn_equipmentModel = nullptr;
        Model_ServiceLocator::setCurUser(nullptr);
    }

    vnChannelData* ch(quint64 id) { return tree->getChForID(id); }

    // The channel IDs of windows 0 .. n - 1 (0 for an empty window).
    QList<quint64> windows(int n)
    {
        QList<quint64> out;
        for (int i = 0; i < n; ++i) {
            vnChannelData* bound = i < screen->m_frames.size() ? screen->m_frames[i]->channel() : nullptr;
            out << (bound != nullptr ? bound->m_nID : 0);
        }
        return out;
    }

    QList<int> shownFrames()
    {
        QList<int> out;
        for (int i = 0; i < screen->m_frames.size(); ++i) {
            if (!screen->m_frames[i]->isHidden()) out << i;
        }
        return out;
    }

    // A drag that enters target and drops at pos. The events go straight to the widget: the
    // application's drop routing follows the platform's drag state, which synthetic events
    // do not have.
    static void deliver(QWidget* target, const QMimeData& data, QPoint pos)
    {
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(target)->event(&enter);
        QDropEvent drop(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(target)->event(&drop);
    }

    // Drops bytes as a channel tree's drag at pos of the grid.
    void dropTree(const QByteArray& bytes, QPoint pos = QPoint(1, 1))
    {
        QMimeData data;
        data.setData(QLatin1String(PreviewTree::kDragFormat), bytes);
        deliver(screen.get(), data, pos);
    }

    void dropNode(vnItemData* node, QPoint pos = QPoint(1, 1))
    {
        dropTree(PreviewTree::dragPayload(tree->indexFromObject(node)), pos);
    }

    // Drops "view-ch" bytes on window `to`.
    void dropWindow(const QByteArray& bytes, int to)
    {
        QMimeData data;
        data.setData(QLatin1String(VNViewFrame::kDragFormat), bytes);
        deliver(screen->m_frames[to], data, QPoint(2, 2));
    }

    static void markToast() { MarkToast(); }
    static QString toastText() { return ToastText(); }

    treetest::CheckedTree tree;
    VNEquipmentModel devices;
    FakeFacade facadeA;
    FakeFacade facadeB;
    DeviceIteminfo* devA = nullptr;
    DeviceIteminfo* devB = nullptr;
    std::unique_ptr<VNViewScreen> screen;
};

} // namespace gridtest

#endif

// The database device list's delegate in a view as the face database page sets it up: a left
// release over the left button asks for an import into the row's device, over the right one
// for a backup of it; moving over a button names it in a tool tip.

#include <gtest/gtest.h>

#include <QToolTip>

#include "DeviceIteminfo.h"
#include "FaceDbModelTestSupport.h"
#include "FaceDbViewSupport.h"
#include "FaceWidgetsSupport.h"
#include "VNFaceConfigDataBaseDelegate.h"
#include "VNFaceConfigDateBaseModel.h"
#include "XmlLanguage.h"

using facedbview::BetweenButtons;
using facedbview::ButtonMiddle;

namespace {

// The tests drive the delegate on two roads: real mouse input through the shown table, and events
// handed straight to its editor hook, where the return value tells whether the view still gets
// them. Each test builds its own table, whose log turns the delegate's two signals into texts such
// as "backup 0", the number being the row.
constexpr int kOperation = VNFaceConfigDataBaseDelegate::kButtonColumn;
constexpr int kImport = VNFaceConfigDataBaseDelegate::kLeftButton;
constexpr int kBackup = VNFaceConfigDataBaseDelegate::kRightButton;

struct DataBaseTable {
    // The view starts without a delegate because the delegate needs the view's table as its
    // parent; the body then sets it.
    DataBaseTable()
        : devices({{3, "Gate", true, true, true}, {8, "Yard", true, false, true}}),
          view(&model, nullptr),
          delegate(new VNFaceConfigDataBaseDelegate(&view.table))
    {
        view.table.setItemDelegate(delegate);
        // Runs after the devices are installed, as the rows come from them.
        model.initData();
        log.watch(delegate, &VNFaceConfigDataBaseDelegate::uploadData, "import");
        log.watch(delegate, &VNFaceConfigDataBaseDelegate::downloadData, "backup");
    }


    // Declaration order matters: the view takes the model's address, so the model is built before
    // it and destroyed after it.
    facedbtest::InstalledDevices devices;
    VNFaceConfigDateBaseModel model;
    facedbview::View view;
    // Owned by the view's table through Qt parenting, so it is not deleted here.
    VNFaceConfigDataBaseDelegate* delegate;
    facetest::SignalLog log;
};

}  // namespace

TEST(FaceConfigDataBaseDelegate, ALeftReleaseOverAButtonAsksForThatRowsDevice)
{
    struct Case {
        const char* name;
        int pressButton;    // -1: between the buttons
        int releaseButton;  // -1: between the buttons
        Qt::MouseButton button;
        QStringList expected;
    };
    // The expected number is the clicked row, 1, and not a device id (3 or 8). Only the release
    // point and the mouse button decide the outcome; the press point does not.
    const std::vector<Case> cases = {
        {"left button imports", kImport, kImport, Qt::LeftButton, {"import 1"}},
        {"right button backs up", kBackup, kBackup, Qt::LeftButton, {"backup 1"}},
        {"pressed elsewhere, released on the right", -1, kBackup, Qt::LeftButton, {"backup 1"}},
        {"pressed on the right, released on the left", kBackup, kImport, Qt::LeftButton, {"import 1"}},
        {"released between the buttons", kImport, -1, Qt::LeftButton, {}},
        {"right mouse button", kBackup, kBackup, Qt::RightButton, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DataBaseTable t;
        // Without a second row, cell(1, ...) would be an empty rectangle and the clicks would land
        // nowhere useful.
        ASSERT_EQ(t.model.rowCount(), 2);
        const QRect cell = t.view.cell(1, kOperation);
        // In a cell 160 pixels wide the points lie 64 (left), 94 (right) and 79 (gap) pixels from
        // its left edge.
        const auto at = [&](int i) { return i < 0 ? BetweenButtons(cell) : ButtonMiddle(cell, i); };
        t.view.press(at(k.pressButton), k.button);
        t.view.release(at(k.releaseButton), k.button);
        EXPECT_EQ(t.log.take(), k.expected);
    }
}

TEST(FaceConfigDataBaseDelegate, OnlyTheButtonColumnTakesEventsAndAPressGoesOnToTheView)
{
    DataBaseTable t;
    const QPoint backup = ButtonMiddle(t.view.cell(0, kOperation), kBackup);
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, backup, 0, kOperation));
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonRelease, backup, 0, kOperation));
    // A release in the gap is taken too, though it asks for nothing.
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonRelease, BetweenButtons(t.view.cell(0, kOperation)), 0, kOperation));
    // The same spot in the other columns holds no button, so those releases stay with the view.
    for (int column = 0; column < kOperation; ++column) {
        EXPECT_FALSE(t.view.send(QEvent::MouseButtonRelease, ButtonMiddle(t.view.cell(0, column), kImport), 0, column));
    }
    EXPECT_EQ(t.log.take(), QStringList({"backup 0"}));
}

TEST(FaceConfigDataBaseDelegate, MovingOverAButtonNamesItInAToolTip)
{
    DataBaseTable t;
    const QRect cell = t.view.cell(0, kOperation);
    EXPECT_TRUE(t.view.send(QEvent::MouseMove, ButtonMiddle(cell, kImport), 0, kOperation));
    EXPECT_EQ(QToolTip::text(), LoadStringFromID(VNFaceConfigDataBaseDelegate::kLeftTipId));
    // Moves straight from one button to the other, so the tip has to change without being hidden
    // first.
    EXPECT_TRUE(t.view.send(QEvent::MouseMove, ButtonMiddle(cell, kBackup), 0, kOperation));
    EXPECT_EQ(QToolTip::text(), LoadStringFromID(VNFaceConfigDataBaseDelegate::kRightTipId));
    // The tool tip is shared by the whole application and would otherwise outlast this test.
    QToolTip::hideText();
    EXPECT_EQ(t.log.take(), QStringList());
}

// The device check list's delegate in a view as the face database dialogs set it up: only a
// left press on a row's check box toggles it, through the shared model, whose header state
// follows.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "FaceDbModelTestSupport.h"
#include "FaceDbViewSupport.h"
#include "VNApplyToDeviceDelegate.h"
#include "VNApplyToDeviceModel.h"

using facedbview::AwayFromCheckBox;
using facedbview::CheckBoxMiddle;

namespace {

// The fixture both toggle tests and the outcome test build on: two installed devices, the model
// listing them, a view on that model and a spy on its header signal. Members are initialised in
// declaration order, so the devices exist before the model, and the model before the view and spy
// that take its address.
struct DeviceList {
    DeviceList()
        : devices({{4, "A", true, true, true}, {6, "B", true, false, false}}),
          view(&model, nullptr),
          delegate(new VNApplyToDeviceDelegate(&view.table)),
          header(&model, &VNApplyToDeviceModel::checkStateToHeaderView)
    {
        view.table.setItemDelegate(delegate);
        // The spy is already connected here, so a header signal sent by init() would show up in
        // the lists the tests compare.
        model.init();
    }

    std::vector<int> checked() const { return facedbtest::Std(model.getChkLs()); }

    facedbtest::InstalledDevices devices;
    VNApplyToDeviceModel model;
    facedbview::View view;
    VNApplyToDeviceDelegate* delegate;
    QSignalSpy header;
};

}  // namespace

TEST(ApplyToDeviceDelegate, ALeftPressOnTheCheckBoxTogglesTheRowAndTheHeaderFollows)
{
    DeviceList d;
    ASSERT_EQ(d.model.rowCount(), 2);
    d.view.click(CheckBoxMiddle(d.view.cell(0, 0)));
    d.view.click(CheckBoxMiddle(d.view.cell(1, 0)));
    d.view.click(CheckBoxMiddle(d.view.cell(0, 0)));
    EXPECT_EQ(d.checked(), std::vector<int>({1}));
    // Row 0 checked gives 1 (partly), row 1 as well gives 2 (all), and row 0 unchecked again gives
    // 1, with row 1 left.
    EXPECT_EQ(facedbtest::Ints(d.header), std::vector<int>({1, 2, 1}));
}

TEST(ApplyToDeviceDelegate, NothingButThatPressToggles)
{
    DeviceList d;
    const QPoint box = CheckBoxMiddle(d.view.cell(0, 0));
    d.view.click(AwayFromCheckBox(d.view.cell(0, 0)));
    d.view.click(box, Qt::RightButton);
    d.view.click(d.view.cell(0, 2).center());
    d.view.click(d.view.cell(0, 3).center());
    EXPECT_FALSE(d.view.send(QEvent::MouseButtonRelease, box, 0, 0));
    EXPECT_FALSE(d.view.send(QEvent::MouseButtonDblClick, box, 0, 0));
    EXPECT_FALSE(d.view.send(QEvent::MouseMove, box, 0, 0));
    // A left press at the check box's place, but in column 1.
    EXPECT_FALSE(d.view.send(QEvent::MouseButtonPress, CheckBoxMiddle(d.view.cell(0, 1)), 0, 1));
    EXPECT_TRUE(d.checked().empty());
    EXPECT_EQ(d.header.size(), 0);

    // The same point and cell accept a press, so the refusals above come from the event type, not
    // from a missed box.
    EXPECT_TRUE(d.view.send(QEvent::MouseButtonPress, box, 0, 0));
    EXPECT_EQ(d.checked(), std::vector<int>({0}));
}

// An outcome written for one device repaints that row's text, and every column paints.
TEST(ApplyToDeviceDelegate, ShowsTheOutcomeOfEachDeviceInItsRow)
{
    DeviceList d;
    // Keyed by device ID, not row: 6 is B, in row 1.
    d.model.setResultByDevice(6, QStringLiteral("Delete complete"));
    EXPECT_EQ(d.view.table.model()->index(1, VNApplyToDeviceModel::kColResult).data().toString(), "Delete complete");
    EXPECT_EQ(d.view.table.model()->index(0, VNApplyToDeviceModel::kColResult).data().toString(), "");
    // Grabbing the viewport makes the delegate paint; only a non-null image is checked, not its
    // pixels.
    const QImage shot = d.view.table.viewport()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

// The colour panel: values shown without signalling, read back from the sliders, operator
// changes signalled once per value, and where the control bar opens it next to the bar.
#include <QApplication>
#include <QDesktopWidget>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "GridTestSupport.h"
#include "PreviewRgbPanel.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNVideoScreen.h"
#include "VideoControlBarManager.h"
#include "Widget_Video_Controlbar.h"
#include "XmlLanguage.h"

using namespace gridtest;

namespace {

// The panel's sliders and spin boxes, in row order (colour, brightness, contrast,
// saturation, sharpness): the style sheet names replaced the form's own names.
QSlider* slider(PreviewRgbPanel& p, int row) { return p.findChildren<QSlider*>().value(row); }
// An index past the last row gives null, as QList::value does, so tests check the number of rows
// before they dereference.
QSpinBox* spin(PreviewRgbPanel& p, int row) { return p.findChildren<QSpinBox*>().value(row); }
// Row indices of the first and the last of the five rows.
constexpr int kColour = 0, kSharpness = 4;

TEST(RgbPanelTest, ShowsGivenValuesSilentlyAndReadsTheSlidersBack)
{
    PreviewRgbPanel panel(nullptr);
    QSignalSpy refresh(&panel, &PreviewRgbPanel::refreshRgbRequest);
    // Six different values go in and five rows come out: the last row has to show 77, the fifth
    // argument, and the 9 appears in no row. Different numbers also make swapped arguments
    // visible.
    panel.setRgbValue(1, 2, 3, 4, 77, 9);
    EXPECT_EQ(refresh.count(), 0);
    const int expected[] = {1, 2, 3, 4, 77};
    ASSERT_EQ(panel.findChildren<QSlider*>().size(), 5);
    ASSERT_EQ(panel.findChildren<QSpinBox*>().size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // All five sliders share this object name, so a row can only be told by its position.
        EXPECT_EQ(slider(panel, i)->objectName(), QStringLiteral("rgbSlider"));
        EXPECT_EQ(slider(panel, i)->value(), expected[i]);
        EXPECT_EQ(spin(panel, i)->value(), expected[i]);
    }
    unsigned char v[5] = {};
    panel.getRgbValue(v[0], v[1], v[2], v[3], v[4]);
    EXPECT_EQ(std::vector<int>(v, v + 5), std::vector<int>(expected, expected + 5));

    // Only the sliders are read.
    spin(panel, kColour)->setValue(200);
    panel.getRgbValue(v[0], v[1], v[2], v[3], v[4]);
    // Setting the spin box from code leaves its slider at 1, and the slider is what counts.
    EXPECT_EQ(v[0], 1);
}

TEST(RgbPanelTest, OperatorChangesAreSignalledOncePerValue)
{
    PreviewRgbPanel panel(nullptr);
    panel.show();
    QSignalSpy refresh(&panel, &PreviewRgbPanel::refreshRgbRequest);
    QSignalSpy reset(&panel, &PreviewRgbPanel::resetRgbRequest);
    // The spy is already listening, so the count of 10 below also shows that this call signals
    // nothing. Each key press moves the slider by one, from 10 to 20.
    panel.setRgbValue(10, 0, 0, 0, 0, 0);
    QSlider* colour = slider(panel, kColour);
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(colour, Qt::Key_Right);
    }
    EXPECT_EQ(colour->value(), 20);
    EXPECT_EQ(refresh.count(), 10);

    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("pushbutton")), Qt::LeftButton);
    EXPECT_EQ(reset.count(), 1);
}

TEST(RgbPanelTest, SharpnessRowStaysHiddenAndTextsComeFromTheTable)
{
    PreviewRgbPanel panel(nullptr);
    // isVisible is false for every child of a window that is not shown, so without this the checks
    // on the hidden row would pass for the wrong reason.
    panel.show();
    // Despite its name, the call has to leave the sharpness row hidden; the colour row is checked
    // to show that other rows stay visible.
    panel.setSharpnessVisible();
    EXPECT_FALSE(slider(panel, kSharpness)->isVisible());
    EXPECT_FALSE(spin(panel, kSharpness)->isVisible());
    EXPECT_TRUE(slider(panel, kColour)->isVisible());
    EXPECT_EQ(panel.findChild<QPushButton*>(QStringLiteral("pushbutton"))->text(), LoadStringFromID(922));
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("rgbInfoLabel"))->text(), LoadStringFromID(854));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Popup));
}

class RgbPanelOpeningTest : public GridTest
{
};

TEST_F(RgbPanelOpeningTest, OpensBesideTheBarWithTheCellsValues)
{
    enum Side { kRightOfBar, kLeftOfBar, kAtBar };
    struct Case {
        const char* what;
        QSize gridSize;
        int cellIndex;
        Side side;
    };
    // Grid widths follow the desktop so that the cases hold on any screen: a grid as wide as the
    // desktop puts cell 1 at its right edge, and one twice as wide lets cell 0 alone take up about
    // the whole desktop.
    const int desktop = QApplication::desktop()->width();
    const Case cases[] = {
        {"room on the right", QSize(200, 150), 0, kRightOfBar},
        {"no room on the right", QSize(desktop, 300), 1, kLeftOfBar},
        {"no room on either side", QSize(2 * desktop, 300), 0, kAtBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newGrid();
        grid->move(0, 0);
        grid->resize(c.gridSize);
        Spin();
        // Fetched on each pass, because newGrid has replaced the grid that owns it.
        VideoControlBarManager* mng = grid->m_pControlBarMng;
        grid->setSelectedVideo(cell(c.cellIndex));
        grid->openChannel(ch(10));
        PreviewVideoFrame* served = cell(c.cellIndex);
        ASSERT_TRUE(served->m_pVideo->m_bPreview);
        // The enter event is sent by hand, so the bar's appearance does not hang on the platform
        // reporting the cursor's move.
        QCursor::setPos(served->mapToGlobal(served->rect().center()));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(served, &enter);
        ASSERT_TRUE(mng->bar()->isVisible());

        // Fills the panel with fives so that the zeros read at the end must come from the opening.
        mng->rgbPanel()->setRgbValue(5, 5, 5, 5, 5, 5);
        // With the selection cleared, the check on m_pCurVideo shows that the button selects the
        // cell the bar serves.
        grid->setSelectedVideo(nullptr);
        // The test platform shifts a new window by its frame at its first showing: the
        // second opening is the one placed exactly.
        mng->OnRGBBtnClick();
        mng->rgbPanel()->hide();
        mng->OnRGBBtnClick();
        PreviewRgbPanel* panel = mng->rgbPanel();
        const QRect bar(mng->bar()->mapToGlobal(QPoint(0, 0)), mng->bar()->size());
        const int x = c.side == kRightOfBar ? bar.x() + bar.width()
                      : c.side == kLeftOfBar ? bar.x() - 230
                                             : bar.x();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->size(), QSize(230, 170));
        // QRect::bottom() is y + height - 1, hence the + 1. A bar at y 300 that is 40 high has
        // bottom() 339, so the panel's top is 340 - 170 = 170 and both lower edges meet at 340.
        EXPECT_EQ(panel->pos(), QPoint(x, bar.bottom() + 1 - 170));
        EXPECT_EQ(panel->m_pVideoFrame, served);
        EXPECT_EQ(grid->m_pCurVideo, served);
        // The cell holds no colour values without the device's colour page.
        unsigned char v[5] = {};
        panel->getRgbValue(v[0], v[1], v[2], v[3], v[4]);
        EXPECT_EQ(std::vector<int>(v, v + 5), std::vector<int>(5, 0));
        panel->hide();
    }
}

} // namespace

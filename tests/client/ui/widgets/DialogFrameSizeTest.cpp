// The frame's size follows its content: title bar plus content, maximise to the screen's
// available area and back, and the two video sizes of the title bar's menu.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <cstdlib>

#include <gtest/gtest.h>

#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "Widget_ConfirmBox.h"

namespace {

// A fixed size sets minimum and maximum alike, so the frame has to take its size from the content.
// To maximise or switch video size, the frame must replace these limits.
Widget_DialogBase* contentOfSize(int width, int height)
{
    auto* content = new Widget_DialogBase(nullptr);
    content->setFixedSize(width, height);
    return content;
}

// Finds the menu entry by its visible text anywhere below the bar and gives null if there is none,
// which callers assert on before use.
QAction* sizeAction(Dialog_TitleBar* bar, const QString& text)
{
    for (QAction* action : bar->findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The geometry provider is static and shared by all frames. Resetting it in the destructor also
// covers a test that leaves early through a failed ASSERT.
class ScreenOverride
{
public:
    explicit ScreenOverride(QRect area)
    {
        // The rectangle is captured by value, so the provider does not depend on the constructor's
        // argument staying alive.
        Dialog_Base::setAvailableGeometryProvider([area](const QWidget*) { return area; });
    }
    ~ScreenOverride() { Dialog_Base::setAvailableGeometryProvider(nullptr); }
};

}  // namespace

TEST(DialogFrameSize, AFrameIsAFramelessToolWindowThatStaysOnTop)
{
    // The expected flags come from a real QDialog given the same request, so any flags Qt adds by
    // itself appear on both sides of the comparison.
    QDialog reference;
    reference.setWindowFlags(Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
                             Qt::WindowStaysOnTopHint);
    QWidget owner;
    for (QWidget* parent : {static_cast<QWidget*>(nullptr), &owner}) {
        Dialog_Base frame(new QWidget, QStringLiteral("Frame"), parent);
        EXPECT_EQ(frame.windowFlags(), reference.windowFlags());
        EXPECT_EQ(frame.parentWidget(), parent);
        EXPECT_EQ(frame.objectName(), QStringLiteral("dialog_base"));
    }
}

TEST(DialogFrameSize, ConfirmBoxFrameIsTitleBarPlusBox)
{
    // The long text must not widen or heighten the box: both questions have to give 330 x 120 plus
    // the 30 pixel title bar.
    const QString longQuestion =
        QStringLiteral("Remove the device from every layout, tour and e-map it appears in, "
                       "and forget its recordings on this computer? ")
            .repeated(3);
    for (const QString& question : {QStringLiteral("Delete?"), longQuestion}) {
        Dialog_Base frame(new Widget_ConfirmBox(question), QStringLiteral("Question"));
        EXPECT_EQ(frame.size(), QSize(330, 150));
        frame.show();
        // Showing activates the layout and may post further resize events, so the size is checked
        // again after they have been handled.
        QApplication::processEvents();
        EXPECT_EQ(frame.size(), QSize(330, 150));
        EXPECT_EQ(frame.getMainWidget()->size(), QSize(330, 120));
        EXPECT_EQ(frame.getDialogTitle()->geometry(), QRect(0, 0, 330, 30));
    }
}

TEST(DialogFrameSize, RestoreBringsBackTheExactGeometry)
{
    // The area starts away from 0, 0 so that a frame maximised to the right size but at the wrong
    // corner would fail.
    const QRect area(10, 20, 640, 400);
    ScreenOverride screen(area);
    auto* content = contentOfSize(300, 200);
    Dialog_Base frame(content, QStringLiteral("Video"));
    frame.setMaxOrMinEnable(true);
    frame.setMaxOrMinEnable(true);  // a second call must not maximise twice
    frame.move(57, 83);
    frame.show();
    QApplication::processEvents();
    const QRect before = frame.geometry();
    // The height is the content's 200 plus 30 for the title bar. When maximised, the same 30
    // pixels leave 370 of the area's 400 for the content.
    ASSERT_EQ(before, QRect(57, 83, 300, 230));

    Dialog_TitleBar* bar = frame.getDialogTitle();
    // The same slot maximises and restores in turn; the second call below must bring back both the
    // frame's position and the content's fixed size.
    bar->onBtnMaxMinClicked();
    QApplication::processEvents();
    EXPECT_EQ(frame.geometry(), area);
    EXPECT_EQ(content->size(), QSize(640, 370));

    bar->onBtnMaxMinClicked();
    QApplication::processEvents();
    EXPECT_EQ(frame.geometry(), before);
    EXPECT_EQ(content->size(), QSize(300, 200));
}

TEST(DialogFrameSize, VideoSizesFollowTheMenu)
{
    struct Case
    {
        QSize content;
        int mode;
        QSize expected;
    };
    // Mode 0 asks for 352 x 288 and mode 1 for 704 x 576. Any other mode, here 2 and -1, leaves
    // the content as it is.
    const Case cases[] = {
        {{352, 288}, 0, {352, 288}},  // already 1CIF
        {{352, 100}, 0, {352, 100}},  // the width alone decides
        {{352, 288}, 1, {704, 576}},
        {{704, 576}, 1, {704, 576}},
        {{704, 576}, 0, {352, 288}},
        {{200, 100}, 0, {352, 288}},
        {{200, 100}, 2, {200, 100}},
        {{200, 100}, -1, {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content.width() << "x" << c.content.height()
                                        << " mode " << c.mode);
        auto* content = contentOfSize(c.content.width(), c.content.height());
        Dialog_Base frame(content, QStringLiteral("Video"));
        // The test emits the title bar's signal itself, so the frame's reaction is checked apart
        // from the menu.
        emit frame.getDialogTitle()->onChangedDialogSize(c.mode);
        EXPECT_EQ(content->size(), c.expected);
        EXPECT_EQ(frame.size(), QSize(c.expected.width(), c.expected.height() + 30));
    }
}

TEST(DialogFrameSize, MenuActionsResizeTheFrame)
{
    auto* content = contentOfSize(352, 288);
    Dialog_Base frame(content, QStringLiteral("Object video"));
    Dialog_TitleBar* bar = frame.getDialogTitle();
    bar->setMoreBtnVisble(true);
    QAction* cif1 = sizeAction(bar, QStringLiteral("1CIF"));
    QAction* cif4 = sizeAction(bar, QStringLiteral("4CIF"));
    ASSERT_TRUE(cif1 && cif4);
    // The signal carries the content's size and not the frame's, so 704 x 576 is expected while
    // the frame is 606 high.
    QSignalSpy sizes(&frame, &Dialog_Base::sendSizechangeSig);

    cif4->trigger();
    // The frame has its new size before it was ever shown, and showing it must not undo that.
    EXPECT_EQ(frame.size(), QSize(704, 606));
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(frame.size(), QSize(704, 606));
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.last(), (QList<QVariant>{704, 576}));

    cif1->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame.size(), QSize(352, 318));
    EXPECT_EQ(sizes.last(), (QList<QVariant>{352, 288}));
}

// A frame placed inside the main window is centred on it; content that does not fit (a page
// whose view asks for 900 x 600 at least) is shrunk to the window, title bar included.
TEST(DialogFrameSize, APlacedFrameIsCentredInsideTheWindowAndShrunkToIt)
{
    // The content's 600 pixels plus the title bar make a frame of 900 x 630. It fits the first two
    // windows; in the last one both sides are cut to 800 x 500 although the view's minimum is
    // larger.
    const struct {
        QRect window;
        QSize frame;
    } cases[] = {
        {QRect(0, 0, 1062, 720), QSize(900, 630)},
        {QRect(100, 50, 1600, 900), QSize(900, 630)},
        {QRect(20, 10, 800, 500), QSize(800, 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.width());
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new QWidget;
        view->setMinimumSize(900, 600);
        layout->addWidget(view);
        Dialog_Base frame(content, QStringLiteral("Settings"));
        // Placing comes before show, and opening the frame must not move it again.
        frame.placeInside(c.window);
        frame.show();
        QApplication::processEvents();
        const QRect placed = frame.frameGeometry();
        EXPECT_EQ(placed.size(), c.frame);
        EXPECT_TRUE(c.window.contains(placed)) << placed.x() << "," << placed.y();
        // The left and right gaps may differ by one pixel because an odd remainder cannot be split
        // evenly. In the first case 1062 - 900 leaves 162, so 81 on each side.
        EXPECT_LE(std::abs((placed.left() - c.window.left()) - (c.window.right() - placed.right())), 1);
        EXPECT_LE(std::abs((placed.top() - c.window.top()) - (c.window.bottom() - placed.bottom())), 1);
        EXPECT_EQ(frame.getDialogTitle()->width(), c.frame.width());
    }
}

// A frame with a parent opens over the parent's window: centred on it, shortened to fit the
// part of the window's frame that lies on its screen and moved inside that part; a frame its
// caller placed keeps its place.
TEST(DialogFrameSize, AFrameOpensCentredOverItsWindowAndInsideTheScreen)
{
    const QRect screenArea(0, 0, 1920, 1080);
    ScreenOverride screen(screenArea);
    // In the third case only 420 x 480 of the window is on the screen. Its centre lies at about x
    // = 2031, beyond the right edge at 1920, so the frame is pushed left until it touches that
    // edge; vertically the window's own centre at about 960 still works.
    const struct {
        QRect window;
        QSize content;
        bool shortened;
        bool centred;  // else centred on the window's height and pushed to the area's right edge
    } cases[] = {
        {QRect(0, 0, 1062, 720), QSize(300, 120), false, true},
        {QRect(0, 0, 500, 400), QSize(800, 600), true, true},
        {QRect(1500, 600, 1062, 720), QSize(300, 120), false, false},  // partly off the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.x() + c.content.width());
        QWidget window;
        // The frame's parent is a child widget, so the frame has to look up the top-level window
        // to centre on it.
        auto* opener = new QWidget(&window);
        window.setGeometry(c.window);
        window.show();
        QApplication::processEvents();
        // The frame geometry includes decorations a window manager may add; cut with the screen,
        // it is the part the dialog may cover.
        const QRect area = window.frameGeometry() & screenArea;
        Dialog_Base frame(contentOfSize(c.content.width(), c.content.height()), QStringLiteral("Question"), opener);
        frame.show();
        QApplication::processEvents();
        const QRect placed = frame.frameGeometry();
        EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                           << placed.height();
        if (c.centred) {
            EXPECT_LE(std::abs(placed.center().x() - area.center().x()), 1);
            EXPECT_LE(std::abs(placed.center().y() - area.center().y()), 1);
        } else {
            EXPECT_EQ(placed.right(), area.right());
            EXPECT_LE(std::abs(placed.center().y() - window.frameGeometry().center().y()), 1);
        }
        // The 800 x 630 frame exceeds the 500 x 400 window in both directions, so it ends up
        // exactly as large as the area.
        if (c.shortened) EXPECT_EQ(placed.size(), area.size());
    }
    QWidget window;
    window.setGeometry(0, 0, 1062, 720);
    window.show();
    Dialog_Base placedByCaller(contentOfSize(300, 120), QStringLiteral("Question"), &window);
    // A move before the first show counts as the caller's choice and switches off the centring,
    // even though the frame has a parent.
    placedByCaller.move(5, 7);
    placedByCaller.show();
    QApplication::processEvents();
    EXPECT_EQ(placedByCaller.pos(), QPoint(5, 7));
}

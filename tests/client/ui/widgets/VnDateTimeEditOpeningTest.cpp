// When a press in the date-time edit opens its popup, and where the popup goes.
#include "CalendarTestSupport.h"
#include "VnDateTimeEdit.h"
#include "VnDateTimeEditPopup.h"

#include <QTest>

namespace {

// A clock the test moves by hand, and a primary screen of the test's size.
class VnDateTimeEditOpening : public StyleSheetInstalled
{
protected:
    void SetUp() override
    {
        StyleSheetInstalled::SetUp();
        // The clock and the screen are static hooks shared by all popups, so they are set before a
        // test builds one. The lambda reads m_nowMs at each call, so a test moves time simply by
        // adding to it.
        VnDateTimeEditPopup::setClock([this] { return m_nowMs; });
        useScreen(QSize(1920, 1080));
    }
    // The clock lambda holds this fixture's pointer and must not outlive it, so both hooks are
    // cleared before the base tears down.
    void TearDown() override
    {
        VnDateTimeEditPopup::setClock({});
        VnDateTimeEditPopup::setScreenGeometry({});
        StyleSheetInstalled::TearDown();
    }
    // The size is captured by value, so callers may pass a temporary.
    void useScreen(const QSize& size)
    {
        VnDateTimeEditPopup::setScreenGeometry([size] { return QRect(QPoint(0, 0), size); });
    }
    std::unique_ptr<VnDateTimeEdit> shownEdit()
    {
        auto edit = std::make_unique<VnDateTimeEdit>();
        edit->setDateTime(QDateTime(QDate(2015, 6, 10), QTime(17, 45, 12)));
        edit->resize(200, 24);
        edit->show();
        return edit;
    }
    // x is in the edit's own coordinates, and 12 is half of its height of 24.
    static void pressAt(VnDateTimeEdit& edit, int x)
    {
        QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, 12));
        QTest::mouseRelease(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, 12));
    }

    qint64 m_nowMs = 1'000'000;
};

// The edit is 200 wide, so the opening strip runs from 200 - 17 = 183 to 199, and 182 is the last
// pixel outside it.
TEST_F(VnDateTimeEditOpening, OnlyTheRightmostSeventeenPixelsOpenThePopup)
{
    auto edit = shownEdit();
    // Moves past the 300 ms after construction, during which presses are dropped.
    m_nowMs += 1000;
    pressAt(*edit, 182);
    EXPECT_FALSE(edit->popup()->isVisible());
    pressAt(*edit, 183);
    EXPECT_TRUE(edit->popup()->isVisible());
    EXPECT_EQ(*edit->popup()->calendar()->getSelectDate(), QDate(2015, 6, 10));
    EXPECT_EQ(edit->popup()->currentTime(), QTime(17, 45, 12));
    edit->popup()->hide();
}

// The limit is inclusive: a press 300 ms after hiding is still dropped, and 301 ms is the first
// that opens.
TEST_F(VnDateTimeEditOpening, APressWithin300MsOfHidingIsDropped)
{
    struct Case {
        qint64 afterMs;
        bool opens;
    } const cases[] = {{0, false}, {300, false}, {301, true}};
    for (const Case& c : cases) {
        auto edit = shownEdit();
        // Just after construction the popup counts as hidden then.
        pressAt(*edit, 190);
        EXPECT_FALSE(edit->popup()->isVisible());
        // Ends the wait that began at construction, so that only the hide below decides the last
        // press.
        m_nowMs += 5000;
        pressAt(*edit, 190);
        ASSERT_TRUE(edit->popup()->isVisible());
        edit->popup()->hide();
        m_nowMs += c.afterMs;
        pressAt(*edit, 190);
        EXPECT_EQ(edit->popup()->isVisible(), c.opens) << c.afterMs << " ms after hiding";
        edit->popup()->hide();
    }
}

// An edit in the left and upper half, the exact middle included, gets the popup at its right edge
// with level tops: 100 + 200 = 300. Otherwise the popup, 323 by 238 here, ends at the edit's left
// edge with level bottoms: 1500 - 323 = 1177 and 900 + 24 - 238 = 686.
TEST_F(VnDateTimeEditOpening, PopupStandsBesideTheEditOnTheScreensLargerSide)
{
    struct Case {
        QPoint edit;
        QPoint popup;
    } const cases[] = {
        {{100, 100}, {300, 100}},
        {{1500, 900}, {1177, 686}},
        {{960, 540}, {1160, 540}},
        {{961, 541}, {638, 327}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VnDateTimeEdit::popupPosition(c.edit, QSize(200, 24), QSize(1920, 1080)), c.popup)
            << c.edit.x() << "," << c.edit.y();
    }

    auto edit = shownEdit();
    // The window frame of the platform sits between the window's position and the edit.
    edit->move(edit->pos() + QPoint(1500, 900) - edit->mapToGlobal(QPoint(0, 0)));
    m_nowMs += 1000;
    pressAt(*edit, 190);
    ASSERT_TRUE(edit->popup()->isVisible());
    // The expected geometry below holds only if the edit really landed on this point.
    EXPECT_EQ(edit->mapToGlobal(QPoint(0, 0)), QPoint(1500, 900));
    EXPECT_EQ(edit->popup()->geometry(), QRect(1177, 686, 323, 238));
    edit->popup()->hide();
}

// 2160 is twice 1080 and scales, while 1440 is no whole multiple and keeps the base size. Scaling
// is not plain doubling: 323 by 238 becomes 552 by 390.
TEST_F(VnDateTimeEditOpening, PopupScalesOnlyOnScreensAWholeMultipleOf1080High)
{
    struct Case {
        QSize screen;
        QSize popup;
        int frameHeight;
    } const cases[] = {
        {{3840, 2160}, {552, 390}, 337},
        {{2560, 1440}, {323, 238}, 200},
        {{1920, 1080}, {323, 238}, 200},
    };
    for (const Case& c : cases) {
        useScreen(c.screen);
        // Built after useScreen and measured without being shown, so the size must already be
        // settled by the constructor.
        VnDateTimeEditPopup popup;
        EXPECT_EQ(popup.size(), c.popup) << c.screen.width() << "x" << c.screen.height();
        EXPECT_EQ(popup.findChild<QFrame*>(QStringLiteral("frame"))->height(), c.frameHeight)
            << c.screen.width() << "x" << c.screen.height();
    }

    // A scaled popup keeps its size where the edit puts it.
    useScreen(QSize(3840, 2160));
    auto edit = shownEdit();
    m_nowMs += 1000;
    pressAt(*edit, 190);
    EXPECT_EQ(edit->popup()->size(), QSize(552, 390));
    edit->popup()->hide();
}

} // namespace

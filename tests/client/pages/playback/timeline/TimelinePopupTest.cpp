// The record-type popup of a timeline row: its three boxes stay consistent, confirm reports
// all (-1), one type (2 or 1) or none (0), and a row's menu button opens the popup with the
// filter the row has stored.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>

#include "TimelineTestSupport.h"
#include "VnCheckBox.h"
#include "VnToolButton.h"
#include "Widget_Playback_TimeCtrl_Popup_Menu.h"

using namespace timeline_test;

namespace {

// Works on the popup owned by the timeline, so a test can drive it directly or through a row's
// menu button.
class TimelinePopup : public TimelineFixture
{
protected:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        menu = line->getPopupMenu();
        all = menu->findChild<VnCheckBox*>(QStringLiteral("m_pAllBox"));
        type2 = menu->findChild<VnCheckBox*>(QStringLiteral("m_pType2Box"));
        type1 = menu->findChild<VnCheckBox*>(QStringLiteral("m_pType1Box"));
        confirm = menu->findChild<QPushButton*>(QStringLiteral("m_pConfirm"));
        // The boxes are found by object name, so renaming one in the popup yields null and stops
        // the test here, before any pointer is used.
        ASSERT_TRUE(all && type2 && type1 && confirm);
        spy.reset(new QSignalSpy(menu, &Widget_Playback_TimeCtrl_Popup_Menu::RecTypeChanged));
    }
    // Returns the type from the signal's second argument; the first is the window. Taking the
    // entry out leaves the spy empty, so a later confirm that emits nothing gives -99, which is no
    // valid filter, instead of an old result.
    int confirmed()
    {
        confirm->click();
        return spy->isEmpty() ? -99 : spy->takeLast().at(1).toInt();
    }
    Widget_Playback_TimeCtrl_Popup_Menu* menu = nullptr;
    VnCheckBox *all = nullptr, *type2 = nullptr, *type1 = nullptr;
    QPushButton* confirm = nullptr;
    // Created in SetUp because a QSignalSpy needs its sender at construction.
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(TimelinePopup, ConfirmReportsTheTickedTypes)
{
    // Qt::Popup consists of several bits, including the one for Qt::Window, so the masked value is
    // compared with the whole flag.
    EXPECT_EQ(menu->windowFlags() & Qt::Popup, Qt::Popup);
    EXPECT_EQ(menu->size(), QSize(165, 135));
    menu->setIndex(6, -1);
    EXPECT_TRUE(type1->isChecked() && type2->isChecked());
    EXPECT_EQ(confirmed(), -1);
    type2->click();
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(confirmed(), 1);
    type1->click();
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    EXPECT_EQ(confirmed(), 0);
    type2->click();
    EXPECT_EQ(confirmed(), 2);
    type1->click();
    EXPECT_EQ(all->checkState(), Qt::Checked);
    // Showing the partial state turns tristate on in a QCheckBox. Left on, a click on the unticked
    // all box would lead to partial rather than ticked, and the second all->click() below would
    // not set both types.
    EXPECT_FALSE(all->isTristate());
    EXPECT_EQ(confirmed(), -1);
    all->click();
    EXPECT_FALSE(type1->isChecked() || type2->isChecked()) << "the all box sets both";
    EXPECT_EQ(confirmed(), 0);
    all->click();
    EXPECT_TRUE(type1->isChecked() && type2->isChecked());
    confirm->click();
    EXPECT_EQ(spy->takeLast().at(0).toInt(), 6) << "for the window being edited";
}

TEST_F(TimelinePopup, OpeningShowsTheRowsStoredFilter)
{
    struct Case {
        int stored;
        bool type2, type1;
    };
    // A stored 0 has no display of its own: it opens with type 1 ticked, just like a stored 1.
    const Case cases[] = {{-1, true, true}, {2, true, false}, {1, false, true}, {0, false, true}};
    const QList<VnToolButton*> buttons = line->findChildren<VnToolButton*>();
    // Buttons are indexed by window below, so a missing or extra one must stop the test first.
    ASSERT_EQ(buttons.size(), kWindows);
    for (const Case& c : cases) {
        line->setRectType(3, c.stored);
        emit buttons.at(3)->clicked(buttons.at(3));
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(type2->isChecked(), c.type2) << "stored " << c.stored;
        EXPECT_EQ(type1->isChecked(), c.type1) << "stored " << c.stored;
        // Hidden again so that isVisible() in the next round proves a new opening.
        menu->hide();
    }
    // A confirmed choice is stored for that row and shown when it opens again.
    emit buttons.at(5)->clicked(buttons.at(5));
    type1->click();
    confirm->click();
    menu->hide();
    // Puts the row back to all, so the steps below start from two ticked boxes.
    line->setRectType(5, -1);
    emit buttons.at(5)->clicked(buttons.at(5));
    EXPECT_TRUE(type1->isChecked() && type2->isChecked());
    menu->hide();
    // click() works on a hidden popup too. Two clicks from both ticked leave none, so confirm
    // reports 0.
    type2->click();
    type1->click();
    confirm->click();  // none: stored as 0, shown as type 1
    emit buttons.at(5)->clicked(buttons.at(5));
    EXPECT_TRUE(type1->isChecked());
    EXPECT_FALSE(type2->isChecked());
}

TEST(TimelineToolButton, PressReportsTheButtonAtOnce)
{
    VnToolButton button;
    // The overload has to be named because clicked also exists as the button's usual signal with a
    // bool.
    QSignalSpy spy(&button, qOverload<VnToolButton*>(&VnToolButton::clicked));
    sendMouse(&button, QEvent::MouseButtonPress, QPoint(2, 2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<VnToolButton*>(), &button);
    // The press must not leave the button down, since Qt turns the release of a pressed button
    // into a click.
    EXPECT_FALSE(button.isDown());
    sendMouse(&button, QEvent::MouseButtonRelease, QPoint(2, 2));
    EXPECT_EQ(spy.count(), 1) << "the release is no second click";
}

}  // namespace

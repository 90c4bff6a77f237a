// The video control bar: how many of the owner's buttons fit, which go to the overflow
// pop-up, the pop-up's size and placement, the bar hiding with its pop-up, and Escape
// reaching a full-screen window.
#include "Widget_Video_Controlbar.h"
#include "Widget_Video_Controlbar_Menu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

#include "SSToolButton.h"

namespace {

// A window holding one bar over six buttons, and an owner that shows the buttons listed in
// `shownByOwner` whenever the bar asks.
class VideoControlbarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        for (int i = 0; i < 6; ++i) {
            buttons.append(new SSToolButton(nullptr));
        }
        bar = new Widget_Video_Controlbar(&window, buttons, true);
        bar->hide();
        QObject::connect(bar, &Widget_Video_Controlbar::updateBtnStatus, bar, [this] {
            ++passes;
            for (int i = 0; i < buttons.size(); ++i) {
                buttons[i]->setVisible(shownByOwner[static_cast<size_t>(i)]);
            }
        });
        window.show();
    }

    void showBar(int width)
    {
        bar->hide();
        bar->setFixedWidth(width);
        bar->show();
    }

    Widget_Video_Controlbar_Menu* menu() { return bar->findChild<Widget_Video_Controlbar_Menu*>(); }
    QToolButton* overflowButton() { return bar->findChild<QToolButton*>(QStringLiteral("right")); }
    bool inBar(SSToolButton* b) { return b->parentWidget() == bar && bar->layout()->indexOf(b) >= 0; }

    QWidget window;
    QList<SSToolButton*> buttons;
    Widget_Video_Controlbar* bar = nullptr;
    std::vector<bool> shownByOwner = std::vector<bool>(6, true);
    int passes = 0;
};

TEST_F(VideoControlbarTest, TakesTheButtonsOverAndKeepsItsHeight)
{
    for (SSToolButton* b : buttons) {
        EXPECT_EQ(b->parentWidget(), bar);
        EXPECT_EQ(b->objectName(), QStringLiteral("left"));
        EXPECT_EQ(b->minimumWidth(), 24);
        EXPECT_EQ(b->maximumWidth(), 24);
    }
    EXPECT_EQ(bar->height(), 30);
    EXPECT_EQ(bar->sizeHint(), QSize(100, 30));
    EXPECT_TRUE(overflowButton()->isHidden());
    EXPECT_TRUE(menu()->isHidden());
    EXPECT_TRUE(menu()->windowFlags().testFlag(Qt::Popup));
}

TEST_F(VideoControlbarTest, ButtonsThatDoNotFitGoToTheMenuByPosition)
{
    struct Case {
        const char* what;
        int width;
        std::vector<bool> shown;   // what the owner shows
        int inBar;                 // the first inBar buttons are laid out in the bar
        bool overflowShown;
    };
    const Case cases[] = {
        {"all fit", 178, {1, 1, 1, 1, 1, 1}, 6, false},
        {"one short of fitting", 177, {1, 1, 1, 1, 1, 1}, 4, true},
        {"two go to the menu", 150, {1, 1, 1, 1, 1, 1}, 4, true},
        {"one of them shown", 150, {1, 1, 1, 1, 0, 1}, 4, true},
        // A button the owner hides still takes its place: the fifth goes to the menu even
        // though the second left room.
        {"hidden one in the bar", 150, {1, 0, 1, 1, 1, 1}, 4, true},
        {"both overflow buttons hidden", 150, {1, 1, 1, 1, 0, 0}, 4, false},
        {"too narrow for any", 37, {0, 0, 1, 0, 0, 0}, 0, true},
        {"too narrow, nothing shown", 37, {0, 0, 0, 0, 0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shownByOwner = c.shown;
        const int passesBefore = passes;
        showBar(c.width);
        EXPECT_EQ(passes, passesBefore + 1) << "one layout pass per showing";
        for (int i = 0; i < buttons.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(inBar(buttons[i]), i < c.inBar);
            EXPECT_EQ(buttons[i]->isHidden(), !c.shown[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(overflowButton()->isVisible(), c.overflowShown);
        EXPECT_EQ(bar->layout()->indexOf(overflowButton()) >= 0, c.overflowShown);
        if (c.overflowShown) {
            for (int i = c.inBar; i < buttons.size(); ++i) {
                EXPECT_EQ(buttons[i]->parentWidget(), menu()) << i;
            }
            // Laid out after the buttons, between the two centring stretches.
            auto* layout = bar->layout();
            EXPECT_EQ(layout->indexOf(overflowButton()), layout->count() - 2);
            EXPECT_NE(layout->itemAt(0)->spacerItem(), nullptr);
            EXPECT_NE(layout->itemAt(layout->count() - 1)->spacerItem(), nullptr);
        }
    }
}

TEST_F(VideoControlbarTest, MenuKeepsItsButtonsWhenNoneOfTheOverflowIsShown)
{
    showBar(150);
    const QSize before = menu()->size();
    shownByOwner = {1, 1, 1, 1, 0, 0};
    showBar(150);
    EXPECT_EQ(menu()->size(), before);
    EXPECT_EQ(buttons[4]->parentWidget(), bar) << "every pass takes the buttons back first";
}

TEST_F(VideoControlbarTest, MenuSizeFollowsItsRows)
{
    auto* a = new SSToolButton(nullptr);
    auto* b = new SSToolButton(nullptr);
    a->setFixedWidth(24);
    b->setFixedWidth(24);
    b->hide();
    Widget_Video_Controlbar_Menu menu(nullptr, {a, b}, {});
    EXPECT_EQ(menu.width(), 66);
    EXPECT_EQ(menu.height(), 30);
    EXPECT_TRUE(b->isHidden()) << "a hidden button of the first row stays hidden";
    EXPECT_FALSE(a->isHidden());

    menu.setBtns({}, {b});
    EXPECT_EQ(menu.width(), 38);
    EXPECT_FALSE(b->isHidden()) << "the second row shows its buttons";

    menu.setBtns({}, {});
    EXPECT_EQ(menu.height(), 0);
    delete a;
    delete b;
}

TEST_F(VideoControlbarTest, MenuDropsBelowTheOverflowButtonRightAligned)
{
    showBar(150);
    QTest::mouseClick(overflowButton(), Qt::LeftButton);
    ASSERT_TRUE(bar->isShowMenu());
    const QPoint corner = overflowButton()->mapToGlobal(QPoint(0, 0));
    const QRect r = bar->menuRect();
    EXPECT_EQ(r.right(), corner.x() + overflowButton()->width() - 1);
    EXPECT_EQ(r.top(), corner.y() + overflowButton()->height());
    EXPECT_EQ(r.size(), QSize(66, 30));
}

TEST_F(VideoControlbarTest, ClosingTheMenuHidesTheBarOnce)
{
    QSignalSpy hidden(bar, &Widget_Video_Controlbar::controlBarWasHiden);
    showBar(150);
    QTest::mouseClick(overflowButton(), Qt::LeftButton);
    ASSERT_TRUE(bar->isShowMenu());
    // A click outside the pop-up closes it.
    QTest::mouseClick(menu(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    EXPECT_FALSE(bar->isShowMenu());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(hidden.count(), 1);

    // Hiding the bar closes its menu without the signal: the owner hid it.
    showBar(150);
    bar->showMenu();
    ASSERT_TRUE(bar->isShowMenu());
    bar->hide();
    EXPECT_FALSE(bar->isShowMenu());
    EXPECT_EQ(hidden.count(), 1);
}

// Counts the Escape presses that reach it.
class KeyWindow : public QWidget
{
public:
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override { escapes += e->key() == Qt::Key_Escape ? 1 : 0; }
};

TEST(VideoControlbarKeys, EscapeIsPassedToAFullScreenParent)
{
    struct Case {
        bool fullScreen;
        Qt::Key key;
        // The bar leaves every key unaccepted, so the parent also gets it by propagation.
        int escapes;
    };
    const Case cases[] = {
        {true, Qt::Key_Escape, 2},
        {false, Qt::Key_Escape, 1},
        {true, Qt::Key_Space, 0},
    };
    for (const Case& c : cases) {
        KeyWindow parent;
        QList<SSToolButton*> none;
        auto* bar = new Widget_Video_Controlbar(&parent, none, true);
        c.fullScreen ? parent.showFullScreen() : parent.show();
        QTest::keyClick(bar, c.key);
        EXPECT_EQ(parent.escapes, c.escapes) << c.fullScreen << " " << c.key;
    }
}

TEST(VideoControlbarPaint, FillsItselfDark)
{
    QList<SSToolButton*> none;
    Widget_Video_Controlbar bar(nullptr, none, true);
    bar.resize(120, 30);
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(60, 15)), QColor(43, 44, 46));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(43, 44, 46));
}

} // namespace

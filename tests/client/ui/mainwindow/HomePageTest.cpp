// The home page as the operator meets it: which page buttons each user and edition sees, what
// the information bar says under the pointer, which page a click asks for, the locked screen
// and the button size that follows the screen height.
#include "VNHomepage.h"
#include "VNWindBase.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include "HomeToolButton.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNUser.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"

namespace {

// Each button: object name, panel (0 operation, 1 configuration), page id, information text
// id (0: none).
struct ButtonRow
{
    // The object name under which findChild looks the button up; a renamed button is reported as
    // missing by button().
    const char* name;
    int panel;
    int pageId;
    int infoId;
};

// The nineteen rows use each page id from 0 to 18 once, though not in order: m_pBtnFileManege is
// page 4 yet stands among the configuration buttons. shownIn() and the click tests walk this
// table, so their expected lists follow its row order.
const ButtonRow kButtons[] = {
    {"m_pBtnPreview", 0, 0, 657},
    {"m_pBtnRemotePlayBack", 0, 1, 658},
    {"m_pBtnLocalPlayBack", 0, 2, 659},
    {"m_pBtnLocalLog", 0, 3, 660},
    {"m_pBtnFaceID", 0, 5, 662},
    {"m_pBtnCarID", 0, 14, 1239},
    {"m_pBtnAISearch", 0, 15, 0},
    {"m_pFaceAttendance", 0, 16, 1271},
    {"m_pBtnRepeatVisitors", 0, 17, 1276},
    {"m_pBtnFaceConfig", 0, 18, 1304},
    {"m_pBtnDeviceManege", 1, 6, 663},
    {"m_pBtnAlarmConfig", 1, 7, 664},
    {"m_pBtnCruiseSetting", 1, 8, 665},
    {"m_pBtnAccountManege", 1, 9, 666},
    {"m_pBtnLocalRecord", 1, 10, 667},
    {"m_pBtnFileManege", 1, 4, 661},
    {"m_pBtnSystemConfig", 1, 11, 668},
    {"m_pBtnIntelligentSearch", 1, 12, 669},
    {"m_pBtnEmap", 1, 13, 1237},
};

// Holds the users model and the page under test. The page is not made in SetUp but by open(), so a
// test can first choose the edition, the rights or a missing user.
class HomePage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The locator gets the address of a fixture member, so TearDown has to clear it before the
        // fixture is destroyed.
        Model_ServiceLocator::vn_users = &users;
        login(superUser());
    }

    void TearDown() override
    {
        // The page goes first, while the current user and the users model it works with are still
        // registered.
        page.reset();
        Model_ServiceLocator::setCurUser(nullptr);
        Model_ServiceLocator::vn_users = nullptr;
        VNAppSettings* settings = Model_ServiceLocator::getSettings();
        // The settings object outlives the test, so the flags the tests switch are set back to the
        // plain edition's values for whichever test runs next.
        settings->m_bHideEmapButton = false;
        settings->m_bShowFaceConfigButton = false;
        settings->m_bFaceFeature = true;
    }

    static VNUser* superUser()
    {
        auto* user = new VNUser(nullptr);
        user->m_strName = QStringLiteral("admin");
        user->m_nType = VNUser::kTypeSuper;
        return user;
    }

    // An ordinary user with every base right except those the function takes away.
    static VNUser* ordinaryUser(const std::function<void(VNUser&)>& withdraw = {})
    {
        auto* user = new VNUser(nullptr);
        user->m_strName = QStringLiteral("operator");
        user->m_nType = VNUser::kTypeOrdinary;
        // An empty std::function converts to false, so a call without an argument leaves the
        // user's rights as they were constructed.
        if (withdraw) {
            withdraw(*user);
        }
        return user;
    }

    // Makes the user current; with a page, tells it as the users model does after a switch.
    void login(VNUser* user)
    {
        // The user is set before the signal goes out. The signal carries no user, so a page that
        // recomputes on it has to look up the current one and would otherwise still find the old
        // one.
        Model_ServiceLocator::setCurUser(user);
        if (page) {
            emit users.curUserChangeSingal();
        }
    }

    VNHomepage& open()
    {
        // On a second call the new page is built before the old one is destroyed by the
        // assignment. show() matters as well, because the buttons are built when the page first
        // shows.
        page = std::make_unique<VNHomepage>();
        page->show();
        return *page;
    }

    HomeToolButton* button(const char* name) const
    {
        auto* b = page->findChild<HomeToolButton*>(QString::fromLatin1(name));
        // EXPECT instead of ASSERT, since ASSERT cannot be used in a function that returns a
        // value. A missing button is reported and null is returned.
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    // isVisibleTo asks whether the button would be visible if the page were, so the answer does
    // not depend on the page really being on a screen.
    bool shown(const char* name) const { return button(name)->isVisibleTo(page.get()); }

    // Object names of the buttons the operator sees in one panel, in panel order.
    QStringList shownIn(int panel) const
    {
        // Names come out in the order of kButtons, not in layout order, so a comparison proves
        // which buttons are shown but not where they sit.
        QStringList names;
        for (const ButtonRow& row : kButtons) {
            if (row.panel == panel && shown(row.name)) {
                names << QString::fromLatin1(row.name);
            }
        }
        return names;
    }

    static void send(QWidget* w, QEvent::Type type)
    {
        if (type == QEvent::MouseButtonPress) {
            // A press has to be a real QMouseEvent because Qt casts the event according to its
            // type. The point (5, 5) lies inside a 116-pixel button, and sendEvent delivers it
            // before returning.
            QMouseEvent e(type, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        } else {
            QEvent e(type);
            QApplication::sendEvent(w, &e);
        }
    }

    QLabel* infoLabel() const { return page->findChild<QLabel*>(QStringLiteral("HomepageBottomLabe")); }
    QToolButton* infoIcon() const { return page->findChild<QToolButton*>(QStringLiteral("HomepageMenuInfo")); }
    // Answers for the text label and checks on the way that the icon has the same visibility, so
    // each test that asks also guards the pair.
    bool infoShown() const
    {
        const bool label = infoLabel()->isVisibleTo(page.get());
        EXPECT_EQ(infoIcon()->isVisibleTo(page.get()), label) << "the icon and the text come and go together";
        return label;
    }

    // Declared before the page, so the page is destroyed first even if TearDown has not reset it.
    vnAccountTableModel users;
    std::unique_ptr<VNHomepage> page;
};

TEST_F(HomePage, SuperUserSeesEightButtonsInEachPanel)
{
    open();
    // Eight of the ten operation rows: AI search and the face databases are hidden in the plain
    // edition. Below it is eight of nine, without m_pBtnIntelligentSearch.
    EXPECT_EQ(shownIn(0), QStringList({"m_pBtnPreview", "m_pBtnRemotePlayBack", "m_pBtnLocalPlayBack", "m_pBtnLocalLog",
                                       "m_pBtnFaceID", "m_pBtnCarID", "m_pFaceAttendance", "m_pBtnRepeatVisitors"}));
    EXPECT_EQ(shownIn(1),
              QStringList({"m_pBtnDeviceManege", "m_pBtnAlarmConfig", "m_pBtnCruiseSetting", "m_pBtnAccountManege",
                           "m_pBtnLocalRecord", "m_pBtnFileManege", "m_pBtnSystemConfig", "m_pBtnEmap"}));
    // The buttons sit in their panels' frames, under the names the style sheet addresses.
    const QList<QFrame*> panels = page->findChildren<QFrame*>(QStringLiteral("HomepageOperationFrame"));
    // Both panels carry the same object name, so they are told apart by their order alone: first
    // operation, then configuration.
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(button("m_pBtnPreview")->parentWidget(), panels[0]);
    EXPECT_EQ(button("m_pBtnEmap")->parentWidget(), panels[1]);
    EXPECT_EQ(page->findChildren<QLabel*>(QStringLiteral("HomepageTitleLabe")).size(), 2);
    EXPECT_NE(page->findChild<QFrame*>(QStringLiteral("HomepageBottomFrame")), nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("VNHomepage"));
    // Every page picture is drawn at its 116-pixel size.
    EXPECT_EQ(button("m_pBtnPreview")->size(), QSize(116, 116));
}

// In the main window's smallest page area every tile can be brought whole into view.
TEST_F(HomePage, InTheSmallestWindowEveryTileScrollsWholeIntoView)
{
    open();
    page->resize(VNWindBase::kMinWidth, VNWindBase::kMinHeight - 100);
    // The new size reaches the layouts through events, so they are processed before anything is
    // measured.
    QApplication::processEvents();
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    for (const ButtonRow& row : kButtons) {
        if (!shown(row.name)) continue;
        SCOPED_TRACE(row.name);
        // With margins of 0 the area scrolls just far enough for the tile itself, so a tile that
        // cannot fit stays cut and fails the check below.
        scroll->ensureWidgetVisible(button(row.name), 0, 0);
        QApplication::processEvents();
        // The tile's position is translated into page coordinates, because its own geometry is
        // relative to its panel.
        const QRect onPage(button(row.name)->mapTo(page.get(), QPoint()), button(row.name)->size());
        EXPECT_TRUE(page->rect().contains(onPage)) << "cut at " << onPage.right() << " of " << page->width();
    }
}

// In the smallest window the tiles of either edition wrap to the width the page shows: none
// lies beside the visible width, under the scroll bar or outside its panel, and each is
// brought whole into view by scrolling down alone.
TEST_F(HomePage, InTheSmallestWindowEveryTileLiesWithinTheVisibleWidth)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    for (const bool faceDatabases : {false, true}) {
        SCOPED_TRACE(faceDatabases ? "with face databases" : "without face databases");
        // Set before open(), so that the page is built for this edition; open() also replaces the
        // page of the round before.
        settings->m_bShowFaceConfigButton = faceDatabases;
        open();
        page->resize(VNWindBase::kMinWidth, VNWindBase::kMinHeight - 100);
        QApplication::processEvents();
        auto* scroll = page->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // A maximum of 0 means the content is no wider than the viewport, so there is nothing to
        // scroll to sideways.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "the page scrolls sideways";
        QStringList seen;
        for (const ButtonRow& row : kButtons) {
            if (!shown(row.name)) continue;
            SCOPED_TRACE(row.name);
            HomeToolButton* tile = button(row.name);
            seen << QString::fromLatin1(row.name);
            // geometry() is given in the parent's coordinates, which is why it can be compared
            // with the panel's own rect.
            const QRect inPanel = tile->geometry();
            EXPECT_TRUE(tile->parentWidget()->rect().contains(inPanel)) << "cut by its panel";
            scroll->ensureWidgetVisible(tile, 0, 0);
            QApplication::processEvents();
            EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
            // Measured against the viewport, which leaves out the scroll bars, so a tile lying
            // under a scroll bar counts as cut.
            const QRect inView(tile->mapTo(scroll->viewport(), QPoint()), tile->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(inView))
                << "at " << inView.left() << ".." << inView.right() << ", " << inView.top() << ".." << inView.bottom()
                << " of " << scroll->viewport()->width() << " x " << scroll->viewport()->height();
        }
        EXPECT_EQ(seen.contains(QStringLiteral("m_pBtnFaceConfig")), faceDatabases);
        // The plain edition shows 8 + 8 tiles, and the face database tile makes 17. The count also
        // shows that the loop did not pass by skipping tiles.
        EXPECT_EQ(seen.size(), faceDatabases ? 17 : 16);
    }
}

TEST_F(HomePage, CaptionsSitBelowTheirPictures)
{
    open();
    for (const ButtonRow& row : kButtons) {
        HomeToolButton* b = button(row.name);
        if (b == nullptr || b->isHidden()) continue;
        auto* caption = b->findChild<QLabel*>();
        ASSERT_NE(caption, nullptr) << row.name;
        // The picture alone: the lowest row of its glyph inside the frame's border.
        caption->hide();
        // Taken while the caption is hidden, so no text pixel can be mistaken for the glyph. The
        // caption is shown again before its geometry is compared.
        const QImage picture = b->grab().toImage();
        caption->show();
        int glyphBottom = -1;
        // Skips the frame's border: in a 116-pixel picture rows 11 to 97 and columns 23 to 91 are
        // searched. Rows run downwards, so the last match is the glyph's lowest row.
        for (int y = picture.height() / 10; y < picture.height() * 85 / 100; ++y) {
            for (int x = picture.width() / 5; x < picture.width() * 4 / 5; ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Opaque orange to red pixels count as the glyph. If the pictures change colour,
                // these limits have to change with them, or the check below reports that no glyph
                // was drawn.
                if (c.alpha() > 128 && c.red() > 200 && c.green() < 160 && c.blue() < 120) glyphBottom = y;
            }
        }
        ASSERT_GT(glyphBottom, 0) << row.name << ": no glyph drawn";
        EXPECT_GT(caption->geometry().top(), glyphBottom) << row.name << ": the caption covers the picture";
    }
}

TEST_F(HomePage, EachWithdrawnRightHidesExactlyItsButton)
{
    const struct {
        // A pointer to a member lets the table name the right to take away, and u.*right = false
        // then clears it on the user being built.
        bool VNUser::*right;
        const char* button;
    } cases[] = {
        {&VNUser::m_bDeviceOP, "m_pBtnDeviceManege"}, {&VNUser::m_bAlarmConfig, "m_pBtnAlarmConfig"},
        {&VNUser::m_bLogOP, "m_pBtnLocalLog"},        {&VNUser::m_bFaceOP, "m_pBtnFaceID"},
        {&VNUser::m_bVehicleOP, "m_pBtnCarID"},       {&VNUser::m_bEmapOP, "m_pBtnEmap"},
    };
    open();
    // Taken from the super user that SetUp logged in. An ordinary user lacking one right must see
    // this list minus one button, so the test also proves that the other rights are enough for the
    // rest.
    const QStringList all = shownIn(0) + shownIn(1);
    for (const auto& c : cases) {
        const auto right = c.right;
        // The page stays open through the loop, so each login also exercises the recomputation
        // after a user switch.
        login(ordinaryUser([right](VNUser& u) { u.*right = false; }));
        QStringList expected = all;
        expected.removeAll(QString::fromLatin1(c.button));
        EXPECT_EQ(shownIn(0) + shownIn(1), expected) << c.button;
    }
}

TEST_F(HomePage, SwitchingUserRecomputesTheButtonsOfTheSamePage)
{
    login(ordinaryUser([](VNUser& u) { u.m_bDeviceOP = false; }));
    open();
    // Kept to compare addresses later: after the switch it must be the same widget with a new
    // visibility, not a rebuilt one.
    QWidget* const before = button("m_pBtnDeviceManege");
    EXPECT_FALSE(shown("m_pBtnDeviceManege"));
    login(ordinaryUser());
    EXPECT_TRUE(shown("m_pBtnDeviceManege"));
    EXPECT_EQ(button("m_pBtnDeviceManege"), before);
    // Without a logged-in user nothing that needs a right is offered.
    login(nullptr);
    EXPECT_FALSE(shown("m_pBtnDeviceManege"));
    EXPECT_FALSE(shown("m_pBtnLocalLog"));
    EXPECT_TRUE(shown("m_pBtnSystemConfig"));
}

TEST_F(HomePage, BuildsBeforeTheUserServicesExist)
{
    // SetUp has already registered the model and a user, so both are withdrawn again before the
    // page is built.
    Model_ServiceLocator::vn_users = nullptr;
    Model_ServiceLocator::setCurUser(nullptr);
    open();
    // Nothing that needs a right is offered while nobody is logged in.
    EXPECT_EQ(shownIn(0), QStringList({"m_pBtnPreview", "m_pBtnRemotePlayBack", "m_pBtnLocalPlayBack",
                                       "m_pFaceAttendance", "m_pBtnRepeatVisitors"}));
    EXPECT_EQ(shownIn(1), QStringList({"m_pBtnCruiseSetting", "m_pBtnAccountManege", "m_pBtnLocalRecord",
                                       "m_pBtnFileManege", "m_pBtnSystemConfig"}));
}

TEST_F(HomePage, EditionHidesTheMapAndOffersFaceDatabasesWithTheAISearchPicture)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    settings->m_bHideEmapButton = true;
    settings->m_bShowFaceConfigButton = true;
    open();
    EXPECT_FALSE(shown("m_pBtnEmap"));
    EXPECT_TRUE(shown("m_pBtnFaceConfig"));
    // The picture part (above the caption) is the AI-search picture, not another page's.
    const QRect picture(0, 0, 116, 50);
    const QImage faceConfig = button("m_pBtnFaceConfig")->grab(picture).toImage();
    // The AI-search button is hidden here, but grab() renders a hidden widget too. The comparison
    // with the preview button below rules out that all pictures are simply blank and therefore
    // equal.
    EXPECT_EQ(faceConfig, button("m_pBtnAISearch")->grab(picture).toImage());
    EXPECT_NE(faceConfig, button("m_pBtnPreview")->grab(picture).toImage());
    // Face functions off: neither face nor vehicle button, whatever the rights.
    settings->m_bFaceFeature = false;
    // Changing the setting alone tells the page nothing; the login sends the signal that makes it
    // recompute. The user is a super user, so the setting must outweigh the rights.
    login(superUser());
    EXPECT_FALSE(shown("m_pBtnFaceID"));
    EXPECT_FALSE(shown("m_pBtnCarID"));
}

// The edition chosen at start decides the face database tile; the "vantelis-ai" edition
// offers it and otherwise shows the plain client's buttons.
TEST_F(HomePage, FaceDatabaseTileFollowsTheEditionCode)
{
    const QStringList operation{"m_pBtnPreview", "m_pBtnRemotePlayBack", "m_pBtnLocalPlayBack", "m_pBtnLocalLog",
                                "m_pBtnFaceID",  "m_pBtnCarID",          "m_pFaceAttendance",  "m_pBtnRepeatVisitors"};
    const QStringList configuration{"m_pBtnDeviceManege", "m_pBtnAlarmConfig", "m_pBtnCruiseSetting",
                                    "m_pBtnAccountManege", "m_pBtnLocalRecord", "m_pBtnFileManege",
                                    "m_pBtnSystemConfig", "m_pBtnEmap"};
    const struct {
        const char* edition;
        bool tile;
    } cases[] = {{"vantelis", false}, {"vantelis-ai", true}};
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    for (const auto& c : cases) {
        // Runs before open() and passes the edition code, from which the settings have to derive
        // the tile's flag; the test does not set the flag itself.
        settings->InitCampany(QLatin1String(c.edition), QStringLiteral("1.0.0"), false, false);
        open();
        EXPECT_EQ(shown("m_pBtnFaceConfig"), c.tile) << c.edition;
        // The tile comes last in the operation list, matching its place in kButtons, and the other
        // buttons stay the same in both editions.
        EXPECT_EQ(shownIn(0), c.tile ? operation + QStringList{"m_pBtnFaceConfig"} : operation) << c.edition;
        EXPECT_EQ(shownIn(1), configuration) << c.edition;
        // A user switch keeps the edition's choice.
        login(ordinaryUser());
        EXPECT_EQ(shown("m_pBtnFaceConfig"), c.tile) << c.edition << " after a user switch";
        // Back to the super user, so the next round again starts with every right.
        login(superUser());
    }
    // TearDown resets three single flags and not the edition, so the plain edition is chosen again
    // here.
    settings->InitCampany(QStringLiteral("vantelis"), QStringLiteral("1.0.0"), false, false);
}

TEST_F(HomePage, EveryButtonAsksForItsOwnPageAndExplainsIt)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    settings->m_bShowFaceConfigButton = true;
    open();
    QSignalSpy opened(page.get(), &VNHomepage::openPageRequest);
    // All nineteen buttons take part, hidden ones included, because sendEvent reaches a widget
    // whether or not it is visible.
    for (const ButtonRow& row : kButtons) {
        HomeToolButton* b = button(row.name);
        send(b, QEvent::Enter);
        EXPECT_TRUE(infoShown()) << row.name;
        // A row with text id 0, such as m_pBtnAISearch, still brings up the bar, but with an empty
        // text.
        EXPECT_EQ(infoLabel()->text(), row.infoId ? LoadStringFromID(row.infoId) : QString()) << row.name;
        send(b, QEvent::MouseButtonPress);
        ASSERT_EQ(opened.size(), 1) << row.name;
        // takeFirst() empties the spy again, so the size check of the next button counts that
        // button's press alone.
        EXPECT_EQ(opened.takeFirst().at(0).toInt(), row.pageId) << row.name;
        send(b, QEvent::Leave);
        EXPECT_FALSE(infoShown()) << row.name;
    }
}

TEST_F(HomePage, InformationBarStartsWithItsIconAndAnEmptyTextAndShowsNothingForUnknownPages)
{
    open();
    EXPECT_TRUE(infoShown());
    EXPECT_TRUE(infoLabel()->text().isEmpty());
    EXPECT_FALSE(infoIcon()->icon().isNull());
    // 15 is the AI-search page, which has no text; 19 is one past the last page id; -1 and 1000
    // lie far outside. For each the bar appears with an empty text.
    for (int id : {15, 19, -1, 1000}) {
        // Called before showInfo, so that each id starts from a cleared bar. invokeMethod finds
        // the method by name and returns false if there is none with this signature, which the
        // ASSERT reports.
        ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "clearInfo", Q_ARG(int, 0)));
        ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "showInfo", Q_ARG(int, id)));
        EXPECT_TRUE(infoShown()) << id;
        EXPECT_TRUE(infoLabel()->text().isEmpty()) << id;
    }
    // Leaving keeps the text; hovering the next button replaces it.
    send(button("m_pBtnPreview"), QEvent::Enter);
    send(button("m_pBtnPreview"), QEvent::Leave);
    // 657 is the preview text from kButtons: the bar is hidden after Leave, but its label still
    // holds the words.
    EXPECT_EQ(infoLabel()->text(), LoadStringFromID(657));
    send(button("m_pBtnSystemConfig"), QEvent::Enter);
    EXPECT_EQ(infoLabel()->text(), LoadStringFromID(668));
}

TEST_F(HomePage, LockedScreenSilencesAllButtonsButTheVehicleOne)
{
    open();
    QSignalSpy opened(page.get(), &VNHomepage::openPageRequest);
    page->SetBtnDisable(true);
    // Enter and a press go to every button, so the list of requested pages shows exactly which
    // ones ignore the lock.
    for (const ButtonRow& row : kButtons) {
        send(button(row.name), QEvent::Enter);
        send(button(row.name), QEvent::MouseButtonPress);
    }
    // Only the vehicle and the (hidden) AI-search buttons still react.
    QList<int> ids;
    for (const QList<QVariant>& args : opened) {
        ids << args.at(0).toInt();
    }
    // The order is that of kButtons, where the vehicle button (14) stands before AI search (15).
    EXPECT_EQ(ids, QList<int>({14, 15}));
    EXPECT_TRUE(shown("m_pBtnPreview")) << "locking changes no visibility";

    opened.clear();
    // Unlocking must bring the same buttons back to life: the press on the preview button now asks
    // for page 0.
    page->SetBtnDisable(false);
    send(button("m_pBtnPreview"), QEvent::MouseButtonPress);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 0);
}

// The buttons are built when the page first shows; a lock (or a lock already lifted), a
// screen height and a change of user that came before then hold for them.
TEST_F(HomePage, WhatCameBeforeTheFirstShowHoldsForTheButtons)
{
    for (const bool unlockedAgain : {false, true}) {
        SCOPED_TRACE(unlockedAgain ? "locked and unlocked before the first show" : "locked before the first show");
        // The first round ends with a user who lacks a right, so full rights are restored before
        // the second page is made.
        login(superUser());
        // Built here instead of through open(), which would show the page at once and so create
        // the buttons too early for this test.
        page = std::make_unique<VNHomepage>();
        page->SetBtnDisable(true);
        if (unlockedAgain) page->SetBtnDisable(false);
        // The height arrives while there are no buttons to resize, so the page has to remember it.
        // The 164 pixels checked after show() are the side that belongs to a height of 900.
        ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "resizeBtnsRsp", Q_ARG(int, 900)));
        login(ordinaryUser([](VNUser& u) { u.m_bDeviceOP = false; }));
        EXPECT_EQ(page->findChild<HomeToolButton*>(), nullptr) << "the buttons are built before the page shows";

        page->show();
        EXPECT_FALSE(shown("m_pBtnDeviceManege"));
        EXPECT_TRUE(shown("m_pBtnAlarmConfig"));
        EXPECT_EQ(button("m_pBtnPreview")->maximumSize(), QSize(164, 164));
        // The attendance button keeps its 116 pixels here too, so the remembered height must not
        // be applied to every button alike.
        EXPECT_EQ(button("m_pFaceAttendance")->maximumSize(), QSize(116, 116));
        QSignalSpy opened(page.get(), &VNHomepage::openPageRequest);
        for (const char* name : {"m_pBtnPreview", "m_pBtnCarID"}) send(button(name), QEvent::MouseButtonPress);
        QList<int> ids;
        for (const QList<QVariant>& args : opened) ids << args.at(0).toInt();
        // Page 14 is the vehicle button, which reacts even when locked. Page 0 joins it just when
        // the lock was lifted before the first show.
        EXPECT_EQ(ids, unlockedAgain ? QList<int>({0, 14}) : QList<int>({14}));
    }
}

TEST_F(HomePage, ButtonsFollowTheScreenHeightExceptAttendanceRepeatVisitorsAndFaceDatabases)
{
    open();
    const struct {
        int height;
        // Expected side of the square in pixels: a height of 768 gives 140, 1080 gives 196, and a
        // negative height gives 0 instead of a negative size.
        int side;
    } cases[] = {{768, 140}, {900, 164}, {1080, 196}, {-5, 0}};
    // These three stay at 116 x 116 at each height. The face database button is hidden in this
    // edition but exists, so its size is checked as well.
    const QStringList keep = {"m_pFaceAttendance", "m_pBtnRepeatVisitors", "m_pBtnFaceConfig"};
    for (const auto& c : cases) {
        ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "resizeBtnsRsp", Q_ARG(int, c.height)));
        for (const ButtonRow& row : kButtons) {
            const bool keeps = keep.contains(QString::fromLatin1(row.name));
            const QSize expected = keeps ? QSize(116, 116) : QSize(c.side, c.side);
            // Minimum and maximum must be equal, which fixes the size so that the layout can
            // neither stretch nor squeeze the button.
            EXPECT_EQ(button(row.name)->minimumSize(), expected) << row.name << " at " << c.height;
            EXPECT_EQ(button(row.name)->maximumSize(), expected) << row.name << " at " << c.height;
        }
    }
    // A height whose product overflows an int still gives a square, not a negative size.
    ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "resizeBtnsRsp", Q_ARG(int, INT_MAX)));
    const QSize huge = button("m_pBtnPreview")->maximumSize();
    // The exact side is left open; it must be a square and larger than the 196 pixels of a 1080
    // screen, which a wrapped, negative product would not give.
    EXPECT_EQ(huge.width(), huge.height());
    EXPECT_GT(huge.width(), 196);
}

}  // namespace

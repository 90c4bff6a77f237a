// Face alarms in the whole client: the simulated face device pushes snapshot reports, matched
// faces and objects on its report stream; the operator shows the live view's face-alarm panel
// with its button, sees each alarm kept as a ".face" file and shown as a card on top, and works
// on the cards through their menu (opened with a right click of the X server's pointer). The
// device's library holds persons 1 to 3 in group "Staff" (Id 1) and a group "Stranger" (Id 2).
// Each test starts its own client. Needs an X display with OpenGL (Xvfb) and xdotool.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "DeviceIteminfo.h"
#include "DiskThreadWrap.h"
#include "FaceClientSupport.h"
#include "FaceItemInfo.h"
#include "FaceOperateObj.h"
#include "FileOpenWatch.h"
#include "AddFaceToGrpWidget.h"
#include "LiveClientSupport.h"
#include "Model_ServiceLocator.h"
#include "PreViewFaceList.h"
#include "PreViewFaceListItem.h"
#include "PreviewVideoFrame.h"
#include "VNAppSettings.h"
#include "VNFaceAlarmReport.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNWidgetAction.h"
#include "VNWidgetActionWidget.h"
#include "Widget_Playback_Fisheye.h"
#include "Widget_Playback_Video.h"
#include "UntrustedNames.h"
#include "XmlLanguage.h"

namespace {

using namespace liveview_client;
using namespace faceclient;

constexpr int kStaffGroup = 1;
constexpr int kStrangerGroup = 2;
// Person n has library id 100 + n, so a match on kLibraryIdBase + 2 is "Person 2" with id 102, and
// an id cannot be mistaken for a person number or a small group id.
constexpr qint64 kLibraryIdBase = 100;
// Groups whose ids an int, or a double, would not hold.
constexpr qint64 kWideGroup = 2147483649LL;
// This is 2^53 + 1, the first whole number a double cannot hold: it would become 9007199254740992.
// The group above is 2^31 + 1, past a 32-bit int.
constexpr qint64 kFarGroup = 9007199254740993LL;

// Four groups, of which only Staff has members: three persons aged 21 to 23. The order matters to
// tests that change the plan, as they reach Staff as groups.front() and Person 2 as persons.at(1).
devsim::SimFacePlan libraryPlan()
{
    devsim::SimFacePlan plan;
    plan.groups = {{kStaffGroup, "Staff", 0, 0}, {kStrangerGroup, "Stranger", 0, 0}, {kWideGroup, "Wide", 0, 0},
                   {kFarGroup, "Far", 0, 0}};
    for (int person = 1; person <= 3; ++person) {
        devsim::SimLibraryPerson member;
        member.id = kLibraryIdBase + person;
        member.name = "Person " + std::to_string(person);
        member.groupId = kStaffGroup;
        // Ties the person to a test picture: a match of person 2 is later recognised by
        // FaceColour(2).
        member.person = person;
        member.age = 20 + person;
        plan.persons.push_back(member);
    }
    return plan;
}

// The plan is set through a callback, so a test that wants another library takes these options and
// replaces facePlan alone.
liveclient::Options faceOptions()
{
    liveclient::Options options;
    options.faceDevice = true;
    options.facePlan = [](devsim::CSimFaceAnalytics& analytics) { analytics.SetPlan(libraryPlan()); };
    return options;
}

// Expected texts are looked up by id, as the client does, so the checks do not depend on the
// wording of one language.
QString text(int id) { return LoadStringFromID(id); }

// The wall clock the simulator dates its reports by, counted as UTC seconds.
qint64 deviceNow()
{
    // The local date and time are relabelled as UTC, not converted: 10:00 on the wall gives the
    // seconds of 10:00 UTC. Cards print their seconds as UTC, so both sides count alike.
    const QDateTime local = QDateTime::currentDateTime();
    return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

// The way back from a card's printed time to the count of deviceNow(), with the same relabelling.
// Text that is not such a time gives -1, which fails the lower bound of a comparison.
qint64 shownSeconds(const QString& shown)
{
    const QDateTime at = QDateTime::fromString(shown, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return at.isValid() ? QDateTime(at.date(), at.time(), Qt::UTC).toSecsSinceEpoch() : -1;
}

VNFaceAlarmReport* panelOf(Live& live) { return live.grid->m_pFaceReport; }

// Null when there is no panel as well as when its list is missing or of another type, so callers
// have one pointer to check.
PreViewFaceList* listOf(Live& live)
{
    VNFaceAlarmReport* panel = panelOf(live);
    return panel != nullptr ? qobject_cast<PreViewFaceList*>(panel->listWidget) : nullptr;
}

// The live view's face button, found as assistive technology finds it: by its name.
QToolButton* faceButton(Live& live)
{
    const QString name = LoadStringFromID(1556);
    for (QToolButton* button : live.page->findChildren<QToolButton*>()) {
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(button);
        if (shown != nullptr && shown->text(QAccessible::Name) == name) return button;
    }
    return nullptr;
}

// Shows the panel with the live view's face button, once the device's face session is open.
PreViewFaceList* showPanel(Live& live)
{
    // ASSERT macros need a function that returns void, so each failure here is added by hand and
    // answered with null, on which the caller then asserts.
    if (!faceSessionOpen()) {
        ADD_FAILURE() << "the device did not log in with its face session";
        return nullptr;
    }
    QToolButton* button = faceButton(live);
    if (button == nullptr || !liveclient::WaitUntil([&] { return button->isVisible(); }, kWaitMs)) {
        ADD_FAILURE() << "the live view shows no face button";
        return nullptr;
    }
    click(button);
    if (!liveclient::WaitUntil([&] { return panelOf(live)->isVisible(); }, kWaitMs)) {
        ADD_FAILURE() << "the face button did not show the panel";
        return nullptr;
    }
    return listOf(live);
}

// Waits for exactly this count. Await one alarm's card before pushing the next, as a count that is
// passed between two polls is never seen.
bool cardsShown(PreViewFaceList* list, int count)
{
    return liveclient::WaitUntil([&] { return list->count() == count; }, kWaitMs);
}

// Lists the face cache folder sorted by name. The prefix becomes part of a wildcard filter, so an
// empty one lists each face file.
QStringList faceFiles(const QString& prefix)
{
    const QString folder = Model_ServiceLocator::getSettings()->facePicCacheFolder();
    return QDir(folder).entryList({prefix + QStringLiteral("*.face")}, QDir::Files, QDir::Name);
}

// An empty object stands for a file that cannot be opened, is not whole JSON, has more text after
// its end or holds no object at its top, so one check covers a half-written and a doubled record.
QJsonObject fileRecord(const QString& name)
{
    QFile file(Model_ServiceLocator::getSettings()->facePicCacheFolder() + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    return error.error == QJsonParseError::NoError && doc.isObject() ? doc.object() : QJsonObject();
}

// Runs `step` with the next popup menu once it shows (the menu runs its own loop).
void onMenu(std::function<void(QMenu*)> step)
{
    // Call this before the click that opens the menu: the click's handler stays in the menu's
    // loop, where a timer still runs. It looks every 5 ms for a visible popup and deletes itself
    // after handing it over. Without a menu within kWaitMs it gives up silently, and the caller's
    // own wait fails.
    auto* timer = new QTimer;
    // Shared with the lambda, because this function returns long before the menu shows.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, step, started] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            if (started->elapsed() > kWaitMs) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        // Stopped before the step, so that one call serves one menu and not a later popup.
        timer->stop();
        timer->deleteLater();
        step(menu);
    });
    timer->start(5);
}

// What the operator can read, in menu order. Hidden entries and separators are left out, so
// comparing the whole list also catches an entry too many.
QStringList visibleActions(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions()) {
        if (action->isVisible() && !action->isSeparator()) out << action->text();
    }
    return out;
}

// Clicks at the entry's place instead of triggering the action, so the menu closes as it does for
// the operator. If the entry is missing, the menu is closed by hand, since its loop would
// otherwise hold the test.
void choose(QMenu* menu, const QString& entry)
{
    for (QAction* action : menu->actions()) {
        if (action->isVisible() && action->text() == entry) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            return;
        }
    }
    ADD_FAILURE() << "the menu has no " << entry.toStdString();
    menu->close();
}

// A right click of the X server's pointer on the list's card in `row`.
bool rightClick(PreViewFaceList* list, int row)
{
    // True says only that xdotool ran. The click comes back as an event of the X server and the
    // menu opens once events are handled again, so callers wait for what the menu leads to. The
    // row is scrolled into view first, as its centre could lie outside the viewport.
    QListWidgetItem* item = list->item(row);
    if (item == nullptr) return false;
    list->scrollToItem(item);
    QApplication::processEvents();
    const QPoint at = list->viewport()->mapToGlobal(list->visualItemRect(item).center());
    // A window lying over the point would get the click, so the list's window is brought to the
    // front.
    list->window()->raise();
    list->window()->activateWindow();
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                          QString::number(at.y()), QStringLiteral("click"),
                                                          QStringLiteral("3")}) == 0;
}

// Joins the texts of all labels in the title bar, so compare the result with contains(), not for
// equality.
QString titleOf(Dialog_Base* frame)
{
    QStringList texts;
    for (QLabel* label : frame->getDialogTitle()->findChildren<QLabel*>()) texts << label->text();
    return texts.join(QLatin1Char('|'));
}

// A missing label gives a text that names it, so the failing comparison says which one is absent.
QString labelText(QWidget* content, const char* name)
{
    auto* label = content->findChild<QLabel*>(QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

QLineEdit* edit(QWidget* content, const char* name) { return content->findChild<QLineEdit*>(QLatin1String(name)); }

// A hidden button is refused like a missing one, since an operator could not press it either.
void press(QWidget* content, const char* name)
{
    auto* button = content->findChild<QAbstractButton*>(QLatin1String(name));
    if (button == nullptr || !button->isVisible()) {
        ADD_FAILURE() << "no shown button " << name;
        return;
    }
    click(button);
}

// Keeps the order of arrival, so last() on the result is the latest request of that type.
QList<QJsonObject> ofType(const QList<QJsonObject>& messages, const char* type)
{
    QList<QJsonObject> out;
    for (const QJsonObject& message : messages) {
        if (typeOf(message) == QLatin1String(type)) out << message;
    }
    return out;
}

// Starts the client with the face device, shows the face panel with the live view's button
// and runs `body` with the panel's list.
void runWithPanel(const std::function<void(liveclient::Run&, Live&, PreViewFaceList*)>& body,
                  const liveclient::Options& options = faceOptions())
{
    // A failed ASSERT leaves only the function or lambda it stands in: one in body ends body,
    // while the code after runWithPanel() still runs. Results needed there must be held by the
    // caller, outside the body.
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live& live) {
        PreViewFaceList* list = showPanel(live);
        ASSERT_NE(list, nullptr);
        body(run, live, list);
    });
}

// An unmatched snap on channel 1, then a match of person 2 on channel 0 (the top card).
bool snapThenMatch(liveclient::Run& run, PreViewFaceList* list)
{
    // Each push waits for its card before the next, which fixes the rows: the snap is pushed down
    // to row 1 and the match is in row 0. The first step that fails ends the chain with false.
    return run.sim().PushFaceSnaps(1, 1) >= 0 && cardsShown(list, 1) &&
           run.sim().PushFaceMatch(0, kLibraryIdBase + 2, 87.5) >= 0 && cardsShown(list, 2);
}

// The panel is hidden when the match comes; the button an operator finds by its name (a face
// picture wide enough to see, with the same tool tip) shows the panel with the match's card,
// which assistive technology reads as person, match, channel and time.
TEST(FaceAlarmClient, TheFaceButtonFoundByItsNameShowsThePanelWithTheAlarm)
{
    // Set up by hand instead of with runWithPanel(), which would click the button first; here the
    // alarm has to arrive while the panel is hidden.
    liveclient::Run run(faceOptions());
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live& live) {
        ASSERT_TRUE(faceSessionOpen()) << "the device did not log in with its face session";
        QToolButton* button = faceButton(live);
        ASSERT_NE(button, nullptr) << "no button is named " << text(1556).toStdString();
        ASSERT_TRUE(liveclient::WaitUntil([&] { return button->isVisible(); }, kWaitMs));
        EXPECT_EQ(button->toolTip(), text(1556));
        EXPECT_GE(button->width(), 24);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_FALSE(iconImage(button->icon()).isNull()) << "the face picture did not load";
        EXPECT_FALSE(panelOf(live)->isVisible());

        // Taken before the push, so the card cannot be older. One second is allowed, as times are
        // cut to whole seconds.
        const qint64 before = deviceNow();
        ASSERT_GE(run.sim().PushFaceMatch(0, kLibraryIdBase + 2, 87.5), 0);
        PreViewFaceList* list = listOf(live);
        ASSERT_NE(list, nullptr);
        // The card is already in the list while the panel is hidden; the click below only brings
        // it into view.
        ASSERT_TRUE(cardsShown(list, 1));
        click(button);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return panelOf(live)->isVisible(); }, kWaitMs));
        PreViewFaceListItem* card = list->card(0);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isVisible());
        const QString name = card->accessibleName();
        // Channel 0 is read out as 1, like the CH1 on the card. The time is taken from the card's
        // own label, so the name must agree with what is displayed.
        const QString expected = text(1559).arg(QStringLiteral("Person 2"), QStringLiteral("87.50%"), QStringLiteral("1"),
                                                card->m_pLabTime->text());
        EXPECT_EQ(name.toStdString(), expected.toStdString());
        EXPECT_GE(shownSeconds(card->m_pLabTime->text()), before - 1);
        shot(live.page, "face-alarm-00-button-by-name");

        // The same button takes the panel away again.
        click(button);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !panelOf(live)->isVisible(); }, kWaitMs));
    });
}

// One panel goes through three snaps, a match and an object, so the card count runs 0, 3, 4, 5 and
// the newest alarm is looked up in row 0 each time.
TEST(FaceAlarmClient, AlarmsAreKeptAsFilesAndShownAsCardsOnThePanelAtTheGridsEdge)
{
    runWithPanel([&](liveclient::Run& run, Live& live, PreViewFaceList* list) {
        VNFaceAlarmReport* panel = panelOf(live);
        EXPECT_EQ(panel->width(), 236);
        EXPECT_EQ(panel->x() + panel->width(), live.grid->width()) << "the panel is not at the grid's right edge";
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->count(), 0);

        DeviceIteminfo* dev = device();
        // Files of the device's alarms on the channel used below begin with its ID and "-1-"; a
        // part in braces tells them apart.
        const QString prefix = QStringLiteral("%1-1-").arg(dev->ID);
        const qint64 before = deviceNow();
        ASSERT_GE(run.sim().PushFaceSnaps(1, 3), 0);
        // Files and cards are awaited separately, since the one does not say when the other is
        // ready.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return faceFiles(prefix).size() == 3; }, kWaitMs))
            << faceFiles(prefix).size() << " files";
        ASSERT_TRUE(cardsShown(list, 3)) << list->count() << " cards";
        // The upper bound is taken only after the last card has come; together with `before` it
        // encloses the times in the files and on the cards.
        const qint64 after = deviceNow();
        for (const QString& name : faceFiles(prefix)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(name.startsWith(prefix + QLatin1Char('{')) && name.endsWith(QLatin1String("}.face")));
            const QJsonObject record = fileRecord(name);
            ASSERT_FALSE(record.isEmpty()) << "not one JSON object";
            EXPECT_EQ(record.value("alarmType").toString(), QStringLiteral("FaceInfo"));
            EXPECT_EQ(record.value("DeviceName").toString(), dev->Name);
            // The id inside must be the file's name, because a pressed card asks for its file by
            // its UniquelyId.
            EXPECT_EQ(record.value("UniquelyId").toString() + QStringLiteral(".face"), name);
            for (const char* picture : {"Image2", "Image3", "Feature"}) {
                EXPECT_FALSE(record.value(QLatin1String(picture)).toString().isEmpty()) << picture;
            }
            const qint64 start = qint64(record.value("StartTime").toDouble());
            EXPECT_GE(start, before - 1);
            EXPECT_LE(start, after + 1);
        }
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            PreViewFaceListItem* card = list->card(row);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->kind(), PreViewFaceListItem::kNoMatch);
            // The list stretches the card's widget over its row; the row is the card's size.
            EXPECT_EQ(list->item(row)->sizeHint(), QSize(202, 152));
            EXPECT_EQ(card->height(), 152);
            EXPECT_EQ(card->m_pLabCh->text(), QStringLiteral("CH2"));
            EXPECT_EQ(card->m_pLabItemTitle->text(), text(1135));
            const qint64 shown = shownSeconds(card->m_pLabTime->text());
            EXPECT_GE(shown, before - 1) << card->m_pLabTime->text().toStdString();
            EXPECT_LE(shown, after + 1) << card->m_pLabTime->text().toStdString();
            // One pixel near the corner stands for the title's background, so the check is on what
            // is drawn, not on the style sheet. The dark title rgb(22,25,30) has a lightness of
            // 26, well below 64.
            const QColor title = card->m_pTitleFrame->grab().toImage().pixelColor(2, 2);
            EXPECT_LT(title.lightness(), 64) << "the card's title is not dark: " << colourText(title);
            EXPECT_TRUE(card->isVisible());
        }
        shot(live.page, "face-alarm-01-snaps");

        ASSERT_GE(run.sim().PushFaceMatch(0, kLibraryIdBase + 2, 87.5), 0);
        ASSERT_TRUE(cardsShown(list, 4));
        PreViewFaceListItem* matched = list->card(0);
        EXPECT_EQ(matched->kind(), PreViewFaceListItem::kMatched);
        EXPECT_EQ(list->item(0)->sizeHint(), QSize(202, 200));
        EXPECT_EQ(matched->height(), 200);
        EXPECT_EQ(matched->m_pLabSimilarValue->text(), QStringLiteral("87.50%"));
        EXPECT_EQ(matched->m_pLabFaceName->text(), QStringLiteral("Person 2"));
        EXPECT_EQ(matched->m_pLabGroupValue->text(), QStringLiteral("Staff"));
        EXPECT_EQ(matched->m_pLabItemTitle->text(), text(1136));
        EXPECT_EQ(matched->m_pLabCh->text(), QStringLiteral("CH1"));
        // Person 2's pictures have a test colour of their own, so the colours show that both
        // frames hold the right person and not just some picture.
        EXPECT_TRUE(nearColour(shownColour(matched->m_pFaceMatch), vn::testmedia::FaceColour(2)))
            << "the library picture shows " << colourText(shownColour(matched->m_pFaceMatch));
        EXPECT_TRUE(nearColour(shownColour(matched->m_pFaceCapture), vn::testmedia::FaceColour(2)))
            << "the snapped picture shows " << colourText(shownColour(matched->m_pFaceCapture));
        // In rgb(228,51,51) red lies 177 above green, so the margin of 60 leaves room for how the
        // title is rendered.
        const QColor red = matched->m_pTitleFrame->grab().toImage().pixelColor(2, 2);
        EXPECT_GT(red.red(), red.green() + 60) << "the title is not red: " << colourText(red);
        shot(live.page, "face-alarm-02-match");

        ASSERT_GE(run.sim().PushFaceObject(0, 2), 0);
        // With the fifth card the rows add up to at least 3 x 152 + 200 + 152 = 808 pixels.
        ASSERT_TRUE(cardsShown(list, 5));
        PreViewFaceListItem* object = list->card(0);
        EXPECT_EQ(object->kind(), PreViewFaceListItem::kObject);
        // The object was pushed with type 2, which the card names with text 1007; type 1 has text
        // 1006.
        EXPECT_EQ(object->m_pLabFaceName->text(), text(1007));
        EXPECT_EQ(object->m_pLabCh->text(), QStringLiteral("CH1"));
        shot(live.page, "face-alarm-03-object");
        // With more cards than the panel's height the scroll bar narrows the cards: their
        // times are still whole.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return list->verticalScrollBar()->isVisible(); }, kWaitMs));
        // The cards are laid out again after the scroll bar shows, a turn or more later.
        const auto timeCut = [&](int row) {
            // A label clips what does not fit while text() stays whole, so the width the text
            // needs in the label's font is compared with the room inside the label.
            const QLabel* time = list->card(row)->m_pLabTime;
            return time->contentsRect().width() < time->fontMetrics().horizontalAdvance(time->text());
        };
        // The result is not used: after a timeout the loop below names each card whose time is
        // still cut.
        liveclient::WaitUntil(
            [&] {
                for (int row = 0; row < list->count(); ++row) {
                    if (timeCut(row)) return false;
                }
                return true;
            },
            kWaitMs);
        for (int row = 0; row < list->count(); ++row) {
            QLabel* time = list->card(row)->m_pLabTime;
            EXPECT_GE(time->contentsRect().width(), time->fontMetrics().horizontalAdvance(time->text()))
                << "the time of card " << row << " is cut";
        }
    });
}

// The card menu, opened by a right click of the X server's pointer: on the matched card it
// offers playback, details and modify; on an unmatched one playback, add and details.
// A person and a group named with markup, and a picture element that points at a file: the
// card shows both names as written and nothing opens the file, also when the card is drawn.
TEST(FaceAlarmClient, AMatchedCardShowsMarkupInNamesAsWrittenAndOpensNoFile)
{
    // The name's picture element points at a file that really exists, so a label that took the
    // name for rich text would open it and the watch would notice.
    QTemporaryDir probeDir;
    ASSERT_TRUE(probeDir.isValid());
    const QString probe = probeDir.filePath(QStringLiteral("probe.png"));
    QImage(8, 8, QImage::Format_RGB32).save(probe, "PNG");
    const QString person = QStringLiteral("Bob <b>Stone</b><img src=\"%1\">").arg(probe);
    const QString group = QStringLiteral("<i>Staff</i>");
    liveclient::Options options = faceOptions();
    options.facePlan = [&](devsim::CSimFaceAnalytics& analytics) {
        devsim::SimFacePlan plan = libraryPlan();
        // front() is Staff and at(1) is Person 2, the person matched below. Only the names change,
        // so ids and membership still fit.
        plan.groups.front().name = group.toStdString();
        plan.persons.at(1).name = person.toStdString();
        analytics.SetPlan(plan);
    };
    runWithPanel(
        [&](liveclient::Run& run, Live& live, PreViewFaceList* list) {
            // Watching starts only now, after the test has written the file itself, so that an
            // opening seen from here on is the client's.
            FileOpenWatch watch(probe);
            ASSERT_TRUE(watch.valid());
            ASSERT_GE(run.sim().PushFaceMatch(0, kLibraryIdBase + 2, 87.5), 0);
            ASSERT_TRUE(cardsShown(list, 1));
            PreViewFaceListItem* card = list->card(0);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->kind(), PreViewFaceListItem::kMatched);
            EXPECT_EQ(card->m_pLabFaceName->text(), person);
            EXPECT_EQ(untrustednames::ShownLabel(card->m_pLabFaceName), untrustednames::Shown(person));
            EXPECT_EQ(card->m_pLabGroupValue->text(), group);
            EXPECT_EQ(untrustednames::ShownLabel(card->m_pLabGroupValue), group);
            // Draws the card at once, since rich text may load its pictures as late as painting;
            // the watch is read after this.
            card->grab();
            shot(live.page, "face-alarm-markup-name");
            EXPECT_FALSE(watch.opened()) << "the client opened the file a name pointed at";
        },
        options);
}

TEST(FaceAlarmClient, TheCardMenuShowsAndModifiesAMatchedPersonAndAddsAnUnmatchedFace)
{
    // No further alarm is pushed in this test, so row 0 stays the matched card and row 1 the
    // unmatched one.
    runWithPanel([&](liveclient::Run& run, Live& live, PreViewFaceList* list) {
        ASSERT_TRUE(snapThenMatch(run, list));
        ASSERT_EQ(list->card(0)->kind(), PreViewFaceListItem::kMatched);
        ASSERT_EQ(list->card(1)->kind(), PreViewFaceListItem::kNoMatch);
        const QString cardTime = list->card(0)->m_pLabTime->text();

        // Show information.
        QStringList entries;
        QString title, channel, time, similarity;
        bool shown = false;
        // The steps are set up in reverse: the dialog's handler, the menu's handler, then the
        // click that starts the chain. Menu and dialog run their own loops, so nothing could be
        // added once the click is handled. The handlers write to locals of this body, so it waits
        // for `shown` before reading them.
        onDialog<FaceItemInfo>([&](Dialog_Base* frame) {
            QWidget* content = frame->getMainWidget();
            // Copied while the dialog is open, because its labels may be gone after reject().
            title = titleOf(frame);
            channel = labelText(content, "m_LabSnapCh");
            time = labelText(content, "m_LabSnapTime");
            similarity = labelText(content, "m_LabSimilarity");
            shot(frame, "face-alarm-05-details");
            shown = true;
            frame->reject();
        });
        onMenu([&](QMenu* menu) {
            entries = visibleActions(menu);
            shot(list, "face-alarm-04-menu");
            choose(menu, text(1011));
        });
        ASSERT_TRUE(rightClick(list, 0));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return shown; }, kWaitMs)) << "no details opened";
        // Playback, modify and details, in menu order. The unmatched card below has text 767, add,
        // in the place of text 1010.
        EXPECT_EQ(entries, QStringList({text(927), text(1010), text(1011)}));
        EXPECT_TRUE(title.contains(text(1011))) << title.toStdString();
        EXPECT_EQ(channel, QStringLiteral("CH1"));
        EXPECT_EQ(time, cardTime) << time.toStdString() << " shown, the card says " << cardTime.toStdString();
        EXPECT_EQ(similarity, QStringLiteral("87.50%"));

        // Modify: the person's record is fetched, edited and saved.
        std::size_t from = run.sim().Faces().Received().size();
        QList<QJsonObject> fetched;
        QString nameShown;
        bool saved = false;
        bool refusedKept = false;
        onDialog<FaceItemInfo>([&](Dialog_Base* frame) {
            QWidget* content = frame->getMainWidget();
            QLineEdit* age = edit(content, "m_EdtAge");
            // The dialog may open before the device has answered, so a filled age field is taken
            // as the sign that the record has arrived. Only then are the fetches collected.
            liveclient::WaitUntil([&] { return !age->text().isEmpty(); }, kWaitMs);
            fetched = receivedSince(run.sim(), from);
            nameShown = edit(content, "m_EdtName")->text();
            shot(frame, "face-alarm-06-modify");
            // Moved past the fetches, so that the saves are counted on their own.
            from = run.sim().Faces().Received().size();
            // Without the selection the typed digits would be added to the age shown: 22 could
            // become 2241.
            age->selectAll();
            QTest::keyClicks(age, QStringLiteral("41"));
            // Refused first: the dialog stays with the failure.
            run.sim().Faces().FailNext("AI_modifyFaces", 5);
            markToast();
            press(content, "m_BtnOK");
            refusedKept = toastShows(text(1020)) && frame->isVisible();
            // Marked again before the second press, so that the refusal's toast is not taken for
            // the answer to this save.
            markToast();
            press(content, "m_BtnOK");
            saved = true;
        });
        onMenu([&](QMenu* menu) { choose(menu, text(1010)); });
        ASSERT_TRUE(rightClick(list, 0));
        // `saved` tells only that the second press was made; the toast and the closed dialog,
        // checked next, tell that the device accepted it.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return saved; }, kWaitMs)) << "no edit opened";
        EXPECT_TRUE(toastShows(text(1013))) << lastToast().toStdString();
        EXPECT_TRUE(liveclient::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }, kWaitMs))
            << "the edit stayed open";
        const QList<QJsonObject> fetches = ofType(fetched, "AI_getAddedFacesById");
        ASSERT_EQ(fetches.size(), 1) << described(fetched);
        EXPECT_EQ(dataOf(fetches.first()).value("MsgId").toString(), QStringLiteral("getOneFace_VMS"));
        EXPECT_EQ(ofType(fetched, "AI_getExtraFaces").size(), 1) << described(fetched);
        EXPECT_EQ(nameShown, QStringLiteral("Person 2"));
        const QList<QJsonObject> saves = ofType(receivedSince(run.sim(), from), "AI_modifyFaces");
        EXPECT_TRUE(refusedKept) << "a refused edit did not keep the dialog with text 1020";
        // The refused save and the accepted one both reached the device, and the last of them is
        // examined.
        ASSERT_EQ(saves.size(), 2);
        const QJsonObject save = dataOf(saves.last());
        EXPECT_EQ(save.value("count").toInt(), 1);
        const QJsonObject person = save.value("FaceInfo").toArray().at(0).toObject();
        EXPECT_EQ(person.value("Id").toVariant().toLongLong(), kLibraryIdBase + 2);
        // Age is sent as a string. Comparing QJsonValue objects checks the type as well, which
        // toInt() or toString() would not.
        EXPECT_EQ(person.value("Age"), QJsonValue(QStringLiteral("41")));

        // Add the unmatched face to each group offered: the chosen group reaches the device with
        // its own digits.
        PreViewFaceListItem* unmatched = list->card(1);
        // The picture as the card holds it; the device must later receive the very same text as
        // Image1 of the new person.
        const QString snapped = unmatched->getObj().value("Image2").toString();
        ASSERT_FALSE(snapped.isEmpty());
        const struct {
            const char* group;
            const char* name;
            qint64 id;
        } additions[] = {{"Staff", "Dana", kStaffGroup}, {"Wide", "Ed", kWideGroup}, {"Far", "Flo", kFarGroup}};
        // The same card is added three times. Adding changes neither its kind nor its menu, so
        // each round expects the same entries as the first.
        for (const auto& addition : additions) {
            SCOPED_TRACE(addition.group);
            // Set anew in each round, so that exactly one AI_addFaces request is expected per
            // group.
            from = run.sim().Faces().Received().size();
            QStringList offered;
            QString groupTitle, emptyNameToast;
            bool added = false;
            // One menu entry leads to two dialogs in turn, the choice of a group and then the
            // person's data. Both handlers are set up beforehand, each bound to its own content
            // type, so neither takes the other's dialog.
            onDialog<AddFaceToGrpWidget>([&](Dialog_Base* frame) {
                QWidget* content = frame->getMainWidget();
                groupTitle = titleOf(frame);
                auto* groups = content->findChild<QComboBox*>(QStringLiteral("m_ComGrp"));
                for (int i = 0; groups != nullptr && i < groups->count(); ++i) offered << groups->itemText(i);
                if (groups != nullptr) groups->setCurrentIndex(groups->findText(QLatin1String(addition.group)));
                shot(frame, "face-alarm-07-group");
                press(content, "m_BtnAdd");
            });
            onDialog<FaceItemInfo>([&](Dialog_Base* frame) {
                QWidget* content = frame->getMainWidget();
                // The first OK goes out with an empty name: it has to be refused with text 287 and
                // leave the dialog open for typing. That only one add request is found afterwards
                // shows that the refused one never reached the device.
                markToast();
                press(content, "m_BtnOK");
                emptyNameToast = lastToast();
                QTest::keyClicks(edit(content, "m_EdtName"), QLatin1String(addition.name));
                shot(frame, "face-alarm-08-add");
                markToast();
                press(content, "m_BtnOK");
                added = true;
            });
            onMenu([&](QMenu* menu) {
                entries = visibleActions(menu);
                choose(menu, text(767));
            });
            ASSERT_TRUE(rightClick(list, 1));
            // Two dialogs have to be worked through, so the wait is doubled.
            ASSERT_TRUE(liveclient::WaitUntil([&] { return added; }, 2 * kWaitMs)) << "no add opened";
            EXPECT_TRUE(toastShows(text(1014))) << lastToast().toStdString();
            EXPECT_EQ(entries, QStringList({text(927), text(767), text(1011)}));
            EXPECT_TRUE(groupTitle.contains(text(767))) << groupTitle.toStdString();
            EXPECT_EQ(offered, QStringList({"Staff", "Wide", "Far"}));
            EXPECT_EQ(emptyNameToast, text(287));
            const QList<QJsonObject> adds = ofType(receivedSince(run.sim(), from), "AI_addFaces");
            ASSERT_EQ(adds.size(), 1);
            const QJsonObject newPerson = dataOf(adds.first()).value("FaceInfo").toArray().at(0).toObject();
            EXPECT_EQ(newPerson.value("Name").toString(), QLatin1String(addition.name));
            EXPECT_EQ(newPerson.value("Image1").toString(), snapped);
            // The request's own text: the digits the device reads.
            const std::string digits = "\"GrpId\":" + std::to_string(addition.id) + ",";
            // Raw text is searched because a parser that keeps numbers as doubles could round the
            // id and blur the last digit. The loop runs to the end, so the latest request stays.
            std::string request;
            for (const std::string& received : run.sim().Faces().Received()) {
                if (received.find("\"AI_addFaces\"") != std::string::npos) request = received;
            }
            EXPECT_NE(request.find(digits), std::string::npos) << "no " << digits << " in " << request.substr(0, 300);
        }
    });
}

// A playback window of a card is on the screen.
bool playbackShown()
{
    // The window may be a top-level widget itself or sit inside a frame, so both are looked for.
    // Hidden ones are skipped, as a closed window may live on for a while.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (qobject_cast<Widget_Playback_Fisheye*>(top) != nullptr || top->findChild<Widget_Playback_Fisheye*>() != nullptr) {
            return true;
        }
    }
    return false;
}

// Playback on a card: the recording of the alarm's channel plays from the alarm's end in a
// window of its own; a channel without a recording gives only the playback's toast.
TEST(FaceAlarmClient, PlaybackOnACardPlaysTheRecordingAroundTheAlarmOrSaysThereIsNone)
{
    runWithPanel([&](liveclient::Run& run, Live& live, PreViewFaceList* list) {
        ASSERT_TRUE(snapThenMatch(run, list));
        // EndTime is read as UTC, as the card prints it. The assert below makes sure of that
        // before a recording is built around this time.
        const QDateTime end =
            QDateTime::fromSecsSinceEpoch(qint64(list->card(0)->getObj().value("EndTime").toDouble()), Qt::UTC);
        ASSERT_EQ(end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), list->card(0)->m_pLabTime->text());
        // Channel 0 was recorded around the match; channel 1 has no recording.
        std::vector<QDateTime> begins;
        // Twenty begin times, every 2 s from 10 s before the alarm's end to 28 s after it, so the
        // place where playback starts lies inside the recording.
        for (int s = -10; s < 30; s += 2) begins.push_back(end.addSecs(s));
        faceclient::addRecording(run.sim(), 0, begins);

        markToast();
        // The card without a recording comes first, so that the count of openings is still 0 when
        // the second one is tried.
        onMenu([&](QMenu* menu) { choose(menu, text(927)); });
        ASSERT_TRUE(rightClick(list, 1));
        EXPECT_TRUE(toastShows(text(154))) << lastToast().toStdString();
        // A window that must not come cannot be waited for, so it is given half a second to
        // appear.
        liveclient::Spin(500);
        EXPECT_FALSE(playbackShown()) << "a window opened without a recording";
        EXPECT_EQ(run.sim().Playback().Openings().size(), 0u);

        QString title;
        QSize size;
        QRect area;
        bool playing = false;
        devsim::SimPlaybackOpening opening;
        bool closed = false;
        onDialog<Widget_Playback_Fisheye>([&](Dialog_Base* frame) {
            auto* window = qobject_cast<Widget_Playback_Fisheye*>(frame->getMainWidget());
            title = titleOf(frame);
            size = window->size();
            area = Dialog_Base::areaOver(frame->parentWidget());
            // The window's own state, an opening at the device and frames sent are all required,
            // since one alone could be true without a running picture. The result is stored
            // instead of asserted here, as leaving the handler early would skip the reject() that
            // closes the dialog.
            playing = liveclient::WaitUntil(
                [&] {
                    return window->video()->m_bPlaying && !run.sim().Playback().Openings().empty() &&
                           run.sim().Playback().RunningFramesSent() > 0;
                },
                kWaitMs);
            if (!run.sim().Playback().Openings().empty()) opening = run.sim().Playback().Openings().back();
            shot(frame, "face-alarm-11-playback");
            frame->reject();
            closed = true;
        });
        onMenu([&](QMenu* menu) { choose(menu, text(927)); });
        ASSERT_TRUE(rightClick(list, 0));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return closed; }, 2 * kWaitMs)) << "no playback window opened";
        EXPECT_TRUE(title.contains(text(427))) << title.toStdString();
        // 1027 x 768, shortened to fit the main window the frame opens over.
        ASSERT_TRUE(area.isValid()) << "the playback window has no window";
        EXPECT_EQ(size.width(), std::min(1027, area.width()));
        EXPECT_LE(size.height(), std::min(768, area.height()));
        // The width has to be exact, while the height may be up to 40 pixels less than the limit.
        // For an area of 1280 x 720 that means 1027 wide and 680 to 720 high.
        EXPECT_GE(size.height(), std::min(768, area.height()) - 40);
        EXPECT_TRUE(playing) << "the recording does not play";
        EXPECT_EQ(run.sim().Playback().Openings().size(), 1u);
        EXPECT_EQ(opening.channel, 0u);
        // The request runs from the alarm's end for kEventSpanSecs, whatever the length of the
        // recording.
        EXPECT_EQ(dateTimeOf(opening.begin), end);
        EXPECT_EQ(dateTimeOf(opening.end), end.addSecs(Widget_Playback_Fisheye::kEventSpanSecs));
        // Closing the window has to end the stream at the device too, not just take the picture
        // away.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().Playback().RunningCount() == 0; }, kWaitMs))
            << "the playback goes on after its window closed";
        EXPECT_TRUE(liveclient::WaitUntil([] { return !playbackShown(); }, kWaitMs));
    });
}

// The width the grid's shown cells span.
int cellsSpan(VNVideoScreen* grid)
{
    // The start values make the first visible cell set both edges; with no visible cell right
    // stays below left and the result is 0. QRect::right() is the last column inside, hence the +
    // 1: cells from column 0 to 499 span 500.
    int left = INT_MAX, right = INT_MIN;
    for (QWidget* cell : grid->m_videos) {
        if (!cell->isVisible()) continue;
        left = std::min(left, cell->geometry().left());
        right = std::max(right, cell->geometry().right());
    }
    return right >= left ? right - left + 1 : 0;
}

// A tick of the alarm intake far shorter than the client's own.
constexpr int kQuickIntakeMs = 30;

TEST(FaceAlarmClient, APinnedPanelNarrowsTheGridAndTheListKeepsTheNewest200)
{
    runWithPanel([&](liveclient::Run& run, Live& live, PreViewFaceList* list) {
        VNFaceAlarmReport* panel = panelOf(live);
        // The span before pinning is the measure for the rest of the test: pinning must take
        // exactly the panel's 236 pixels from it, and they must still be gone at the end.
        const int floating = cellsSpan(live.grid);
        ASSERT_GT(floating, 0);
        click(panel->m_pbtnFix);
        EXPECT_EQ(panel->m_nSolid, 1);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return cellsSpan(live.grid) == floating - 236; }, kWaitMs))
            << "the grid spans " << cellsSpan(live.grid) << " of " << floating;
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->width(), 236);
        shot(live.page, "face-alarm-09-pinned");

        // The panel takes a few alarms per intake tick: a quick tick lets 201 alarms through
        // in a second or two instead of twelve, and still leaves a held list nothing to show.
        FaceOperateObj* engine = Model_ServiceLocator::getFaceOperateObj();
        ASSERT_NE(engine, nullptr);
        engine->setFaceShowInterval(kQuickIntakeMs);

        // The oldest of 201 alarms is an object; 200 faces follow it.
        ASSERT_GE(run.sim().PushFaceObject(0, 1), 0);
        ASSERT_TRUE(cardsShown(list, 1));
        // A press on the list holds new alarms back until 3 s after it.
        QElapsedTimer sincePress;
        const QPoint card = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, card);
        // Started after the click, so the clock runs slightly behind the hold. That, with the play
        // of a coarse timer, is why 2900 ms and not 3000 are asked for below.
        sincePress.start();
        ASSERT_GE(run.sim().PushFaceSnaps(1, 1), 0);
        // Half of the hold: long against the quick intake tick of 30 ms, so an alarm that was let
        // through would show by now.
        QTest::qWait(1500);
        // On a loaded machine the wait may end after the hold did: then there is nothing to see.
        const qint64 held = sincePress.elapsed();
        const int heldCount = list->count();
        if (held < 2900) {
            EXPECT_EQ(heldCount, 1) << "an alarm came in while the list was held";
        }
        EXPECT_TRUE(cardsShown(list, 2));
        EXPECT_GE(sincePress.elapsed(), 2900) << "the intake resumed early";
        // One face already came during the hold, so the first report brings 19 and the other nine
        // bring 20 each: 1 + 19 + 180 = 200 faces, which makes 201 alarms with the object.
        for (int report = 0; report < 10; ++report) ASSERT_GE(run.sim().PushFaceSnaps(1, report == 0 ? 19 : 20), 0);
        const QString prefix = QStringLiteral("%1-").arg(device()->ID);
        // The limit of 200 is the list's alone: the alarm that loses its card keeps its file. The
        // prefix leaves out the channel, as the object came on another one than the faces.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return faceFiles(prefix).size() == 201; }, 3 * kWaitMs))
            << faceFiles(prefix).size() << " files";
        const auto onlyFaces = [&] {
            // The count alone would be too early a sign, because 200 is also reached by the object
            // with 199 faces.
            if (list->count() != 200) return false;
            for (int row = 0; row < list->count(); ++row) {
                if (list->card(row) == nullptr || list->card(row)->kind() != PreViewFaceListItem::kNoMatch) return false;
            }
            return true;
        };
        EXPECT_TRUE(liveclient::WaitUntil(onlyFaces, 3 * kWaitMs)) << list->count() << " cards";
        // Gives a late alarm time to arrive, so the checks after it show that the list stays at
        // its limit and the pinned panel stays open.
        QTest::qWait(500);
        EXPECT_EQ(list->count(), 200);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(cellsSpan(live.grid), floating - 236);
        shot(live.page, "face-alarm-10-full");
        engine->setFaceShowInterval(FaceOperateObj::kFaceShowIntervalMs);
    });
}

// Moves the X server's pointer, as the operator's hand does.
bool movePointer(QPoint global)
{
    // True says only that the command ran; the enter and leave events follow from the X server
    // once the client handles events again.
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                                          QString::number(global.y())}) == 0;
}

// Full screen through the grid's menu, opened with a right click on a cell.
bool enterFullScreen(VNVideoScreen* grid)
{
    // value() gives null for a grid without cells, which ends in false instead of a crash.
    PreviewVideoFrame* cell = grid->m_videos.value(0);
    if (cell == nullptr) return false;
    QTest::mouseClick(cell, Qt::RightButton, Qt::NoModifier, cell->rect().center());
    if (!liveclient::WaitUntil([&] { return grid->cellMenu()->isVisible(); }, kWaitMs)) return false;
    // The entry is a widget placed in the menu, so the click goes to that widget and not to a
    // position in the menu.
    QWidget* entry = grid->m_pActFullScreen->actionWidget();
    QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, entry->rect().center());
    // The flag alone does not say that the grid is already a window of its own on the screen, so
    // all three are awaited.
    return liveclient::WaitUntil([&] { return grid->m_bFullScreen && grid->isVisible() && grid->isWindow(); }, kWaitMs);
}

TEST(FaceAlarmClient, InFullScreenTheRightEdgeShowsTheFloatingPanelWhichHides3sAfterThePointerLeft)
{
    // Set up without runWithPanel(), because the panel has to be hidden at first: here the
    // pointer, not the button, brings it up.
    liveclient::Run run(faceOptions());
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live& live) {
        ASSERT_TRUE(faceSessionOpen()) << "the device did not log in with its face session";
        VNVideoScreen* grid = live.grid;
        VNFaceAlarmReport* panel = panelOf(live);
        ASSERT_FALSE(panel->isVisible());
        ASSERT_TRUE(enterFullScreen(grid)) << "the grid's menu gave no full screen";
        // The pointer starts in the middle, so that reaching the edge later is a real move, and so
        // that the panel is first seen to stay away.
        const QPoint middle = grid->mapToGlobal(QPoint(grid->width() / 2, grid->height() / 2));
        ASSERT_TRUE(movePointer(middle));
        liveclient::Spin(300);
        EXPECT_FALSE(panel->isVisible()) << "shown with the pointer away from the edge";

        ASSERT_TRUE(movePointer(grid->mapToGlobal(QPoint(grid->width() - 3, grid->height() / 2))));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return panel->isVisible(); }, kWaitMs)) << "the right edge shows no panel";
        // The panel lies over the grid at its right edge with one pixel free above and below: on a
        // grid of 1920 x 1080 it begins at x 1684 and is 1078 high.
        EXPECT_EQ(panel->geometry(), QRect(grid->width() - 236, 1, 236, grid->height() - 2));
        EXPECT_EQ(panel->m_nSolid, 0);
        shot(grid, "face-alarm-12-full-screen-edge");

        // The pointer leaves the panel: it hides 3 s later, not before.
        QElapsedTimer sinceLeft;
        ASSERT_TRUE(movePointer(middle));
        // Started once the pointer has been moved, so the time measured can only be a little
        // shorter than the real one.
        sinceLeft.start();
        liveclient::Spin(2000);
        EXPECT_TRUE(panel->isVisible()) << "hidden " << sinceLeft.elapsed() << " ms after the pointer left";
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !panel->isVisible(); }, 5000)) << "the panel stays";
        // A coarse timer may end up to 5 % early.
        EXPECT_GE(sinceLeft.elapsed(), 2800);

        // Escape has to bring the grid back into its page as well as clear the flag.
        QTest::keyClick(grid, Qt::Key_Escape);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !grid->m_bFullScreen && !grid->isWindow(); }, kWaitMs));
    });
}

// Calls `seen` with each hide of the watched window.
class HideWatch : public QObject
{
public:
    // The window becomes the parent and deletes the watch with itself, so a caller creates it with
    // new and keeps no pointer.
    HideWatch(QWidget* window, std::function<void()> seen) : QObject(window), m_seen(std::move(seen))
    {
        window->installEventFilter(this);
    }
    // Returning false lets the event go on to the window; the watch only looks.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) m_seen();
        return false;
    }

private:
    // Runs inside the window's event handling, so what it captures must live at least as long as
    // the window.
    std::function<void()> m_seen;
};

// The operator closes the client with face alarms kept: the disk thread has ended when the
// main window goes, and the face folder, which still holds the alarms, is handed to the
// delete script with the process id.
TEST(FaceAlarmClient, AtCloseTheDiskThreadEndsBeforeTheWindowGoesAndTheFaceFolderGoesToTheDeleteScript)
{
    liveclient::Options options = faceOptions();
    // These results live outside the body, because the script call and the window's hide come
    // while the client closes, after the body has returned.
    QList<QStringList> scripts;
    // Starts at -1 to tell a script that was never asked for from one that would find an empty
    // folder.
    int filesForTheScript = -1;
    // Takes the place of running the script: it notes the command, counts the face files at that
    // very moment and answers true without deleting anything. The arguments are script path,
    // process id and folder, so value(2) is the folder.
    options.exitScripts = [&](const QString& program, const QStringList& arguments) {
        scripts << (QStringList{program} + arguments);
        filesForTheScript = QDir(arguments.value(2)).entryList({QStringLiteral("*.face")}, QDir::Files).size();
        return true;
    };
    QString folder;
    int hides = 0;
    bool diskRunningAtHide = false;
    runWithPanel([&](liveclient::Run& run, Live& live, PreViewFaceList* list) {
        ASSERT_GE(run.sim().PushFaceSnaps(1, 2), 0);
        ASSERT_TRUE(cardsShown(list, 2));
        folder = Model_ServiceLocator::getSettings()->facePicCacheFolder();
        ASSERT_EQ(faceFiles(QString()).size(), 2);
        DiskThreadWrap* disk = DiskThreadWrap::getDkWrap(false);
        ASSERT_NE(disk, nullptr);
        // The thread must be seen running here, or finding it stopped at the close would prove
        // nothing.
        EXPECT_TRUE(disk->isThreadWork());
        // Should the window hide more than once, the last hide decides. No disk wrap at that time
        // counts as not running.
        new HideWatch(Model_ServiceLocator::m_hMainWnd, [&] {
            ++hides;
            DiskThreadWrap* wrap = DiskThreadWrap::getDkWrap(false);
            diskRunningAtHide = wrap != nullptr && wrap->isThreadWork();
        });
    }, options);
    EXPECT_GE(hides, 1) << "the main window never went";
    EXPECT_FALSE(diskRunningAtHide) << "the disk thread still ran when the main window went";
    ASSERT_EQ(scripts.size(), 1);
    const QStringList& script = scripts.first();
    // The program and its three arguments make four entries.
    ASSERT_EQ(script.size(), 4) << script.join(' ').toStdString();
    EXPECT_EQ(script.at(0), QStringLiteral("/bin/sh"));
    EXPECT_TRUE(script.at(1).endsWith(QLatin1String("/delfile.sh"))) << script.at(1).toStdString();
    EXPECT_EQ(script.at(2), QString::number(::getpid()));
    EXPECT_EQ(script.at(3), folder);
    EXPECT_EQ(filesForTheScript, 2) << "the script is the one to remove the alarms' files";
}

}  // namespace

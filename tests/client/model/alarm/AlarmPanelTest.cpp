// The alarm panel at the foot of the main window: the kind boxes over the live list, the
// status bar's switches and panel states, the dock's auto hide, the clicks on a row's
// picture and record cells, and the event list.

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "AlarmTestSupport.h"
#include "DevMsgDistributor.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "Model_Event.h"
#include "Model_Events.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VnDockWidget.h"
#include "Widget_Menu_OpenPicture.h"
#include "Widget_Popup.h"
#include "Widget_StatusBar.h"
#include "Widget_StatusBottom.h"
#include "XmlLanguage.h"
#include "alarm_modelitem.h"
#include "alarm_tablemodel.h"
#include "alarm_tableview.h"
#include "alarm_widget.h"

using namespace alarmtest;

namespace {

// Tests the widgets around the live alarm list: the panel's kind boxes, the status bar, the dock
// that carries it, and the clicks on a row's cells. The boxes change only what the list's model
// shows, while its items keep the hidden rows too, so several tests compare the two. Status bar
// buttons are found by their tooltip and clicked, and the result is read from the bar's state, its
// signals, the distributor or the saved settings. The list, the distributor and the settings are
// shared by the tests, so each test sets up the state it relies on.
alarm_tablemodel* LiveList()
{
    return alarm_tablemodel::getATModel();
}

// The kinds of the rows the list shows.
QMultiHash<int, int> ShownKinds()
{
    // A multi hash, because several rows may have the same kind. The key is the kind and the value
    // the row's position in the view.
    QMultiHash<int, int> kinds;
    QStandardItemModel* model = LiveList()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // The first cell of a row carries the pointer to its row object under this role, which is
        // the way back from the view to the list's item.
        auto* item = model->item(row, 0)->data(Qt::UserRole + 1).value<alarm_modelitem*>();
        kinds.insert(item->type, row);
    }
    return kinds;
}

// One alarm of every kind the list can hold, the intelligent kinds among them.
void AddEveryKind(AlarmBench& bench)
{
    // State 0 reports an alarm's end, so the rows appear without starting pictures or recordings.
    // These twelve kinds and the JSON alarm below make 13 rows.
    for (ALARM_TYPE type : {ALARM_MOTION, ALARM_IO, ALARM_VIDEO_LOSS, ALARM_HDD, ALARM_PID, ALARM_LCD, ALARM_SOD,
                            ALARM_PIR, ALARM_COVER, ALARM_PD, ALARM_FD, ALARM_CC}) {
        SqlStatement sql;
        LiveList()->addAlarm(bench.device, Entry(type, 0, 0), sql);
    }
    AlarmCache json;
    json.type = ALARM_JSON;
    json.jsonData = R"({"logInfo":{"MainType":0,"SubType":8,"Operation":2}})";
    // A JSON alarm comes in through a call of its own that takes the message and gives no log
    // statement.
    LiveList()->addCurDevJsonAlarm(bench.device, json);
}

// Looks through children at every depth and returns the first match, or null if no button has that
// tooltip. The callers use the result unchecked, so the text number must belong to a button of the
// bar.
QAbstractButton* ButtonWithTip(QWidget* bar, int tipId)
{
    for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
        if (button->toolTip() == LoadStringFromID(tipId)) return button;
    }
    return nullptr;
}

// Gives an empty text both when there is no popup yet and when it is hidden, so a test can expect
// "no toast" as an empty string.
QString Toast()
{
    Widget_Popup* popup = Msg()->popup();
    return popup != nullptr && popup->isVisible() ? popup->text() : QString();
}

}  // namespace

TEST(AlarmPanel, EachBoxHidesItsKindsAndNeverTheKindsWithoutABox)
{
    AlarmBench bench;
    alarm_widget panel;
    AddEveryKind(bench);
    const int all = LiveList()->model()->rowCount();
    ASSERT_EQ(all, 13);
    // Position 4 is left out because its box is not in use. Boxes 2 and 6 each stand for several
    // kinds.
    const struct {
        int box;
        QSet<int> hidden;
    } kCases[] = {
        {1, {ALARM_MOTION}},
        {2, {ALARM_VIDEO_LOSS, ALARM_COVER}},
        {3, {ALARM_IO}},
        {5, {ALARM_PIR}},
        {6, {ALARM_PID, ALARM_LCD, ALARM_SOD, ALARM_PD, ALARM_FD, ALARM_CC}},
    };
    for (const auto& c : kCases) {
        QCheckBox* box = panel.filterBar()->box(c.box);
        box->setChecked(false);
        const QMultiHash<int, int> shown = ShownKinds();
        // Each kind has exactly one row, so the number of hidden kinds is the number of missing
        // rows: 13 - 2 = 11 for box 2, 13 - 6 = 7 for box 6.
        EXPECT_EQ(LiveList()->model()->rowCount(), all - c.hidden.size()) << "box " << c.box;
        for (int kind : c.hidden) EXPECT_FALSE(shown.contains(kind)) << "box " << c.box << " kind " << kind;
        // Checked again before the next case, so that each case starts from the full list.
        box->setChecked(true);
        EXPECT_EQ(LiveList()->model()->rowCount(), all) << "box " << c.box << " brings its kinds back";
    }

    for (int position = 1; position <= Widget_StatusBottom::kBoxes; ++position)
        panel.filterBar()->box(position)->setChecked(false);
    const QMultiHash<int, int> left = ShownKinds();
    // Disk and JSON alarms have no box, so they have to stay even with every box cleared.
    EXPECT_EQ(QSet<int>(left.keyBegin(), left.keyEnd()), (QSet<int>{ALARM_HDD, ALARM_JSON}));
    EXPECT_EQ(panel.alarmTable()->columnWidth(1), 260) << "the widths are set again after filtering";
}

TEST(AlarmPanel, HiddenRowsComeBackInOrderAfterTheBoundDroppedSome)
{
    AlarmBench bench;
    alarm_widget panel;
    SqlStatement sql;
    LiveList()->addAlarm(bench.device, Entry(ALARM_VIDEO_LOSS, 0, 0), sql);
    panel.filterBar()->box(2)->setChecked(false);
    // The loop watches the number of items, not the rows shown, because hidden rows count towards
    // the bound. One video loss row is there already, so it adds 499 more, and the first of them
    // (i = 0) is a cover alarm.
    for (int i = 0; LiveList()->items().size() < alarm_tablemodel::kMaxRows; ++i) {
        LiveList()->addAlarm(bench.device, Entry(i % 7 == 0 ? ALARM_COVER : ALARM_MOTION, 0, 0), sql);
    }
    // The 501st alarm pushes out the oldest item, the video loss row, while it is hidden. The
    // cover alarm of i = 0 is then the oldest.
    LiveList()->addAlarm(bench.device, Entry(ALARM_MOTION, 0, 0), sql);
    panel.filterBar()->box(2)->setChecked(true);
    const QList<alarm_modelitem*>& items = LiveList()->items();
    EXPECT_EQ(items.first()->type, ALARM_COVER) << "the hidden oldest row left with the bound";
    QStandardItemModel* model = LiveList()->model();
    ASSERT_EQ(model->rowCount(), items.size());
    for (int row = 0; row < model->rowCount(); ++row) {
        alarm_modelitem* item = model->item(row, 0)->data(Qt::UserRole + 1).value<alarm_modelitem*>();
        // Items run from oldest to newest and the view the other way round. With 500 items, row 0
        // must be item 499 and row 499 item 0.
        ASSERT_EQ(item, items.at(items.size() - 1 - row)) << "row " << row;
    }
}

TEST(AlarmPanel, AHiddenBoxStillSelectsItsKinds)
{
    AlarmBench bench;
    alarm_widget panel;
    AddEveryKind(bench);
    panel.SetHideIoAlarm();
    panel.SetHidePirAlarm();
    EXPECT_TRUE(panel.filterBar()->box(3)->isHidden());
    EXPECT_TRUE(panel.filterBar()->box(4)->isHidden()) << "the unused box is never shown";
    // Clearing another box makes the panel work out its kinds anew. Only then would a hidden box
    // that no longer counted as checked take its rows away.
    panel.filterBar()->box(1)->setChecked(false);
    const QMultiHash<int, int> shown = ShownKinds();
    EXPECT_TRUE(shown.contains(ALARM_IO));
    EXPECT_TRUE(shown.contains(ALARM_PIR));
}

TEST(AlarmPanel, SwitchesPersistForLocalAccountsAndStartOffForDeviceLogins)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    for (int login : {0, 1}) {
        AlarmBench bench(1, login);
        DevMsgDistributor* distributor = DevMsgDistributor::getmsgDistributor();
        // Both settings are stored as on before the bar is built. If the switches then start off
        // for login 1, it is because of the session and not because of a saved value.
        settings->alarmSound.setValue(true);
        settings->alarmPopup.setValue(true);
        Widget_StatusBar bar(false, true);
        EXPECT_EQ(bar.isSoundOn(), login == 0) << "login " << login;
        EXPECT_EQ(bar.isPopupOn(), login == 0) << "login " << login;
        // The bar also has to pass its starting state on to the distributor, which holds the
        // switches the alarms obey.
        EXPECT_EQ(distributor->getAlarmSoundSwitch(), login == 0) << "login " << login;
        EXPECT_EQ(distributor->isAlarmPopupOn(), login == 0) << "login " << login;
    }

    AlarmBench bench;
    {
        // This bar is gone before the next one is built. The second can know of the clicks only
        // through the saved settings, as after a restart.
        Widget_StatusBar bar(false, true);
        QSignalSpy sound(&bar, &Widget_StatusBar::AlarmSoundClicked);
        QSignalSpy popup(&bar, &Widget_StatusBar::AlarmPopupClicked);
        // Each switch starts on, so one click turns it off and the signal carries the new state,
        // false.
        ButtonWithTip(&bar, 9)->click();
        ButtonWithTip(&bar, 991)->click();
        ASSERT_EQ(sound.count(), 1);
        EXPECT_FALSE(sound.at(0).at(0).toBool());
        ASSERT_EQ(popup.count(), 1);
        EXPECT_FALSE(popup.at(0).at(0).toBool());
    }
    Widget_StatusBar restarted(false, true);
    EXPECT_FALSE(restarted.isSoundOn());
    EXPECT_FALSE(restarted.isPopupOn());
    EXPECT_FALSE(settings->alarmSound.value());
}

TEST(AlarmPanel, TheBarsButtonsCollapseAndOpenThePanel)
{
    AlarmBench bench;
    Widget_StatusBar bar(false, true);
    QSignalSpy hides(&bar, &Widget_StatusBar::HideClicked);
    // This button opens the panel and the table button below folds it up again. The signal's
    // argument is true when the panel is to be hidden.
    ButtonWithTip(&bar, 246)->click();
    EXPECT_FALSE(bar.isHide());
    bar.findChild<QPushButton*>(QStringLiteral("tablebtn"))->click();
    EXPECT_TRUE(bar.isHide());
    ASSERT_EQ(hides.count(), 2);
    EXPECT_FALSE(hides.at(0).at(0).toBool());
    EXPECT_TRUE(hides.at(1).at(0).toBool());

    bar.m_bMax = true;
    QSignalSpy alarms(&bar, &Widget_StatusBar::AlarmClicked);
    // The bar is collapsed at this point and stays so, since in the maximised state the click is
    // reported only through AlarmClicked.
    bar.findChild<QPushButton*>(QStringLiteral("tablebtn"))->click();
    EXPECT_TRUE(bar.isHide()) << "maximised, the alarm button only shows the list";
    EXPECT_EQ(alarms.count(), 1);

    bar.setButtonVisiable(false);
    // The bar itself is never shown, so isVisible would be false for each button. isHidden tells
    // whether the button was hidden explicitly.
    EXPECT_TRUE(ButtonWithTip(&bar, 246)->isHidden());
    EXPECT_FALSE(ButtonWithTip(&bar, 221)->isHidden());
}

TEST(AlarmPanel, TheDockOpensAndClosesThePanelOnlyInAutoHide)
{
    AlarmBench bench;
    // The bar starts collapsed, so a case with true in both result columns is one where neither
    // event moved it: auto hide is off, or the window is maximised.
    const struct {
        bool autoHide;
        bool max;
        bool hiddenAfterEnter;
        bool hiddenAfterLeave;
    } kCases[] = {
        {true, false, false, true},
        {false, false, true, true},
        {true, true, true, true},
    };
    for (const auto& c : kCases) {
        VnDockWidget dock;
        auto* bar = new Widget_StatusBar(false, true);
        dock.setTitleBarWidget(bar);
        // Carries the dock's enter and leave to the bar, which decides by its own auto hide and
        // maximised state whether to follow.
        QObject::connect(&dock, &VnDockWidget::hide, bar, &Widget_StatusBar::setAutoHide);
        if (c.autoHide) ButtonWithTip(bar, 76)->click();
        EXPECT_EQ(bar->isAutoHide(), c.autoHide);
        bar->m_bMax = c.max;
        // The events are sent by hand and handled before sendEvent returns, so the test needs no
        // real mouse and no waiting.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&dock, &enter);
        EXPECT_EQ(bar->isHide(), c.hiddenAfterEnter) << c.autoHide << c.max;
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&dock, &leave);
        EXPECT_EQ(bar->isHide(), c.hiddenAfterLeave) << c.autoHide << c.max;
    }
}

TEST(AlarmPanel, PictureAndRecordCellsOpenTheirFiles)
{
    AlarmBench bench;
    alarm_widget panel;
    QStringList played;
    // Takes the place of the player and notes the file it would have opened.
    alarm_widget::setOpenVideo([&played](const QString& file) { played << file; });
    ASSERT_TRUE(QDir(bench.home.path()).mkpath(QStringLiteral("pics")));
    const QString picture = bench.home.path() + QStringLiteral("/pics/shot.png");
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    // Column 4 opens a picture and column 5 plays a recording, each only when its own path is set.
    // The other path does not stand in for it, and column 2 opens nothing although both are set.
    const struct {
        QString picPath;
        QString recPath;
        int column;
        bool viewer;
        QString toast;
        QString played;
    } kCases[] = {
        {bench.home.path() + QStringLiteral("\\pics\\shot.png"), {}, 4, true, {}, {}},
        {bench.home.path() + QStringLiteral("/pics/gone.png"), {}, 4, false,
         LoadStringFromID(32).arg(bench.home.path() + QStringLiteral("/pics/gone.png")), {}},
        {{}, QStringLiteral("/videos/a.mp4"), 4, false, {}, {}},
        {{}, QStringLiteral("/videos/a.mp4"), 5, false, {}, QStringLiteral("/videos/a.mp4")},
        {picture, {}, 5, false, {}, {}},
        {picture, QStringLiteral("/videos/a.mp4"), 2, false, {}, {}},
    };
    for (const auto& c : kCases) {
        LiveList()->clearList();
        played.clear();
        // Hides what an earlier case may have left on screen, since a toast still visible would be
        // taken for this case's.
        if (Widget_Popup* popup = Msg()->popup()) popup->hide();
        SqlStatement sql;
        LiveList()->addAlarm(bench.device, Entry(ALARM_MOTION, 0, 0), sql);
        alarm_modelitem* row = LiveList()->items().last();
        // The paths are set directly on the row, as if linkage had finished, and refresh then
        // brings the view up to date with them.
        row->picPath = c.picPath;
        row->recPath = c.recPath;
        LiveList()->refresh();
        panel.clicked(LiveList()->model()->index(0, c.column));
        const QList<Widget_Menu_OpenPicture*> viewers = panel.findChildren<Widget_Menu_OpenPicture*>();
        ASSERT_EQ(viewers.size(), c.viewer ? 1 : 0) << c.picPath.toStdString() << " column " << c.column;
        if (c.viewer) {
            EXPECT_EQ(viewers[0]->currentPath(), picture);
            EXPECT_FALSE(viewers[0]->picture().isNull());
            EXPECT_EQ(row->picPath, picture) << "the row keeps the path with forward slashes";
            auto* dialog = qobject_cast<Dialog_Base*>(viewers[0]->window());
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isVisible());
            const QList<QLabel*> labels = dialog->getDialogTitle()->findChildren<QLabel*>();
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                    [](QLabel* label) { return label->text() == LoadStringFromID(168); }));
            // The viewer lives inside the dialog and goes with it. If it stayed, the next case
            // would count one viewer too many.
            delete dialog;
        }
        EXPECT_EQ(Toast(), c.toast) << c.picPath.toStdString();
        // For an empty list value(0) gives an empty string, which matches the cases that play
        // nothing.
        EXPECT_EQ(played.value(0), c.played) << c.recPath.toStdString() << " column " << c.column;
    }
    // An index without a row behind it has to be ignored.
    panel.clicked(QModelIndex());
    alarm_widget::setOpenVideo(nullptr);
}

TEST(AlarmPanel, EventsListNewestFirst)
{
    Model_Events* events = Model_Events::getETModel();
    for (const char* text : {"a", "b", "c"}) events->addEvent(QString::fromLatin1(text));
    events->refresh();
    QStandardItemModel* model = events->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->horizontalHeaderItem(0)->text(), LoadStringFromID(52));
    // The events were added as a, b, c, so row 0 must show 'c', row 1 'c' - 1 = 'b' and row 2 'a'.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(model->item(row, 1)->text(), QString(QChar('c' - row)));
    // Reading the text back with the exact pattern checks the format of the time, not its value.
    EXPECT_EQ(QDateTime::fromString(model->item(0, 0)->text(), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid(), true);
}

// The map editor on its own, offscreen, with the process's database worker on a copy of the
// template database and a device tree of three channels with 64-bit IDs: the first opening
// and the restore of a stored view (bad stored values too), zoom and pan, drops of channels,
// moving, restyling and deleting objects, alarm lights, and the close that writes the view
// and every object in one transaction.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <limits>
#include <memory>

#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "Dialog_Base.h"
#include "Model_ServiceLocator.h"
#include "ToastProbe.h"
#include "TreeTestSupport.h"
#include "VNConfigEmapWidget.h"
#include "VNEMapsModel.h"
#include "VNEditEmapWidget.h"
#include "VNEmapDragPayload.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEmapTreeView.h"
#include "XmlLanguage.h"
#include "Widget_ConfirmBox.h"
#include "Widget_emap_Object.h"
#include "Widget_emap_modify_object.h"
#include "Widget_emap_movePanel.h"
#include "widget_emap_thumbnails_preview.h"

namespace {

// Cut to 32 bits this would be 705032705, which is no channel of the tree, so a lost upper half
// shows up as a missing channel.
constexpr quint64 kChannelA = 5000000001ull;  // beyond 32 bits
constexpr quint64 kChannelB = 5000000002ull;
constexpr quint64 kGone = 5000000099ull;       // no channel of the tree
// Half the large picture in both directions, so that picture's fit rate is exactly 50 percent and
// the expected frames come out as round numbers.
constexpr int kW = 800;
constexpr int kH = 600;

// What the tests share: the database copy, two pictures, the device tree, the map model and the
// view that stands as the source of drags. The constructor also installs the model and the drag
// hook for the whole process, so env() has to run before the first editor is made. Tests change
// this state, and the fixture's SetUp resets the parts they touch.
struct Env {
    QTemporaryDir dir;
    QString dbFile;
    QString small;  // 200 x 100
    QString large;  // 1600 x 1200
    treetest::CheckedTree tree;
    std::unique_ptr<VNEMapsModel> maps;
    VNEmapTreeView source;

    Env()
    {
        dbFile = coretest::prepareDatabase(dir.path());
        small = picture(200, 100);
        large = picture(1600, 1200);
        // Three channels under node 10. kGone is left out on purpose, so that rows naming it stand
        // for a channel that is no longer in the tree.
        tree.load({{1, 0, "All"}, {10, 1, "dev"}},
                  {{kChannelA, 10, 7, 0}, {kChannelB, 10, 7, 1}, {kChannelB + 1, 10, 7, 2}});
        maps = std::make_unique<VNEMapsModel>(nullptr);
        Model_ServiceLocator::vn_eMapModel = maps.get();
        // A drop event built by hand has no source widget, as no real drag is running. The hook
        // names the tree view as the source in its place.
        VNEditEmapWidget::setDragSourceHook([this](const QDropEvent*) { return &source; });
    }
    QString picture(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        const QString path = dir.path() + QStringLiteral("/p%1x%2.png").arg(w).arg(h);
        image.save(path);
        return path;
    }
};

// Made once and kept to the end of the process: it holds widgets, which must not outlive the
// application object that main destroys before the statics.
Env& env()
{
    static Env* e = new Env;
    return *e;
}

// Runs one statement and returns whether it succeeded; id, when given, receives the key of the
// inserted row. The callback writes to locals by reference and they are read right after the call,
// so this relies on sendSqlexec returning only when the callback has run.
bool exec(const QString& sql, const QVariantList& values = {}, quint64* id = nullptr)
{
    bool ok = false;
    DataBaseWrap::getDbWrap()->sendSqlexec(sql, values, [&](QSqlQuery* q, bool done) {
        ok = done;
        if (done && id != nullptr && q != nullptr) *id = q->lastInsertId().toULongLong();
    });
    return ok;
}

// Returns the result as one list of column values for each row. A failed statement gives an empty
// list just as an empty result does, so a caller that uses at(0) needs a row to be there.
QList<QVariantList> rows(const QString& sql)
{
    QList<QVariantList> out;
    DataBaseWrap::getDbWrap()->sendSqlexec(sql, {}, [&](QSqlQuery* q, bool done) {
        while (done && q != nullptr && q->next()) {
            QVariantList row;
            for (int i = 0; i < q->record().count(); ++i) row << q->value(i);
            out << row;
        }
    });
    return out;
}

class EmapEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env();
        // The database outlives each test, so the rows of the previous one would otherwise be
        // counted by the next.
        exec(QStringLiteral("DELETE FROM TEmapObject"));
        exec(QStringLiteral("DELETE FROM TEmap"));
        for (vnChannelData* ch : env().tree->getmChannel()) {
            // The mark lives in the shared tree and would otherwise still be set from an earlier
            // test's drop.
            ch->m_bOnEmap = false;
            // The model's pairs of an earlier test's maps would keep the channel on a map.
            env().maps->removeChannelInEmapPair(ch->m_nID, VNEMapsModel::kChannelDeleted);
        }
    }

    // The columns refuse NULL, which is what SQLite makes of a NaN.
    static double orZero(double v) { return qIsFinite(v) ? v : 0.0; }
    // A stored map and the record the model would hold (which may hold what no row can).
    std::unique_ptr<VNEmap> storedMap(const QString& path, double zoom = 0, QRectF frame = QRectF())
    {
        // The record keeps the values exactly as given, even a NaN, while the row gets 0 in its
        // place. A zoom of 0, the default, stands for a map whose view was never stored.
        auto map = std::make_unique<VNEmap>(QStringLiteral("Floor"), path, nullptr);
        map->ZoomRate = zoom;
        map->CoordinateX = frame.x();
        map->CoordinateY = frame.y();
        map->Width = frame.width();
        map->Height = frame.height();
        quint64 id = 0;
        exec(QStringLiteral("INSERT INTO TEmap(Name, Path, ZoomRate, CoordinateX, CoordinateY, Width, Height) "
                            "VALUES(?, ?, ?, ?, ?, ?, ?)"),
             {map->Name, map->Path, orZero(zoom), orZero(frame.x()), orZero(frame.y()), orZero(frame.width()),
              orZero(frame.height())},
             &id);
        // Taken from the insert, so that later statements by map ID reach this row.
        map->ID = id;
        return map;
    }
    // Stores a hot spot (type 0) directly as a row, leaving the channel's mark and the model's
    // pairs alone. x and y are in the units of the 210 x 180 thumbnail area and not in editor
    // pixels.
    quint64 storedSpot(const VNEmap& map, quint64 channel, double x, double y)
    {
        quint64 id = 0;
        exec(QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, ChannelID, Name) "
                            "VALUES(?, ?, 0, ?, ?, 'spot')"),
             {x, y, QVariant::fromValue(map.ID), QVariant::fromValue(channel)}, &id);
        return id;
    }
    // Opens a map in an editor of the fixed size. The map is passed as a bare pointer, so it has
    // to outlive the returned editor; destroying the editor is what the tests use as closing the
    // map.
    std::unique_ptr<VNEditEmapWidget> open(VNEmap* map)
    {
        auto editor = std::make_unique<VNEditEmapWidget>();
        editor->resize(kW, kH);
        editor->show();
        editor->init(map, kW, kH);
        return editor;
    }
    // The slider counts in percent: 150 is a zoom rate of 1.5.
    static int slider(VNEditEmapWidget& e) { return e.movePanel()->getSlider()->value(); }
};

// Rectangles are compared as text, which makes a failure readable and drops differences beyond
// about six significant digits.
QString text(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A move with the left button held. QTest's own move on a widget only sets the cursor, which
// the offscreen platform turns into no event.
void dragTo(QWidget* widget, const QPoint& p)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

TEST_F(EmapEditor, AMapNeverOpenedShowsAt100PercentCentredOrItsTopLeft)
{
    // The small picture is centred: (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250. It is wholly
    // visible, so its frame fills the 210 x 180 area. Of the large one only the top left 800 x 600
    // pixels fit, which gives a frame of 800 * 210 / 1600 = 105 by 600 * 180 / 1200 = 90.
    const struct {
        bool large;
        QRectF out;
        QRectF frame;
    } cases[] = {
        {false, {300, 250, 200, 100}, {0, 0, 210, 180}},
        {true, {0, 0, kW, kH}, {0, 0, kW * 210.0 / 1600, kH * 180.0 / 1200}},
    };
    for (const auto& c : cases) {
        auto map = storedMap(c.large ? env().large : env().small);
        auto editor = open(map.get());
        EXPECT_EQ(slider(*editor), 100);
        EXPECT_DOUBLE_EQ(editor->zoomRate(), 1.0);
        EXPECT_EQ(text(editor->outputRect()), text(c.out));
        EXPECT_EQ(text(editor->thumbnail()->frame()), text(c.frame));
    }
}

TEST_F(EmapEditor, BadStoredViewsOpenAtTheFitRateInsideThePictureArea)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row spoils one part of the stored view. The expected slider value shows which fallback
    // applies: 50 is the fit rate 800 / 1600, 100 is the rate of a first opening or a stored 1.0,
    // and 330 is the slider's upper end.
    const struct {
        const char* what;
        double zoom;
        QRectF frame;
        int slider;
    } cases[] = {
        {"negative zoom: the fit rate", -2.0, {10, 10, 50, 40}, 50},
        {"zoom without number: a first opening", nan, {0, 0, 0, 0}, 100},
        {"frame outside the area", 1.0, {500, -90, 50, 40}, 100},
        {"frame without size", 1.0, {nan, 3, -7, nan}, 100},
        {"huge zoom: the slider's top", 1e12, {0, 0, 210, 180}, 330},
    };
    for (const auto& c : cases) {
        auto map = storedMap(env().large, c.zoom, c.frame);
        auto editor = open(map.get());
        EXPECT_EQ(slider(*editor), c.slider) << c.what;
        const QRectF R = editor->thumbnail()->frame();
        // A comparison with NaN is false, so this one condition also fails for a frame that still
        // holds a value that is no number.
        EXPECT_TRUE(R.x() >= 0 && R.y() >= 0 && R.right() <= 210 && R.bottom() <= 180 && R.width() > 0 &&
                    R.height() > 0)
            << c.what << " " << text(R).toStdString();
        EXPECT_TRUE(qIsFinite(editor->zoomRate()) && editor->zoomRate() > 0) << c.what;
    }
}

TEST_F(EmapEditor, ZoomStaysWithinTheSliderAndKeepsTheFramesTopLeft)
{
    auto map = storedMap(env().large);
    auto editor = open(map.get());
    editor->forwordToRight();
    editor->forwordToDown();
    // One panel step moves the frame by 3 thumbnail units, here once to the right and once down.
    EXPECT_EQ(text(editor->thumbnail()->frame()), text(QRectF(3, 3, 105, 90)));
    editor->movePanel()->getSlider()->setValue(150);
    EXPECT_DOUBLE_EQ(editor->zoomRate(), 1.5);
    // The frame shrinks as the zoom grows, 105 / 1.5 = 70 and 90 / 1.5 = 60, while its top left
    // corner stays at (3, 3).
    EXPECT_EQ(text(editor->thumbnail()->frame()), text(QRectF(3, 3, 70, 60)));

    editor->movePanel()->getSlider()->setValue(330);
    // Already at the upper end, so the step changes nothing; smaller does the same at 33.
    editor->largerres();
    EXPECT_DOUBLE_EQ(editor->zoomRate(), 3.3);
    editor->movePanel()->getSlider()->setValue(33);
    editor->smaller();
    EXPECT_DOUBLE_EQ(editor->zoomRate(), 0.33);
    editor->largerres();
    // One step up from 33 lands on 35.
    EXPECT_EQ(slider(*editor), 35);
    editor->fullScreen();
    // The fit rate again: 800 / 1600 and 600 / 1200 are both one half.
    EXPECT_EQ(slider(*editor), 50);

    // Panel steps stop at the area's far edges.
    editor->movePanel()->getSlider()->setValue(100);
    // A hundred steps of 3 would carry the frame 300 units, well past an area of 210 x 180, so the
    // limit is certain to be reached.
    for (int i = 0; i < 100; ++i) {
        editor->forwordToRight();
        editor->forwordToDown();
    }
    const QRectF R = editor->thumbnail()->frame();
    // Steps stop with the frame's far edge one unit short of the area, at 209 of 210 across and
    // 179 of 180 down.
    EXPECT_DOUBLE_EQ(R.x() + R.width(), 209);
    EXPECT_DOUBLE_EQ(R.y() + R.height(), 179);
}

TEST_F(EmapEditor, PreviewSwitchesTheEditorToViewingAndBackWithItsButtons)
{
    auto map = storedMap(env().small);
    VNConfigEmapWidget config;
    config.resize(kW, kH + 100);
    // Needed before the visibility checks, since a child of a hidden window is never reported as
    // visible.
    config.show();
    config.initEditEmapWidget(map.get(), kW, kH);
    auto* preview = config.findChild<QPushButton*>(QStringLiteral("m_pBtnPreview"));
    auto* back = config.findChild<QWidget*>(QStringLiteral("m_pBtnBack"));
    auto* clear = config.findChild<QWidget*>(QStringLiteral("m_pBtnClearAlarm"));
    ASSERT_TRUE(preview != nullptr && back != nullptr && clear != nullptr);
    EXPECT_TRUE(config.getEditWidget()->m_bEdit);
    // The same button switches both ways. While viewing, the back button gives its place to the
    // one that clears alarms, and the second click has to undo both changes.
    preview->click();
    EXPECT_FALSE(config.getEditWidget()->m_bEdit);
    EXPECT_FALSE(back->isVisible());
    EXPECT_TRUE(clear->isVisible());
    preview->click();
    EXPECT_TRUE(config.getEditWidget()->m_bEdit);
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(EmapEditor, AnAnchorIsStoredRelativeToTheFramesOrigin)
{
    // The frame starts away from (0, 0), so a position stored without adding the frame's origin
    // would be told apart from a correct one.
    auto map = storedMap(env().large, 1.0, QRectF(30, 20, 105, 90));
    const quint64 id = storedSpot(*map, kChannelA, 50, 50);
    auto editor = open(map.get());
    ASSERT_EQ(editor->objectWidgets().size(), 1);
    Widget_emap_Object* spot = editor->objectWidgets().at(0);
    const QRectF R = editor->thumbnail()->frame();
    ASSERT_GT(R.x(), 0);
    ASSERT_GT(R.y(), 0);
    const QString sql = QStringLiteral("SELECT CoordinateX, CoordinateY FROM TEmapObject WHERE ID = %1").arg(id);

    // The offset (0, 0) is ignored, so the row keeps the 50 it was stored with.
    editor->thumbnail()->saveEmapobjectPos(0, 0, spot);  // the frame's own origin: nothing is written
    EXPECT_DOUBLE_EQ(rows(sql).at(0).at(0).toDouble(), 50);
    editor->thumbnail()->saveEmapobjectPos(10, 5, spot);
    // The offset is added to the frame's origin: with the frame at (30, 20), an offset of (10, 5)
    // gives the anchor (40, 25). The record and the row have to agree.
    EXPECT_DOUBLE_EQ(spot->getEmapObject()->CoordinateX, R.x() + 10);
    EXPECT_DOUBLE_EQ(rows(sql).at(0).at(0).toDouble(), R.x() + 10);
    EXPECT_DOUBLE_EQ(rows(sql).at(0).at(1).toDouble(), R.y() + 5);
}

TEST_F(EmapEditor, DraggingTheMapPansUnlessThePictureIsSmallOrThePressWasOnTheThumbnail)
{
    auto map = storedMap(env().large);
    auto editor = open(map.get());
    editor->forwordToRight();
    QTest::mousePress(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    dragTo(editor.get(), QPoint(390, 290));
    const QRectF R = editor->thumbnail()->frame();
    // Moving the pointer 10 pixels left and up moves the frame right and down. In thumbnail units
    // that is 10 * 105 / 800 = 1.3125, added to the 3 from the panel step, and 10 * 90 / 600 =
    // 1.5.
    EXPECT_NEAR(R.x(), 3 + 10 * 105.0 / kW, 1e-9);
    EXPECT_NEAR(R.y(), 10 * 90.0 / kH, 1e-9);
    // Ends the first pan, so that the next press alone decides whether the following move pans.
    QTest::mouseRelease(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(390, 290));

    // The thumbnail lies in the lower right corner, and 20 pixels in from both edges is on it.
    QTest::mousePress(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(kW - 20, kH - 20));
    dragTo(editor.get(), QPoint(300, 200));
    EXPECT_EQ(text(editor->thumbnail()->frame()), text(R)) << "a press on the thumbnail pans nothing";

    auto smallMap = storedMap(env().small);
    auto smallEditor = open(smallMap.get());
    QTest::mousePress(smallEditor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    dragTo(smallEditor.get(), QPoint(300, 200));
    // The whole small picture is visible, so its frame fills the area and has nowhere to go.
    EXPECT_EQ(text(smallEditor->thumbnail()->frame()), text(QRectF(0, 0, 210, 180)));
}

TEST_F(EmapEditor, ClosingWritesTheViewAndEveryObjectInOneTransactionAndReopensThere)
{
    auto map = storedMap(env().large, 1.0, QRectF(0, 0, 105, 90));
    storedSpot(*map, kChannelA, 20, 20);
    storedSpot(*map, kChannelB, 40.5, 30.25);
    storedSpot(*map, kGone, 50, 50);  // its channel left the tree: not shown, row kept
    QPoint shownAt;
    {
        auto editor = open(map.get());
        ASSERT_EQ(editor->objectWidgets().size(), 2);
        Widget_emap_Object* first = editor->objectWidgets().at(0);
        // Anchor (20, 20) of frame (0, 0, 105, 90) at 800 x 600: editor point (152.38, 133.33).
        EXPECT_EQ(first->pos(), QPoint(int(20 * kW / 105.0) - 20, int(20 * kH / 90.0) - 20));
        // Zoom and one step to the right together give a view that differs from the stored one in
        // rate, position and size: 1.5, x = 3 and a frame of 70 x 60.
        editor->movePanel()->getSlider()->setValue(150);
        editor->forwordToRight();
        // Read after the view has changed, as the reopened map has to put the object at this
        // place.
        shownAt = editor->objectWidgets().at(1)->pos();
        // The changed view is stored on its own shortly after; the count starts once that
        // store and every write queued before it have landed.
        ASSERT_TRUE(coretest::waitUntil([&] { return !editor->viewSavePending(); }, 5000));
        exec(QStringLiteral("SELECT 1"));
        const quint32 before = coretest::fileChangeCounter(env().dbFile);
        // Destroying the editor closes the map and writes its state. The counter in the database
        // file goes up with each committed write, so a rise of exactly 1 means the view and the
        // objects were written together.
        editor.reset();
        EXPECT_EQ(coretest::fileChangeCounter(env().dbFile), before + 1) << "one transaction";
    }
    const QList<QVariantList> stored =
        rows(QStringLiteral("SELECT ZoomRate, CoordinateX, CoordinateY, Width, Height FROM TEmap WHERE ID = %1").arg(map->ID));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_DOUBLE_EQ(stored.at(0).at(0).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(stored.at(0).at(1).toDouble(), 3);
    EXPECT_DOUBLE_EQ(stored.at(0).at(3).toDouble(), 70);
    // Neither value is whole, so a close that worked the anchor out again from the icon's pixel
    // position would show up here as a rounded number.
    EXPECT_EQ(rows(QStringLiteral("SELECT CoordinateX, CoordinateY FROM TEmapObject WHERE ChannelID = %1").arg(kChannelB)),
              (QList<QVariantList>{{40.5, 30.25}}));
    // The third row belongs to kGone, which had no widget; closing must not remove what it could
    // not show.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM TEmapObject")).at(0).at(0).toInt(), 3);

    auto again = open(map.get());
    EXPECT_EQ(slider(*again), 150);
    ASSERT_EQ(again->objectWidgets().size(), 2);
    EXPECT_EQ(again->objectWidgets().at(1)->pos(), shownAt);
}

// Sends the enter event and then the drop, in the order a real drag would. Both are handled before
// sendEvent returns, so the data may live on the stack. The point is in editor pixels.
void dropAt(VNEditEmapWidget& editor, const QByteArray& payload, const QPoint& at)
{
    QMimeData data;
    data.setData(VNEmapDragPayload::kMimeFormat, payload);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &enter);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &drop);
}

TEST_F(EmapEditor, ADroppedChannelBecomesAStoredHotSpotAtTheMapPointOfTheDrop)
{
    auto map = storedMap(env().large, 1.0, QRectF(0, 0, 105, 90));
    auto editor = open(map.get());
    QSignalSpy buttons(editor.get(), &VNEditEmapWidget::showEditEmapObjectButton);
    const QPoint at(400, 300);
    dropAt(*editor, VNEmapDragPayload::encode(kChannelA), at);
    const QList<QVariantList> stored =
        rows(QStringLiteral("SELECT Type, ChannelID, EmapID, CoordinateX, CoordinateY FROM TEmapObject"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).at(0).toInt(), 0);
    EXPECT_EQ(stored.at(0).at(1).toULongLong(), kChannelA);
    EXPECT_EQ(stored.at(0).at(2).toULongLong(), map->ID);
    // Editor pixels become thumbnail units through the frame's size: 400 * 105 / 800 = 52.5 and
    // 300 * 90 / 600 = 45.
    EXPECT_DOUBLE_EQ(stored.at(0).at(3).toDouble(), 400 * 105.0 / kW);
    EXPECT_DOUBLE_EQ(stored.at(0).at(4).toDouble(), 300 * 90.0 / kH);
    EXPECT_TRUE(env().tree->getChForID(kChannelA)->m_bOnEmap);
    ASSERT_EQ(editor->objectWidgets().size(), 1);
    // An icon's anchor is 20 pixels in from its top left corner, so a drop at (400, 300) puts the
    // widget at (380, 280).
    EXPECT_EQ(editor->objectWidgets().at(0)->pos(), at - QPoint(20, 20));
    // A dropped object is selected at once.
    EXPECT_EQ(editor->currentObject(), editor->objectWidgets().at(0));
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_EQ(buttons.last(), (QList<QVariant>{true, 0}));

    // An address-sized value that is no channel, a short payload, a drop outside the picture:
    // nothing is stored.
    dropAt(*editor, VNEmapDragPayload::encode(quintptr(&buttons)), at);
    dropAt(*editor, QByteArray("\x01\x02", 2), at);
    // The channel is valid and not yet on the map, so only the point left of the picture can be
    // the reason for the refusal.
    dropAt(*editor, VNEmapDragPayload::encode(kChannelB), QPoint(-5, 300));
    editor->m_bEdit = false;
    // The same channel at a point that worked before: only the edit mode, now off, stands in the
    // way, and toast 1182 reports it.
    dropAt(*editor, VNEmapDragPayload::encode(kChannelB), at);
    EXPECT_EQ(vntest::LastToast(), LoadStringFromID(1182));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM TEmapObject")).at(0).at(0).toInt(), 1);
}

TEST_F(EmapEditor, ARefusedHotSpotLeavesTheChannelOffTheMapAndFreeToBeDroppedAgain)
{
    auto map = storedMap(env().large, 1.0, QRectF(0, 0, 105, 90));
    env().maps->setCurrentEmapID(map->ID);
    auto editor = open(map.get());
    vnChannelData* channel = env().tree->getChForID(kChannelA);
    // The trigger makes the insert fail inside the database while the channel, the point and the
    // mode are all valid, so the steps that follow a failed write are what is tested.
    ASSERT_TRUE(exec(QStringLiteral("CREATE TRIGGER refuse_spots BEFORE INSERT ON TEmapObject "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    dropAt(*editor, VNEmapDragPayload::encode(kChannelA), QPoint(400, 300));
    // Removed before the checks, because the database is shared and a trigger left behind would
    // break the tests that follow.
    ASSERT_TRUE(exec(QStringLiteral("DROP TRIGGER refuse_spots")));
    EXPECT_EQ(vntest::LastToast(), LoadStringFromID(1183));
    EXPECT_TRUE(editor->objectWidgets().isEmpty());
    // The tree's mark, the current map's channels and the channel's list of maps each record the
    // placement. One of them left set would keep a channel marked as placed that has no row.
    EXPECT_FALSE(channel->m_bOnEmap) << "the tree's mark";
    EXPECT_FALSE(env().maps->isExistCurChannel(kChannelA)) << "the tree would refuse its drag";
    EXPECT_TRUE(env().maps->emapsOfChannel(kChannelA).isEmpty());

    // Dropped again once the database takes it.
    dropAt(*editor, VNEmapDragPayload::encode(kChannelA), QPoint(400, 300));
    EXPECT_EQ(editor->objectWidgets().size(), 1);
    EXPECT_TRUE(channel->m_bOnEmap);
    EXPECT_TRUE(env().maps->isExistCurChannel(kChannelA));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM TEmapObject")).at(0).at(0).toInt(), 1);
}

// A map whose view was never stored (rate 0: the client ended with it open) still shows its
// stored objects, in edit mode.
TEST_F(EmapEditor, AMapWithoutAStoredViewShowsItsStoredObjects)
{
    auto map = storedMap(env().large);
    // With the opening frame of 105 x 90 this anchor falls at 52.5 * 800 / 105 = 400 and 45 * 600
    // / 90 = 300.
    storedSpot(*map, kChannelA, 52.5, 45);
    storedSpot(*map, kGone, 10, 10);
    auto editor = open(map.get());
    EXPECT_TRUE(editor->isEditMode());
    // The object of kGone has no channel in the tree and gets no widget.
    ASSERT_EQ(editor->objectWidgets().size(), 1);
    Widget_emap_Object* spot = editor->objectWidgets().at(0);
    EXPECT_EQ(spot->getEmapObject()->ChannelID, kChannelA);
    EXPECT_TRUE(spot->isVisible());
    // The map point (52.5, 45) is the picture's middle, shown at the editor's middle.
    const QPoint anchor = spot->pos() + QPoint(20, 20);
    // Widget positions are whole pixels, so a small difference from rounding is allowed.
    EXPECT_LE((anchor - editor->outputRect().center().toPoint()).manhattanLength(), 2);
}

// A changed view is stored shortly after, without waiting for the editor's end.
TEST_F(EmapEditor, AChangedViewIsStoredWhileTheMapIsOpen)
{
    auto map = storedMap(env().large, 1.0, QRectF(0, 0, 105, 90));
    auto editor = open(map.get());
    editor->movePanel()->getSlider()->setValue(150);
    const QString sql = QStringLiteral("SELECT ZoomRate FROM TEmap WHERE ID = %1").arg(map->ID);
    EXPECT_TRUE(coretest::waitUntil([&] { return rows(sql).at(0).at(0).toDouble() == 1.5; }, 5000));
    // A second change after the first was stored, which shows that the delayed store starts again
    // and does not run just once.
    editor->movePanel()->getSlider()->setValue(120);
    EXPECT_TRUE(coretest::waitUntil([&] { return rows(sql).at(0).at(0).toDouble() == 1.2; }, 5000));
}

// Runs body once the next modal dialog is up; body gets the dialog.
void whenDialogShows(std::function<void(Dialog_Base*)> body)
{
    // The timer has no time limit and deletes itself only when a dialog has come up, so use this
    // just before a call that is sure to open one.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, body] {
        auto* dialog = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        // Stopped first, because body runs while the dialog's event loop is still going and a
        // further tick would call it again.
        poll->stop();
        poll->deleteLater();
        // The code that opened the dialog waits for it, so body has to close it.
        body(dialog);
    });
    poll->start(10);
}

TEST_F(EmapEditor, MovingRestylingAndDeletingObjectsAreStored)
{
    auto map = storedMap(env().large, 1.0, QRectF(0, 0, 105, 90));
    const quint64 a = storedSpot(*map, kChannelA, 20, 20);
    storedSpot(*map, kChannelB, 40, 40);
    // storedSpot writes only the row. The mark and the pair are set here so that the delete at the
    // end has something to clear.
    env().tree->getChForID(kChannelA)->m_bOnEmap = true;
    env().maps->addChannelInEmapPair(kChannelA, map->ID);
    auto editor = open(map.get());
    ASSERT_EQ(editor->objectWidgets().size(), 2);
    Widget_emap_Object* spot = editor->objectWidgets().at(0);
    QSignalSpy pressed(editor.get(), &VNEditEmapWidget::pressEmaoObjectReq);

    // Move: press the icon, drag, release over it.
    const QPoint grab = spot->geometry().topLeft() + QPoint(20, 20);
    QTest::mousePress(spot, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toULongLong(), kChannelA);
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(100, 50)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.get(), &move);
    // The point under the pointer stays the same: the icon moves so that its pixel (20, 20) is
    // where the pointer is.
    EXPECT_EQ(spot->pos(), grab + QPoint(100, 50) - QPoint(20, 20));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(grab + QPoint(100, 50)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(editor.get(), &release);
    // The anchor (20, 20) is grabbed at pixel (152, 133), so the target (252, 183) gives about
    // (33.08, 27.45). The checks allow one editor pixel, 105 / 800 across and 90 / 600 down, for
    // rounding.
    const QPointF expected((grab.x() + 100) * 105.0 / kW, (grab.y() + 50) * 90.0 / kH);
    const QList<QVariantList> moved = rows(QStringLiteral("SELECT CoordinateX, CoordinateY FROM TEmapObject WHERE ID = %1").arg(a));
    EXPECT_NEAR(moved.at(0).at(0).toDouble(), expected.x(), 105.0 / kW);
    EXPECT_NEAR(moved.at(0).at(1).toDouble(), expected.y(), 90.0 / kH);

    // Restyle, cancelled: the widget shows the old look again and nothing is stored.
    whenDialogShows([](Dialog_Base* dialog) {
        auto* content = qobject_cast<Widget_emap_modify_object*>(dialog->getMainWidget());
        content->findChild<QComboBox*>(QStringLiteral("m_comboBox"))->setCurrentIndex(1);
        QTest::keyClicks(content->findChild<QLineEdit*>(QStringLiteral("m_objectname_edit")), QStringLiteral("Z"));
        // pushButton_2 cancels and pushButton accepts.
        content->findChild<QPushButton*>(QStringLiteral("pushButton_2"))->click();
    });
    // Returns only when the dialog has closed, so the lines after it see the final state.
    editor->modifyEmapObject();
    EXPECT_EQ(spot->paintColor(), QColor(Qt::black));
    EXPECT_EQ(spot->displayedName(), QStringLiteral("spot"));

    // Restyle, accepted: stored.
    whenDialogShows([](Dialog_Base* dialog) {
        auto* content = qobject_cast<Widget_emap_modify_object*>(dialog->getMainWidget());
        content->findChild<QComboBox*>(QStringLiteral("m_comboBox"))->setCurrentIndex(5);
        content->findChild<QComboBox*>(QStringLiteral("m_comboBoxBackGround"))->setCurrentIndex(4);
        content->findChild<QComboBox*>(QStringLiteral("m_picComBox"))->setCurrentIndex(1);
        content->findChild<QLineEdit*>(QStringLiteral("m_objectname_edit"))->setText(QStringLiteral("O'Hara"));
        content->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    });
    editor->modifyEmapObject();
    // The chosen entries are stored by name: entry 5 of the colours is blue, entry 4 of the
    // backgrounds is yellow and goes to Reserve4. The quote in the name has to survive the write.
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, ColorName, Reserve4, picType FROM TEmapObject WHERE ID = %1").arg(a)),
              (QList<QVariantList>{{QStringLiteral("O'Hara"), QStringLiteral("blue"), QStringLiteral("yellow"), 1}}));
    EXPECT_EQ(spot->paintColor(), QColor(Qt::blue));

    // Delete, confirmed: the row and the widget go, the channel is on no map any more.
    whenDialogShows([](Dialog_Base* dialog) {
        // The first button of the confirm box is Yes.
        dialog->getMainWidget()->findChildren<QPushButton*>().first()->click();
    });
    editor->deleteEmapObject();
    QTest::qWait(50);  // the row's delete is queued
    EXPECT_TRUE(rows(QStringLiteral("SELECT ID FROM TEmapObject WHERE ID = %1").arg(a)).isEmpty());
    EXPECT_EQ(editor->objectWidgets().size(), 1);
    // The selection has to be cleared with the widget, or the second delete below would act on an
    // object that is gone.
    EXPECT_EQ(editor->currentObject(), nullptr);
    EXPECT_FALSE(env().tree->getChForID(kChannelA)->m_bOnEmap);

    // Without a selection: toast 1184.
    editor->deleteEmapObject();
    EXPECT_EQ(vntest::LastToast(), LoadStringFromID(1184));
}

// Add region on the only map: nothing to link, said as a toast, and no dialog.
TEST_F(EmapEditor, AddRegionWithoutAnotherMapSaysThereIsNothingToLink)
{
    auto map = storedMap(env().large, 1.0, QRectF(0, 0, 105, 90));
    auto editor = open(map.get());
    editor->addHotRegion();
    EXPECT_TRUE(QTest::qWaitFor([] { return vntest::LastToast() == LoadStringFromID(1190); }, 5000))
        << vntest::LastToast().toStdString();
    // Counts the open dialogs; 0 shows that the toast took the dialog's place.
    EXPECT_EQ(Dialog_Base::m_wincount, 0);
    EXPECT_EQ(editor->objectWidgets().size(), 0);
}

TEST_F(EmapEditor, AlarmsLightEveryHotSpotOfTheirChannelAndDeletedChannelsLeaveTheMap)
{
    auto map = storedMap(env().large, 1.0, QRectF(0, 0, 105, 90));
    // The widgets follow the order of the rows, so indexes 0 and 1 are the two spots of kChannelB
    // and index 2 is that of kChannelA.
    storedSpot(*map, kChannelB, 20, 20);
    storedSpot(*map, kChannelB, 60, 60);
    storedSpot(*map, kChannelA, 40, 40);
    auto editor = open(map.get());
    ASSERT_EQ(editor->objectWidgets().size(), 3);
    editor->processArrivedAlarm(0, true, kChannelB);
    // An alarm of a channel without a spot has to pass without any effect.
    editor->processArrivedAlarm(0, true, kGone);
    // An icon with its alarm light is 108 pixels wide, one without it 60.
    EXPECT_EQ(editor->objectWidgets().at(0)->width(), 108);
    EXPECT_EQ(editor->objectWidgets().at(1)->width(), 108);
    EXPECT_EQ(editor->objectWidgets().at(2)->width(), 60);
    editor->processClearAllAlarmReq();
    EXPECT_EQ(editor->objectWidgets().at(0)->width(), 60);

    // In view mode a double click on a hot spot needs the live-view right; here no user holds
    // it, so toast 183 and no dialog.
    editor->m_bEdit = false;
        QTest::mouseDClick(editor->objectWidgets().at(2), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(vntest::LastToast(), LoadStringFromID(183));
    EXPECT_TRUE(editor->videoDialogs().isEmpty());

    // Both spots of the deleted channel have to go in one pass, although the list shrinks on the
    // way, and the spot of kChannelA has to stay.
    emit env().tree->deleteItemForhotSpotDeleted({kChannelB});
    ASSERT_EQ(editor->objectWidgets().size(), 1);
    EXPECT_EQ(editor->objectWidgets().at(0)->getEmapObject()->ChannelID, kChannelA);
}

}  // namespace

// Fisheye mouse control of a local play window: the message each mouse event of the video
// area becomes, which position it carries, and that zoom mode takes the events first.
#include "PlayMouseRig.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace play_mouse_fisheye {
namespace {

constexpr int W = PlayMouseRig::kWidth;
constexpr int H = PlayMouseRig::kHeight;

struct Message
{
    const char *flag;
    int x, y;        // pixels of the area
    int delta = 0;   // with hasDelta
    bool hasDelta = false;
};

// act runs on a fresh rig and sent is the full list in order, so an empty list means that nothing
// may be sent.
struct FisheyeCase
{
    const char *what;
    std::function<void(PlayMouseRig &)> act;
    std::vector<Message> sent;
};

void expectMessages(const PlayMouseRig &rig, const std::vector<Message> &expected, const char *what)
{
    const std::vector<QJsonObject> got = rig.fisheyeMessages();
    // Stops this function before the loop could index past the end of the shorter list; the caller
    // goes on.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        const Message &m = expected[i];
        const QJsonObject &o = got[i];
        EXPECT_EQ(o.value("mouse flag").toString(), QLatin1String(m.flag)) << what << " #" << i;
        // The division is done in float and then widened, as the exact comparison needs: a
        // division in double gives other low bits wherever float cannot hold the fraction.
        EXPECT_EQ(o.value("mouse x").toDouble(), double(float(m.x) / float(W))) << what << " #" << i;
        EXPECT_EQ(o.value("mouse y").toDouble(), double(float(m.y) / float(H))) << what << " #" << i;
        EXPECT_EQ(o.contains("mouse delta"), m.hasDelta) << what << " #" << i;
        if (m.hasDelta) {
            // toInt() gives 0 for a value that is no number, so the type check tells a wrong type
            // from a wrong value.
            EXPECT_TRUE(o.value("mouse delta").isDouble()) << what << " #" << i;
            EXPECT_EQ(o.value("mouse delta").toInt(), m.delta) << what << " #" << i;
        }
        EXPECT_EQ(o.size(), m.hasDelta ? 4 : 3) << what << " #" << i;
    }
}

TEST(PlayMouseFisheye, EventsBecomeMessages)
{
    // Positions are rounded to whole pixels, 99.5 to 100 and 149.5 to 150, and a left and a right
    // press have the same flag.
    const FisheyeCase cases[] = {
        {"left press", [](PlayMouseRig &r) { r.press({100, 150}); }, {{"mouse lbutton down", 100, 150}}},
        {"right press is sent as a left one", [](PlayMouseRig &r) { r.press({100, 150}, Qt::RightButton); },
         {{"mouse lbutton down", 100, 150}}},
        {"press on half pixels", [](PlayMouseRig &r) { r.press({99.5, 149.5}); }, {{"mouse lbutton down", 100, 150}}},
        {"move with a button held, then release elsewhere",
         [](PlayMouseRig &r) {
             r.press({100, 150});
             r.move({200, 75});
             // The release's own place (300, 290) is not sent; the message repeats the (200, 75)
             // stored by the move.
             r.release({300, 290});
         },
         {{"mouse lbutton down", 100, 150}, {"mouse move", 200, 75}, {"mouse lbutton up", 200, 75}}},
        {"release carries the press's position",
         [](PlayMouseRig &r) {
             r.press({100, 150});
             r.release({300, 290});
         },
         {{"mouse lbutton down", 100, 150}, {"mouse lbutton up", 100, 150}}},
        {"left double click carries the last position",
         [](PlayMouseRig &r) {
             r.press({100, 150});
             r.doubleClick({40, 30}, Qt::LeftButton);
         },
         {{"mouse lbutton down", 100, 150}, {"mouse lbutton dbclick", 100, 150}}},
        {"right double click",
         [](PlayMouseRig &r) {
             r.press({100, 150}, Qt::RightButton);
             r.doubleClick({40, 30}, Qt::RightButton);
         },
         {{"mouse lbutton down", 100, 150}, {"mouse rbutton dbclick", 100, 150}}},
        {"double click of the middle button sends nothing",
         [](PlayMouseRig &r) { r.doubleClick({40, 30}, Qt::MiddleButton); }, {}},
        {"wheel carries the last move's position and the angle",
         [](PlayMouseRig &r) {
             r.press({100, 150});
             r.move({200, 75});
             // Each turn is sent by itself with its angle unchanged, -120 and then 240 rather than
             // a sum of 120, and neither wheel position is used.
             r.wheel({300, 290}, -120);
             r.wheel({10, 10}, 240);
         },
         {{"mouse lbutton down", 100, 150},
          {"mouse move", 200, 75},
          {"mouse wheel", 200, 75, -120, true},
          {"mouse wheel", 200, 75, 240, true}}},
        {"wheel before any press is at the corner", [](PlayMouseRig &r) { r.wheel({300, 290}, 120); },
         {{"mouse wheel", 0, 0, 120, true}}},
        {"a drag out of the area gives fractions beyond 0 and 1",
         [](PlayMouseRig &r) {
             r.press({100, 150});
             r.move({-40, 450});
             r.move({480, -30});
         },
         {{"mouse lbutton down", 100, 150}, {"mouse move", -40, 450}, {"mouse move", 480, -30}}},
        {"positions that are not a number or absurdly far send nothing",
         [](PlayMouseRig &r) {
             r.press({std::nan(""), 10});
             r.press({10, std::numeric_limits<double>::infinity()});
             // The first three positions are refused without being stored, so the release still
             // carries the initial (0, 0).
             r.move({-1e12, 10});
             r.release({10, 10});
         },
         {{"mouse lbutton up", 0, 0}}},
        {"a press outside the area", [](PlayMouseRig &r) { r.press({-4, 330}); },
         {{"mouse lbutton down", -4, 330}}},
        {"a move without a button sends nothing, also to an area that tracks the mouse",
         [](PlayMouseRig &r) {
             // With tracking on, Qt delivers moves without a held button too, so the buttons of
             // the event must decide, not its arrival.
             r.area.setMouseTracking(true);
             r.move({200, 75}, Qt::NoButton);
         },
         {}},
        {"enter and leave send nothing",
         [](PlayMouseRig &r) {
             r.enter();
             r.leave();
         },
         {}},
    };
    for (const FisheyeCase &c : cases) {
        // A new rig starts with a stored position of (0, 0); one shared by the cases would carry
        // over the position of the case before.
        PlayMouseRig rig;
        rig.fisheyeOn = true;
        c.act(rig);
        expectMessages(rig, c.sent, c.what);
        EXPECT_TRUE(rig.zoomRequests.empty()) << c.what;
    }
}

TEST(PlayMouseFisheye, TextIsIndentedJson)
{
    PlayMouseRig rig;
    rig.fisheyeOn = true;
    rig.press({100, 150});
    ASSERT_EQ(rig.fisheyeTexts.size(), 1u);
    const QByteArray &text = rig.fisheyeTexts[0];
    // This is the shape of QJsonDocument's indented output: four spaces per level and a line break
    // at the end.
    EXPECT_TRUE(text.startsWith("{\n    \"")) << text.constData();
    EXPECT_TRUE(text.contains("\n    \"mouse flag\": \"mouse lbutton down\"")) << text.constData();
    EXPECT_TRUE(text.endsWith("}\n")) << text.constData();
}

TEST(PlayMouseFisheye, NothingIsSentWhileFisheyeIsOff)
{
    PlayMouseRig rig;
    rig.press({100, 150});
    rig.move({200, 75});
    rig.wheel({200, 75}, 120);
    rig.release({200, 75});
    EXPECT_TRUE(rig.fisheyeTexts.empty());
    EXPECT_TRUE(rig.zoomRequests.empty());

    // The condition is asked at each event.
    rig.fisheyeOn = true;
    rig.press({100, 150});
    EXPECT_EQ(rig.fisheyeTexts.size(), 1u);
}

TEST(PlayMouseFisheye, ZoomModeTakesTheEventsFirst)
{
    PlayMouseRig rig;
    rig.fisheyeOn = true;
    // zoom() is a switch: this call turns the mode on and the one after the drag turns it off.
    rig.control.zoom();
    rig.press({100, 60});
    rig.move({300, 210});
    rig.wheel({300, 210}, 120);
    rig.doubleClick({300, 210}, Qt::LeftButton);
    rig.release({300, 210});
    EXPECT_TRUE(rig.fisheyeTexts.empty());
    ASSERT_EQ(rig.zoomRequests.size(), 1u);
    // A QRect 200 wide from x = 100 has its right edge at 100 + 200 - 1 = 299; in the same way 60
    // and 150 give 209.
    EXPECT_EQ(rig.zoomRequests[0], cornersOf(100, 60, 299, 209, W, H));

    rig.control.zoom();
    rig.press({20, 30});
    // The helper looks at all messages since the rig was made, so the single one expected also
    // shows that the zoom phase sent none.
    expectMessages(rig, {{"mouse lbutton down", 20, 30}}, "after zoom mode");
}

}  // namespace
}  // namespace play_mouse_fisheye

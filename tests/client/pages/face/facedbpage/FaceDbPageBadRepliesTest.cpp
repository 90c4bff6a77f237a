// Malformed answers of a device reach the face database page on the device's own road (its
// face session's event, its face request engine): the page shows its toast or ignores them,
// ends its wait, and keeps running.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "FaceDbPageFixture.h"
#include "LiveTestSupport.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"

namespace facedbpagetest {
namespace {

using livetest::LastToast;
using livetest::MarkToasts;
using livetest::Text;

class FaceDbBadRepliesTest : public FaceDbPageFixture
{
protected:
    // Answers the device's next request of `silenced` with `text` instead of the simulator,
    // while `act` runs (the answer comes inside the page's wait, as a real one does).
    void answerWith(const char* silenced, const QByteArray& text, const std::function<void()>& act)
    {
        sim(0).Silent(silenced);
        DeviceIteminfo* device = dev(0);
        QTimer::singleShot(20, [device, text] {
            QCoreApplication::postEvent(device, new QDevDataEvent(VNEvent::FaceRequest, text.constData(), text.size(), device));
        });
        act();
        sim(0).Silent(silenced, false);
    }
};

struct BadIds {
    const char* name;
    const char* reply;
    int toast;          // 0: the page shows the ids it could read
    const char* label;  // the page count shown afterwards, when toast is 0
};

TEST_F(FaceDbBadRepliesTest, IdListsThatAreNoListOfIds)
{
    const BadIds cases[] = {
        {"ids not an array", R"({"msgType":"AI_getAddedFacesId","data":{"MsgId":"Face_Config_VMS","FaceIds":"1,2"}})", 1278, ""},
        {"no data", R"({"msgType":"AI_getAddedFacesId","data":7})", -1, ""},
        {"ids as texts", R"({"msgType":"AI_getAddedFacesId","data":{"MsgId":"Face_Config_VMS","Count":2,"FaceIds":["x","y"]}})", 0, "/1"},
        {"count above the ids", R"({"msgType":"AI_getAddedFacesId","data":{"MsgId":"Face_Config_VMS","Count":90,"FaceIds":[1,2,3]}})", 0, "/1"},
    };
    DeviceSetup staff;
    staff.plan = StaffPlan(3);
    build({staff});
    for (const BadIds& c : cases) {
        SCOPED_TRACE(c.name);
        MarkToasts();
        const QString marker = LastToast();
        const int asked = sentTo(0, "AI_getAddedFacesById").size();
        answerWith("AI_getAddedFacesId", QByteArray(c.reply), [&] { clickDevice(QStringLiteral("dev100")); });
        if (c.toast < 0) {
            // Ignored: the wait runs to its guard, without a message.
            EXPECT_EQ(LastToast(), marker);
        } else if (c.toast > 0) {
            EXPECT_EQ(LastToast(), Text(c.toast));
            EXPECT_TRUE(rows().isEmpty());
        } else {
            EXPECT_EQ(pageLabel(), QLatin1String(c.label));
            EXPECT_EQ(sentTo(0, "AI_getAddedFacesById").size(), asked + 1);
        }
        EXPECT_FALSE(page->isWaiting());
    }
}

TEST_F(FaceDbBadRepliesTest, PagesThatHoldNoRecords)
{
    struct Case {
        const char* name;
        const char* reply;
        QStringList rows;  // empty: toast 1312
    };
    const Case cases[] = {
        {"records not an array", R"({"msgType":"AI_getAddedFacesById","data":{"MsgId":"Add_GroupPic_VMS","Count":2,"FaceInfo":{"Name":"x"}}})", {}},
        {"records that are no objects", R"({"msgType":"AI_getAddedFacesById","data":{"MsgId":"Add_GroupPic_VMS","Count":3,"FaceInfo":[1,"two",{"Name":"Three"}]}})",
         {"Three||"}},
        // The array the device sent wins over a count that disagrees with it.
        {"count below zero", R"({"msgType":"AI_getAddedFacesById","data":{"MsgId":"Add_GroupPic_VMS","Count":-4,"FaceInfo":[{"Name":"A"}]}})", {"A||"}},
    };
    DeviceSetup staff;
    staff.plan = StaffPlan(3);
    build({staff});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkToasts();
        answerWith("AI_getAddedFacesById", QByteArray(c.reply), [&] { clickDevice(QStringLiteral("dev100")); });
        if (c.rows.isEmpty()) {
            EXPECT_EQ(LastToast(), Text(1312));
        } else {
            EXPECT_EQ(rows(), c.rows);
        }
        EXPECT_FALSE(page->isWaiting());
    }
}

}  // namespace
}  // namespace facedbpagetest

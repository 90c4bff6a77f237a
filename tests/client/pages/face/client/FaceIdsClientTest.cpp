// The face search page in the whole client against a recorder whose snap ids lie beyond the
// 53 bits of a double, up to the largest 64-bit id, and whose answers claim far more records
// than they hold: the operator searches and pages through the view, sees the device's own
// snaps, the device is asked for them with its own digits, and the totals are the records
// that came. Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

#include "FaceClientSupport.h"

namespace {

using namespace liveview_client;
using namespace faceclient;

// The ids of the 45 faces by time: odd ids from 2^53 + 1 for the first page, and the last
// fifteen counting down from the largest 64-bit id.
qint64 bigId(int i)
{
    return i < kPageSize ? 9007199254740993LL + 2 * qint64(i) : 9223372036854775807LL - qint64(i - kPageSize);
}

void bigIdPlan(devsim::CSimFaceAnalytics& analytics)
{
    devsim::SimFacePlan plan = snapPlan();
    for (devsim::SimSnapedFace& face : plan.faces) {
        const int i = int(face.uuid - kFaceIdBase);
        face.uuid = bigId(i);
    }
    analytics.SetPlan(plan);
    // The search claims the most an int holds, the listing a thousand more than it sends.
    analytics.CountAbove("AI_searchSnapedFaces", 2147483647LL - kFaces);
    analytics.CountAbove("AI_getSnapedFaces", 1000);
}

// The ids, as the device wrote them, of the first by-id request among `texts` from `from` on.
std::string askedIds(const std::vector<std::string>& texts, std::size_t from)
{
    for (std::size_t i = from; i < texts.size(); ++i) {
        if (texts[i].find("\"AI_getSnapedFacesById\"") == std::string::npos) continue;
        const std::size_t begin = texts[i].find("\"UUIds\":[");
        if (begin == std::string::npos) return "no UUIds in " + texts[i].substr(0, 200);
        const std::size_t end = texts[i].find(']', begin);
        return texts[i].substr(begin + 9, end - begin - 9);
    }
    return "no request by id";
}

std::string digits(int first, int count)
{
    std::string out;
    for (int i = first; i < first + count; ++i) out += (out.empty() ? "" : ",") + std::to_string(bigId(i));
    return out;
}

TEST(FaceIdsClient, IdsBeyondADoublesDigitsShowTheDevicesSnapsAndAreAskedForExactly)
{
    liveclient::Options options;
    options.faceDevice = true;
    options.facePlan = bigIdPlan;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        VNFaceID* page = openFromHome("m_pBtnFaceID");
        ASSERT_NE(page, nullptr);
        const Form form(page);
        ASSERT_TRUE(faceSessionOpen()) << "no face session was opened";
        tick(form.tree(), live.channels.at(0));
        tick(form.tree(), live.channels.at(1));
        ASSERT_EQ(form.tabs().size(), 1);

        const std::size_t beforeSearch = sim.Faces().Received().size();
        click(form.button("m_pBtnSearch"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.grid()->picCount() == kPageSize && !waiting(); }, kWaitMs))
            << form.grid()->picCount() << " tiles; received: " << described(receivedSince(sim, beforeSearch));
        shot(page, "face-ids-01-first-page");
        // The device's own snaps, each its person on its channel, asked for with its digits.
        EXPECT_EQ(askedIds(sim.Faces().Received(), beforeSearch), digits(0, kPageSize));
        EXPECT_EQ(shownFaces(form.grid()), faceRange(0, kPageSize - 1));
        EXPECT_TRUE(tilesShowTheirFaces(form.grid()));
        // The totals are the 45 records that came, not the counts the answers claimed.
        EXPECT_EQ(Form::tabText(form.tabs().at(0)), QStringLiteral("%1[%2]").arg(device()->Name).arg(kFaces));
        EXPECT_EQ(form.pageLabel(), QStringLiteral("/2"));

        // Next: the last fifteen, down from the largest 64-bit id.
        const std::size_t mark = sim.Faces().Received().size();
        click(form.button("m_pBtnNext"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.grid()->picCount() == kFaces - kPageSize && !waiting(); },
                                          kWaitMs))
            << form.grid()->picCount() << " tiles";
        EXPECT_EQ(askedIds(sim.Faces().Received(), mark), digits(kPageSize, kFaces - kPageSize));
        EXPECT_EQ(shownFaces(form.grid()), faceRange(kPageSize, kFaces - 1));
        EXPECT_TRUE(tilesShowTheirFaces(form.grid()));
        EXPECT_EQ(form.text("m_pEditPage"), QStringLiteral("2"));
        shot(page, "face-ids-02-second-page");
    });
}

}  // namespace

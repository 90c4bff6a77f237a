// A page of the face database's face list against a page of a face picture grid, both through
// a device's real face request engine and the simulated device's face analytics in this
// process (answers arrive as the device's face session events, as in the page tests):
//  - facedb_list_20: a paging button of the face database page: the request of 20 ids, the
//    device's records, the face table's model filled (pages 1 and 2 in turn);
//  - facedb_list_20_baseline: a face page of 30 by id through the same engine (the device
//    face picker's request) handed to the face picture grid, which makes 30 tiles with their
//    pictures.
// Goal: the ratio is reported (the table shows no pictures, so it is expected well below 1).

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QMap>
#include <QTableView>

#include <vector>

#include "FaceDbPageFixture.h"
#include "FaceOperateObj.h"
#include "PartEnvironments.h"
#include "VNSearchPicWidget.h"

namespace {

constexpr int kPersons = 40;
constexpr int kGridFaces = 30;
constexpr int kMaxDrains = 1000;

// The page tests' world of one face device (40 library persons), the page open with the
// device's first page listed.
class World : public facedbpagetest::FaceDbPageFixture
{
public:
    World()
    {
        vnbench::SetUpPartEnvironmentsOnce();
        facedbpagetest::DeviceSetup staff;
        staff.plan = facedbpagetest::StaffPlan(kPersons);
        build({staff});
        clickDevice(QStringLiteral("dev100"));
    }
    ~World() override { TearDown(); }
    void TestBody() override {}

    QString firstName() const { return faceTable()->model()->index(0, 1).data().toString(); }
    // Drains posted events until `done` holds; false when it never does.
    template <class Done>
    bool settle(Done done)
    {
        for (int i = 0; i < kMaxDrains && !done(); ++i) drain();
        return done();
    }
    using FaceDbPageFixture::clickButton;
    using FaceDbPageFixture::dev;
};

void facedb_list_20(benchmark::State& state)
{
    World w;
    bool next = true;
    for (auto _ : state) {
        const QString expected = next ? QStringLiteral("Person 21") : QStringLiteral("Person 1");
        w.clickButton(next ? "m_pBtnNext" : "m_pBtnPrev");
        if (!w.settle([&] { return w.firstName() == expected; })) {
            state.SkipWithError("the page did not show the next page of faces");
            break;
        }
        next = !next;
    }
    state.SetLabel("ratio reported");
}

void facedb_list_20_baseline(benchmark::State& state)
{
    World w;
    FaceOperateObj* engine = w.dev(0)->m_faceOperate;
    VNSearchPicWidget grid;
    grid.resize(1000, 800);
    grid.show();
    QJsonArray ids;
    for (int i = 0; i < kGridFaces; ++i) ids.append(facedbpagetest::kFirstPersonId + i);
    bool answered = false;
    QObject::connect(engine, &FaceOperateObj::sendCompareByNameReq, &grid, [&] {
        grid.AddGrpFacePic(engine->m_libFacesById, QMap<VNFaceImageWidget*, QJsonObject>());
        answered = true;
    });
    for (auto _ : state) {
        answered = false;
        engine->getAttendanceGrpFace(ids, QStringLiteral("selDev_VMS"));
        if (!w.settle([&] { return answered; }) || grid.picCount() != kGridFaces) {
            state.SkipWithError("the grid did not fill with a page of faces");
            break;
        }
    }
}

}  // namespace

BENCHMARK(facedb_list_20)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(facedb_list_20_baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

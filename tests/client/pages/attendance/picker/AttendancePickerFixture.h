#pragma once

// The attendance person picker and the face group check list over a real face request object
// whose device answers from the simulator's face analytics in this process (device 100). The
// device learns its groups from the simulator's "AI_getGroupConfig" answer, so the picker's
// list and the check list read what the device said. The answers arrive as the face
// session's events, inside the picker's waiting loop.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "FacePageFixture.h"
#include "ModalWatchdog.h"
#include "PickerHands.h"
#include "SelAttendancePicDialog.h"

class VNFaceImageWidget;
class VNSearchPicWidget;
class vnPicSelwidget;

namespace attpickertest {

inline QJsonObject dataOf(const QJsonObject& message)
{
    return message.value(QStringLiteral("data")).toObject();
}

// Groups Staff (1, `staff` persons: Anna, Bob, Jan, Person4 ...), Stranger (2, one person),
// stranger (3, one person), Hidden (4, policy 2) and Empty (5, nobody). Staff ids start at 10.
devsim::SimFacePlan LibraryPlan(int staff);

class PickerFixture : public ::testing::Test, public facepagetest::PickerHands<SelAttendancePicDialog>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Device 100 with the plan; its groups come from the simulator.
    void build(const devsim::SimFacePlan& plan);
    // Opens the picker on the device (picker mode on), as the page does; returns when its
    // first wait is over.
    void open();
    // Types into the page box without confirming it.
    void typePage(const QString& text);
    // Types into the page box and presses Return there.
    void enterPage(const QString& text);
    void chooseGroup(const char* name);
    QStringList groupRows() const;
    static QList<qint64> idsOf(const QList<QJsonObject>& records);
    static QList<qint64> idsOf(const QJsonArray& ids);
    // Ids of the grid tiles.
    QList<qint64> gridIds() const;
    // "FacesId" of the last faces request, or of all of them since `from`.
    QList<qint64> lastPageIds() const;

    livetest::FacadeLog log;
    std::unique_ptr<pagetest::PageWorld> world;
    facepagetest::FaceDevice device;
    std::unique_ptr<facetest::ModalWatchdog> watchdog;
};

}  // namespace attpickertest

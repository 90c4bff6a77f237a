#pragma once

// The face database page over real face request objects whose devices answer from the
// device simulator's face analytics in this process (the face search page's face facade).
// Device 100 ("dev100") holds the groups "Staff" (1) and "Stranger" (2) and 41 persons in
// "Staff"; further devices hold what each test gives them. The page's wait guard is short, so
// that a lost answer ends a test quickly. The operator's hands: clicks on the device list,
// the paging row, the buttons, the header box and the table's cells.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "FacePageFixture.h"
#include "SimFaceAnalytics.h"
#include "VNFaceConfig.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace facedbpagetest {

using facepagetest::FaceDevice;
using facepagetest::SentLog;

constexpr qint64 kStaffGroup = 1;
constexpr qint64 kStrangerGroup = 2;
constexpr int kStaffPersons = 41;
// Above 32 bits, so that an id cut short on the way shows.
constexpr qint64 kFirstPersonId = 0x5000000001LL;
constexpr int kGuardMs = 3000;

// A device of a test: whether its capability report offers face operations, whether the
// device table marks it face-capable (listed on the page), whether it is logged in, whether it
// has its face request object, and its groups and persons.
struct DeviceSetup {
    bool faceCapable = true;
    bool listed = true;
    bool loggedIn = true;
    bool engine = true;
    devsim::SimFacePlan plan;
};

// Device 100's plan: "Staff" (1) with 41 persons, "Stranger" (2) with none.
devsim::SimFacePlan StaffPlan(int persons = kStaffPersons);

// A group record as the device's group list holds it.
QJsonObject GroupRecord(qint64 id, const char* name);

class FaceDbPageFixture : public ::testing::Test
{
protected:
    void TearDown() override;

    // Builds the devices (ids 100, 200, ...) and the page, shown.
    void build(std::vector<DeviceSetup> setups);
    void buildStaff()
    {
        DeviceSetup staff;
        staff.plan = StaffPlan();
        build({staff});
    }
    void drain();

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    QListWidget* deviceList() const;
    QTableView* faceTable() const;
    QCheckBox* headerBox() const;
    QStringList deviceNames() const;
    QString pageLabel() const;
    QString pageText() const;
    bool pagingShown() const;
    // What rows 0.. show in columns 1 to 3, each "name|ID code|phone".
    QStringList rows() const;
    // The enabled state of add, refresh and delete, as "111" or "000".
    QString buttons() const;

    // Clicks the device of that name in the page's list; returns when the listing's wait
    // (if any) has ended.
    void clickDevice(const QString& name);
    void clickButton(const char* name);
    // Types a page number into the page box, with Return when `enter`.
    void typePage(const QString& text, bool enter);
    void clickHeaderBox();
    void clickRowBox(int row);
    // Presses and releases the left button on a row's edit or delete button.
    void clickRowButton(int row, bool edit);
    // Shows the database sub-page by its tab, and presses a row's import or backup button.
    void showDatabaseTab();
    void clickDatabaseButton(int row, bool import);

    // The messages of one type a device received, in order.
    QList<QJsonObject> sentTo(int device, const char* type) const;
    // The ids of the last "AI_getAddedFacesById" of a device.
    QList<qint64> lastPageIds(int device) const;
    int sentCount() const { return int(sent.sent.size()); }

    FaceDevice& device(int i) { return devices.at(size_t(i)); }
    DeviceIteminfo* dev(int i) { return devices.at(size_t(i)).dev(); }
    devsim::CSimFaceAnalytics& sim(int i) { return devices.at(size_t(i)).facade->sim; }

    livetest::FacadeLog log;
    SentLog sent;
    std::unique_ptr<pagetest::PageWorld> world;
    std::vector<FaceDevice> devices;
    std::unique_ptr<VNFaceConfig> page;
};

}  // namespace facedbpagetest

/*
 * Builds the device, library and picker that the attendance picker tests run on, and drives the
 * picker through its widgets. A plan from LibraryPlan goes to build, which leaves a device with
 * its groups loaded; open then puts a dialog on that device, so build has to come first. The
 * typing and choosing helpers need the open dialog, and the id helpers turn requests, records and
 * tiles into plain lists for comparison.
 */
#include "AttendancePickerFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "FaceOperateObj.h"
#include "VNFaceImageWidget.h"
#include "VNSearchPicWidget.h"
#include "vnPicSelwidget.h"

namespace attpickertest {

// Staff ids run from 10 upwards, so staff must stay at 80 or below: an 81st person would get id
// 90, which Dave already has.
devsim::SimFacePlan LibraryPlan(int staff)
{
    devsim::SimFacePlan plan;
    plan.groups = {{1, "Staff"}, {2, "Stranger"}, {3, "stranger"}, {4, "Hidden", 2}, {5, "Empty"}};
    const char* names[] = {"Anna", "Bob", "Jan"};
    for (int i = 0; i < staff; ++i) {
        devsim::SimLibraryPerson person;
        person.id = 10 + i;
        // The number in a generated name is the position counted from one: i = 3 gives Person4
        // with id 13.
        person.name = i < 3 ? names[i] : "Person" + std::to_string(i + 1);
        person.groupId = 1;
        person.person = i % 8;
        plan.persons.push_back(person);
    }
    plan.persons.push_back({90, "Dave", 2, 2});
    plan.persons.push_back({91, "Eve", 3, 3});
    plan.persons.push_back({92, "Hal", 4, 4});
    return plan;
}

void PickerFixture::SetUp()
{
    watchdog = std::make_unique<facetest::ModalWatchdog>();
    // Long enough for the simulator's answers, short enough that a lost answer fails quickly.
    SelAttendancePicDialog::setDefaultWaitGuardMs(5000);
}

// The dialog is inherited, so left to the destructors it would outlive the device it points to.
// Hence the explicit order: dialog, device, then world. The engine type and wait guard are static
// and would otherwise carry over into the next test.
void PickerFixture::TearDown()
{
    dialog.reset();
    drain();
    device = facepagetest::FaceDevice();
    world.reset();
    drain();
    FaceOperateObj::s_EngineType = 0;
    SelAttendancePicDialog::setDefaultWaitGuardMs(SelAttendancePicDialog::kWaitGuardMs);
    watchdog.reset();
}

void PickerFixture::build(const devsim::SimFacePlan& plan)
{
    world = std::make_unique<pagetest::PageWorld>(0);
    pagetest::DeviceSpec spec;
    spec.id = 100;
    spec.channels = 2;
    spec.caps = QJsonObject{{"ControlBitArray", QJsonArray{0x80}}};
    world->add(spec);
    world->build();
    device = facepagetest::MakeFaceDevice(world->devices.front().get(), &log, &sent);
    device.facade->sim.SetPlan(plan);
    // The plan must be set before this request, since the answer is taken from it.
    device.engine()->getGroupInfo(device.dev());
    drain();
    // Drops the group request just made, so tests count only what they trigger themselves.
    sent.sent.clear();
}

void PickerFixture::open()
{
    FaceOperateObj::s_EngineType = 1;
    dialog = std::make_unique<SelAttendancePicDialog>(device.dev(), nullptr);
    dialog->resize(1130, 760);
    dialog->show();
    drain();
}

void PickerFixture::typePage(const QString& text)
{
    auto* edit = child<QLineEdit>("m_pEditPage");
    edit->clear();
    QTest::keyClicks(edit, text);
    // A typed 0 is only an intermediate state to the box's validator: it stays typed.
    if (edit->text() != text) edit->setText(text);
}

void PickerFixture::enterPage(const QString& text)
{
    typePage(text);
    QTest::keyClick(child<QLineEdit>("m_pEditPage"), Qt::Key_Return);
    drain();
}

void PickerFixture::chooseGroup(const char* name)
{
    auto* list = child<QListWidget>("m_pListGrp");
    const QList<QListWidgetItem*> found = list->findItems(QLatin1String(name), Qt::MatchExactly);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_EQ(found.size(), 1) << name;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.front()).center());
    drain();
}

QStringList PickerFixture::groupRows() const
{
    QStringList out;
    auto* list = child<QListWidget>("m_pListGrp");
    for (int row = 0; row < list->count(); ++row) out << list->item(row)->text();
    return out;
}

QList<qint64> PickerFixture::idsOf(const QList<QJsonObject>& records)
{
    QList<qint64> out;
    // Going through a variant accepts ids sent as numbers or as strings; a missing Id becomes 0.
    for (const QJsonObject& record : records) out << record.value("Id").toVariant().toLongLong();
    return out;
}

QList<qint64> PickerFixture::idsOf(const QJsonArray& ids)
{
    QList<qint64> out;
    for (const QJsonValue& id : ids) out << id.toVariant().toLongLong();
    return out;
}

// Ids come in tile order, and a tile whose title matches no record adds nothing.
QList<qint64> PickerFixture::gridIds() const
{
    // Tiles are titled by name, and the names of the plan are unique.
    QList<qint64> out;
    const QList<QJsonObject> all = device.engine()->m_attendLibFaces;
    for (VNFaceImageWidget* tile : tiles()) {
        for (const QJsonObject& record : all) {
            if (record.value("Name").toString() == tile->getTitleText()) out << record.value("Id").toVariant().toLongLong();
        }
    }
    return out;
}

QList<qint64> PickerFixture::lastPageIds() const
{
    return idsOf(dataOf(last("AI_getAddedFacesById")).value("FacesId").toArray());
}

}  // namespace attpickertest

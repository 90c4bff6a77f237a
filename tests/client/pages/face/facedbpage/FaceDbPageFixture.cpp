/*
 * Sets up simulated face devices with a VNFaceConfig page over them, drives the page with mouse
 * and key events, and reads back what its widgets show. build() has to run first, because the
 * click helpers and most readers go through the page it creates. Each action ends in drain(), so a
 * test can check widgets and messages right after it. The devices share one log, sent, which
 * sentTo() filters by device and message type.
 */
#include "FaceDbPageFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "FaceOperateObj.h"
#include "FaceDbCell.h"
#include "VNFaceConfigDataBaseDelegate.h"
#include "VNFaceConfigDelegate.h"
#include "VNFaceDevBtn.h"

namespace facedbpagetest {

namespace {

// Presses and releases the left button in a table's viewport.
void pressAndRelease(QTableView* table, QPoint at)
{
    // Both events go to the viewport, because a table view paints its cells there and visualRect()
    // gives viewport coordinates.
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

devsim::SimFacePlan StaffPlan(int persons)
{
    devsim::SimFacePlan plan;
    plan.groups.push_back(devsim::SimFaceGroup{kStaffGroup, "Staff", 0, 0});
    plan.groups.push_back(devsim::SimFaceGroup{kStrangerGroup, "Stranger", 0, 0});
    devsim::SimAddLibraryPersons(plan, kStaffGroup, persons, kFirstPersonId, 1);
    return plan;
}

QJsonObject GroupRecord(qint64 id, const char* name)
{
    return QJsonObject{{"Id", id}, {"Name", QLatin1String(name)}, {"Policy", 0}};
}

void FaceDbPageFixture::TearDown()
{
    // The page goes first, while the devices it talks to still exist: leaving it can send a last
    // stop message, which the drain then carries out. The face objects go before the world whose
    // devices they were made on.
    page.reset();
    drain();
    devices.clear();
    world.reset();
    drain();
    // The guard default is static and outlives the page, so without this line later tests would
    // run with the short one.
    VNFaceConfig::setDefaultWaitGuardMs(VNFaceConfig::kWaitGuardMs);
}

void FaceDbPageFixture::build(std::vector<DeviceSetup> setups)
{
    world = std::make_unique<pagetest::PageWorld>(0);
    for (size_t i = 0; i < setups.size(); ++i) {
        pagetest::DeviceSpec spec;
        // The id follows from the position: index 0 gives 100, index 3 gives 400.
        spec.id = quint64(100 * (i + 1));
        // Bit 7 of the single element carries faceCapable. It is independent of listed, so a
        // device can appear in the page's list and still be refused when clicked.
        spec.caps = QJsonObject{{"ControlBitArray", QJsonArray{setups[i].faceCapable ? 0x80 : 0}}};
        world->add(spec);
    }
    world->build();
    // The face objects attach to world->devices, so this loop runs after world->build(), with the
    // same index for device and setup.
    for (size_t i = 0; i < setups.size(); ++i) {
        const DeviceSetup& setup = setups[i];
        FaceDevice face = facepagetest::MakeFaceDevice(world->devices[i].get(), &log, &sent);
        DeviceIteminfo* d = face.dev();
        d->SupportFaceOP = setup.listed;
        d->m_isOnline = setup.loggedIn;
        if (!setup.engine) {
            // The pointer is cleared after the delete, so that the page finds no engine instead of
            // a dangling one.
            delete d->m_faceOperate;
            d->m_faceOperate = nullptr;
        }
        // The groups as the device's group list reply leaves them on the device object.
        for (const devsim::SimFaceGroup& group : setup.plan.groups) {
            d->m_faceGroups.insert(group.id, GroupRecord(group.id, group.name.c_str()));
        }
        // The same plan fills the device's group records above and the simulator here, so the
        // group ids the page asks for are ones the simulator knows.
        face.facade->sim.SetPlan(setup.plan);
        devices.push_back(face);
    }
    // Set before the page is constructed, so that the short guard holds for its whole life.
    VNFaceConfig::setDefaultWaitGuardMs(kGuardMs);
    page = std::make_unique<VNFaceConfig>(nullptr);
    page->resize(1280, 800);
    page->show();
    drain();
}

void FaceDbPageFixture::drain()
{
    facepagetest::Drain();
}

QListWidget* FaceDbPageFixture::deviceList() const
{
    return child<QListWidget>("m_pListGroup");
}

QTableView* FaceDbPageFixture::faceTable() const
{
    return child<QTableView>("m_pFaceView");
}

QCheckBox* FaceDbPageFixture::headerBox() const
{
    // Found by type inside the header, not by object name; null when the header holds no check
    // box.
    return faceTable()->horizontalHeader()->findChild<QCheckBox*>();
}

QStringList FaceDbPageFixture::deviceNames() const
{
    QStringList out;
    for (int i = 0; i < deviceList()->count(); ++i) out << deviceList()->item(i)->text();
    return out;
}

QString FaceDbPageFixture::pageLabel() const
{
    return child<QLabel>("m_pLabPage")->text();
}

QString FaceDbPageFixture::pageText() const
{
    return child<QLineEdit>("m_pLinePage")->text();
}

bool FaceDbPageFixture::pagingShown() const
{
    return child<QLabel>("m_pLabPage")->isVisible();
}

QStringList FaceDbPageFixture::rows() const
{
    QStringList out;
    QAbstractItemModel* model = faceTable()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        // Column 0 holds the check box and is left out. The first person of StaffPlan() reads
        // "Person 1|ID0001|555-0001".
        for (int column = 1; column <= 3; ++column) cells << model->index(row, column).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QString FaceDbPageFixture::buttons() const
{
    QString out;
    for (const char* name : {"m_pBtnAdd", "m_pBtnRefresh", "m_pBtnDelete"}) {
        out += child<QPushButton>(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    }
    return out;
}

void FaceDbPageFixture::clickDevice(const QString& name)
{
    // Exactly one match is required. A failed ASSERT leaves only this helper, so the calling test
    // records the failure and runs on.
    const QList<QListWidgetItem*> items = deviceList()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    const QRect rect = deviceList()->visualItemRect(items.first());
    QTest::mouseClick(deviceList()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    drain();
}

void FaceDbPageFixture::clickButton(const char* name)
{
    facepagetest::ClickButton(page.get(), name);
    drain();
}

void FaceDbPageFixture::typePage(const QString& text, bool enter)
{
    auto* edit = child<QLineEdit>("m_pLinePage");
    edit->setFocus();
    // The old number is removed first; otherwise typing "2" into a box showing "1" could give
    // "12".
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    if (enter) QTest::keyClick(edit, Qt::Key_Return);
    drain();
}

void FaceDbPageFixture::clickHeaderBox()
{
    QTest::mouseClick(headerBox(), Qt::LeftButton);
    drain();
}

void FaceDbPageFixture::clickRowBox(int row)
{
    QTableView* table = faceTable();
    auto* delegate = qobject_cast<VNFaceConfigDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // The check box is painted by the delegate and is no widget, so its place is computed from the
    // same kind of option a view passes when painting.
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(table->model()->index(row, 0));
    // visualRect() is empty for an invalid index or a hidden row; without this check the click
    // would land somewhere unrelated.
    ASSERT_FALSE(option.rect.isEmpty()) << "row " << row << " is not shown";
    const QRect box = delegate->getCheckBoxRect(option);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    drain();
}

void FaceDbPageFixture::clickRowButton(int row, bool edit)
{
    QTableView* table = faceTable();
    const QRect cell = table->visualRect(table->model()->index(row, VNFaceConfigDelegate::kButtonColumn));
    ASSERT_FALSE(cell.isEmpty()) << "row " << row << " is not shown";
    // Button 0 of the cell is edit, button 1 is delete.
    pressAndRelease(table, FaceDbCell::buttonRect(cell, edit ? 0 : 1).center());
    drain();
}

void FaceDbPageFixture::showDatabaseTab()
{
    auto* tab = child<VNFaceDevBtn>("m_pBtnDataPage");
    QTest::mouseClick(tab, Qt::LeftButton);
    drain();
}

void FaceDbPageFixture::clickDatabaseButton(int row, bool import)
{
    auto* table = child<QTableView>("m_pDataView");
    // Call showDatabaseTab() first, as the table has to be visible to be clicked.
    ASSERT_TRUE(table->isVisible());
    const QRect cell = table->visualRect(table->model()->index(row, VNFaceConfigDataBaseDelegate::kButtonColumn));
    ASSERT_FALSE(cell.isEmpty()) << "row " << row << " is not shown";
    pressAndRelease(table, FaceDbCell::buttonRect(cell, import ? 0 : 1).center());
    drain();
}

QList<QJsonObject> FaceDbPageFixture::sentTo(int device, const char* type) const
{
    QList<QJsonObject> out;
    // at() throws for an index without a device; a negative one turns into a huge size_t and
    // throws too.
    const quint64 id = devices.at(size_t(device)).dev()->ID;
    for (const SentLog::Sent& s : sent.sent) {
        if (s.device == id && s.message.value(QStringLiteral("msgType")).toString() == QLatin1String(type)) {
            out << s.message;
        }
    }
    return out;
}

QList<qint64> FaceDbPageFixture::lastPageIds(int device) const
{
    QList<qint64> out;
    const QList<QJsonObject> asked = sentTo(device, "AI_getAddedFacesById");
    // An empty result also stands for "no page was asked for"; last() must not be called on an
    // empty list.
    if (asked.isEmpty()) return out;
    for (const QJsonValue& id : asked.last().value(QStringLiteral("data")).toObject().value(QStringLiteral("FacesId")).toArray()) {
        // Read as 64 bits: kFirstPersonId is 343597383681, for which QJsonValue::toInt() would
        // return its default 0.
        out << id.toVariant().toLongLong();
    }
    return out;
}

}  // namespace facedbpagetest

/*
 * Builds simulated devices for the face picker tests and works the picker's dialog the way an
 * operator would. build() must run before open(), which picks its device from the list build()
 * fills, and the typing and clicking helpers need the dialog that open() creates. Each of those
 * helpers ends with drain(), so a test checks the dialog after its events have run. All devices
 * share one log and one record of sent messages.
 */
#include "PickerFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>

#include <cstdlib>
#include <ctime>

#include "FaceOperateObj.h"
#include "VNFaceImageWidget.h"
#include "VNSearchPicWidget.h"
#include "vnGroupData.h"
#include "vnPicSelwidget.h"
#include "vnTreeModel.h"

namespace pickertest {

namespace {
QJsonObject Group(qint64 id, const char* name)
{
    return QJsonObject{{"Id", id}, {"Name", QString::fromLatin1(name)}};
}
}  // namespace

QString DayText(int days, const char* time)
{
    return QDate::currentDate().addDays(days).toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
}

void PickerFixture::SetUp()
{
    // A zone far from UTC: "today" is the computer's date, not UTC's.
    zone = std::make_unique<facepagetest::FarTimeZone>();
}

void PickerFixture::TearDown()
{
    // The dialog goes first: it holds a device's pointer and takes its face nodes out of the
    // world's tree as it closes, so both must still exist.
    dialog.reset();
    drain();
    devices.clear();
    world.reset();
    drain();
    // These are statics and outlive the fixture; open() sets the engine type to 1, which would
    // otherwise carry over into the next test.
    FaceOperateObj::s_EngineType = 0;
    FaceOperateObj::s_SearchType = 0;
    SelDevFacePicDialog::setDefaultWaitGuardMs(SelDevFacePicDialog::kWaitGuardMs);
    zone.reset();
}

void PickerFixture::build(int count, const devsim::SimFacePlan& plan, int channels, bool lastFaceCapable)
{
    world = std::make_unique<pagetest::PageWorld>(0);
    for (int i = 0; i < count; ++i) {
        pagetest::DeviceSpec spec;
        spec.id = quint64(100 * (i + 1));
        spec.channels = channels;
        // With count 2 and lastFaceCapable false, i = 0 gives 1 < 2, face capable, and i = 1 gives
        // 2 < 2, not capable.
        const bool face = lastFaceCapable || i + 1 < count;
        spec.caps = QJsonObject{{"ControlBitArray", QJsonArray{face ? 0x80 : 0}}};
        world->add(spec);
    }
    world->build();
    for (auto& added : world->devices) {
        const FaceDevice device = facepagetest::MakeFaceDevice(added.get(), &log, &sent);
        device.dev()->m_faceGroups.insert(1, Group(1, "Staff"));
        device.dev()->m_faceGroups.insert(2, Group(2, "Stranger"));
        device.facade->sim.SetPlan(plan);
        devices.push_back(device);
    }
}

void PickerFixture::open(int device)
{
    FaceOperateObj::s_EngineType = 1;
    dialog = std::make_unique<SelDevFacePicDialog>(devices.at(size_t(device)).dev(), nullptr);
    dialog->resize(1130, 760);
    dialog->show();
    drain();
}

void PickerFixture::enterPage(const QString& text)
{
    auto* edit = child<QLineEdit>("m_pEditPage");
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    drain();
}

void PickerFixture::clickNode(int device, const char* name)
{
    auto* view = child<QTreeView>("faceTree");
    vnTreeModel* tree = world->tree->model.get();
    const quint64 id = devices.at(size_t(device)).dev()->ID;
    // A failed ASSERT leaves only this helper; the calling test runs on.
    vnItemData* node = tree->m_faceDevNodeMap.value(id, nullptr);
    ASSERT_NE(node, nullptr);
    if (name != nullptr) {
        vnItemData* found = nullptr;
        for (vnChannelData* ch : tree->m_faceChnList) {
            if (ch->m_nDeviceID == id && ch->m_strName == QLatin1String(name)) found = ch;
        }
        ASSERT_NE(found, nullptr) << name;
        node = found;
    }
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
    ASSERT_NE(proxy, nullptr);
    // The view shows the proxy's rows, so the tree's own index has to be mapped before the view
    // can use it.
    const QModelIndex index = proxy->mapFromSource(tree->getModelIndex(node));
    ASSERT_TRUE(index.isValid());
    // An expanding row animates, and the view takes no clicks until the animation is over.
    view->setAnimated(false);
    view->expand(index.parent());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    drain();
}

QList<qint64> PickerFixture::idsOf(const QList<QJsonObject>& records)
{
    QList<qint64> out;
    for (const QJsonObject& record : records) {
        const QJsonValue id = record.contains("UUId") ? record.value("UUId") : record.value("Id");
        // Going through QVariant also reads an id stored as text; a record with neither key gives
        // 0.
        out << id.toVariant().toLongLong();
    }
    return out;
}

QList<qint64> PickerFixture::gridIds() const
{
    QList<qint64> out;
    for (VNFaceImageWidget* tile : tiles()) out << tile->m_id;
    return out;
}

}  // namespace pickertest

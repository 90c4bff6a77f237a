/*
 * Builds the surroundings of a face page test: devices whose requests a simulator answers, a page
 * shown over them, and helpers that work the page through its own widgets. A request reaches
 * sendHumanFaceParam, which logs it in the shared SentLog and posts the simulator's answer to the
 * device as an event. Results therefore show only after the event queue has run, which is why the
 * helpers that click, tick or type end in drain(). build() has to run before a helper touches the
 * page or the devices, and TearDown() takes them down in reverse order.
 */
#include "FacePageFixture.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QSortFilterProxyModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <cstdlib>
#include <ctime>

#include "FaceOperateObj.h"
#include "QDevDataEvent.h"
#include "VNCheckBoxDelegate.h"
#include "VNEventTypes.h"
#include "VNFaceDevBtn.h"
#include "VNFaceImageWidget.h"
#include "VNSearchPicWidget.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace facepagetest {

namespace {
// Any non-null handle stands for the open face session.
void* SessionHandle(quint64 id)
{
    // The offset keeps the handle non-null even for id 0; device 100 gets 0x7064. It is never
    // dereferenced here, only compared with null.
    return reinterpret_cast<void*>(quintptr(0x7000 + id));
}
// Above 32 bits, so that an id cut to 32 bits shows.
constexpr qint64 kUuidBase = 0x123456789A00LL;
}  // namespace

// Returns copies in the order of sending, so last() is the newest request of that type and an
// empty list means none went out.
QList<QJsonObject> SentLog::of(const QString& type) const
{
    QList<QJsonObject> out;
    for (const Sent& s : sent) {
        if (s.message.value(QStringLiteral("msgType")).toString() == type) out.append(s.message);
    }
    return out;
}

// The old facade is deleted before its pointer is overwritten, since nothing else would free it
// afterwards. The device and the test record then share the new facade, but the device side owns
// it, so the returned FaceDevice must not delete it.
FaceDevice MakeFaceDevice(pagetest::TestDevice* added, livetest::FacadeLog* log, SentLog* sent)
{
    DeviceIteminfo* dev = added->dev.get();
    // The device list deletes the facades of its devices.
    delete dev->m_dev;
    auto* facade = new FaceFacade(log, sent, dev);
    dev->m_dev = facade;
    added->facade = facade;
    dev->SupportFaceOP = true;
    dev->m_faceParamHandle = SessionHandle(dev->ID);
    dev->m_faceLinkStatus = QJsonObject{{"status", "success"}};
    dev->m_faceOperate = new FaceOperateObj(dev);
    return FaceDevice{added, facade};
}

// Rebuilds the style option for one row so that the delegate can compute its check box rectangle
// in viewport coordinates. The rectangle comes from visualRect, so the row has to be scrolled into
// view first.
QStyleOptionViewItem RowOption(const QTreeView* view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.widget = view;
    option.state |= QStyle::State_Enabled;
    return option;
}

// Takes an index of the source model and maps it through the view's proxy; a row the proxy filters
// out maps to an invalid index and fails the test here.
void ClickCheckBox(QTreeView* view, const QModelIndex& source)
{
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
    ASSERT_NE(proxy, nullptr);
    const QModelIndex index = proxy->mapFromSource(source);
    ASSERT_TRUE(index.isValid());
    view->scrollTo(index);
    auto* delegate = qobject_cast<VNCheckBoxDelegate*>(view->itemDelegate(index));
    ASSERT_NE(delegate, nullptr);
    const QRect box = delegate->checkBoxRect(RowOption(view, index), index);
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

void Drain()
{
    pagetest::Drain();
    // Processing events does not reliably deliver deleteLater() requests made outside an event
    // loop, so they are flushed explicitly; otherwise discarded widgets could still be found by
    // later lookups.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TextOf(const QWidget* root, const char* name)
{
    const QString objectName = QLatin1String(name);
    if (auto* edit = root->findChild<QLineEdit*>(objectName)) return edit->text();
    if (auto* label = root->findChild<QLabel*>(objectName)) return label->text();
    // A missing widget gives a text naming it, so a failed comparison tells which name was not
    // found.
    return QStringLiteral("<no %1>").arg(objectName);
}

void ClickButton(const QWidget* root, const char* name)
{
    auto* button = root->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
}

FarTimeZone::FarTimeZone() : m_saved(QString::fromLocal8Bit(qgetenv("TZ")))
{
    qputenv("TZ", "Pacific/Kiritimati");
    // The C library rereads TZ only through tzset(), so each change of the variable is followed by
    // it.
    tzset();
}

FarTimeZone::~FarTimeZone()
{
    if (m_saved.isEmpty()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", m_saved.toLocal8Bit());
    }
    tzset();
}

QStringList SentLog::summary() const
{
    QStringList out;
    for (const Sent& s : sent) {
        out << QStringLiteral("%1:%2").arg(s.device).arg(s.message.value(QStringLiteral("msgType")).toString());
    }
    return out;
}

FaceFacade::FaceFacade(livetest::FacadeLog* log, SentLog* sent, DeviceIteminfo* device)
    : livetest::FakeFacade(log), m_sent(sent), m_device(device)
{
}

int FaceFacade::sendHumanFaceParam(void* handle, const char* data, int size)
{
    // A null handle is refused before anything is logged, so such a request does not appear in
    // SentLog.
    if (handle == nullptr) return -5;
    const std::string text(data, size_t(size));
    m_sent->sent.push_back({m_device->ID, QJsonDocument::fromJson(QByteArray(data, size)).object()});
    std::string answer;
    // Any other outcome posts nothing yet still returns 0, so the caller sees a sent request that
    // stays unanswered.
    if (sim.Take(text, answer) == devsim::CSimFaceAnalytics::Outcome::Answer) {
        // As the face session does: the answer comes later, as an event to the device.
        QCoreApplication::postEvent(m_device, new QDevDataEvent(VNEvent::FaceRequest, answer.data(),
                                                               int(answer.size()), m_device));
    }
    return 0;
}

int FaceFacade::stopHumanFaceParam(void*)
{
    return 0;
}

// Takes the wall clock time as UTC on the current local date, the same date TodayText uses, so
// 8:00 here matches "08:00:00" there whatever the zone.
qint64 TodaySeconds(int hour, int minute)
{
    return QDateTime(QDate::currentDate(), QTime(hour, minute), Qt::UTC).toSecsSinceEpoch();
}

QString TodayText(const char* time)
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
}

// Spreads faces one minute apart from 08:00, cycling through channels and three persons. With two
// channels, i = 4 gives channel 0, 08:04, person 2 and ftId 104; nine faces give each person
// three. channels must not be 0.
devsim::SimFacePlan TodayFaces(int count, int channels)
{
    devsim::SimFacePlan plan;
    for (int i = 0; i < count; ++i) {
        devsim::SimSnapedFace face;
        face.uuid = kUuidBase + i;
        face.chn = i % channels;
        face.startTime = TodaySeconds(8, 0) + 60 * i;
        face.endTime = face.startTime + 3;
        face.person = 1 + i % 3;
        face.ftId = uint32_t(100 + i);
        plan.faces.push_back(face);
    }
    return plan;
}

devsim::SimFacePlan TodayObjects(int count)
{
    devsim::SimFacePlan plan;
    for (int i = 0; i < count; ++i) {
        devsim::SimSnapedObject object;
        // The offsets keep object and snap ids apart from each other and from face ids while a
        // plan stays within 1000 entries.
        object.uuid = kUuidBase + 1000 + i;
        object.snapId = kUuidBase + 2000 + i;
        object.chn = 0;
        object.startTime = TodaySeconds(8, 0) + 60 * i;
        object.type = 1 + i % 2;
        plan.objects.push_back(object);
    }
    return plan;
}

void FacePageFixture::SetUp()
{
    // A zone far from UTC: the page must show the devices' times unshifted.
    zone = std::make_unique<FarTimeZone>();
    watchdog = std::make_unique<facetest::ModalWatchdog>();
}

void FacePageFixture::TearDown()
{
    // The page goes first because it works on the devices and the world; the drain then runs its
    // pending deletions while both still exist.
    page.reset();
    drain();
    devices.clear();
    world.reset();
    drain();
    // These statics outlive the fixture and would carry over into the next test.
    FaceOperateObj::s_EngineType = 0;
    FaceOperateObj::s_SearchType = 0;
    zone.reset();
    watchdog.reset();
}

void FacePageFixture::build(int count, bool face, int channels)
{
    world = std::make_unique<pagetest::PageWorld>(0);
    for (int i = 0; i < count; ++i) {
        pagetest::DeviceSpec spec;
        // Ids run 100, 200 and so on, which is how summary() tells devices apart, as in
        // "200:AI_addCompareFaces".
        spec.id = quint64(100 * (i + 1));
        spec.channels = channels;
        // Face-capable, so that the device face picker finds the device in its tree.
        spec.caps = QJsonObject{{"ControlBitArray", QJsonArray{0x80}}};
        world->add(spec);
    }
    world->build();
    for (auto& added : world->devices) {
        world->group(added.get())->m_bFaceDevice = true;
        // The facades and face objects are in place before the page is created over these devices.
        devices.push_back(MakeFaceDevice(added.get(), &log, &sent));
    }
    page = std::make_unique<VNFaceID>(nullptr, nullptr);
    page->setFaceSearch(face);
    // Long enough for the simulator's answers, short enough that a lost answer fails quickly.
    page->setWaitGuardMs(5000);
    page->resize(1280, 800);
    page->show();
    child<QTreeView>("m_pGrpTree")->expandAll();
    drain();
}

void FacePageFixture::drain()
{
    Drain();
}

void FacePageFixture::tick(int device, int channel)
{
    ClickCheckBox(child<QTreeView>("m_pGrpTree"),
                  world->tree->model->getModelIndex(devices.at(size_t(device)).device->ch(channel)));
    drain();
}

void FacePageFixture::click(const char* name)
{
    ClickButton(page.get(), name);
    drain();
}

void FacePageFixture::clickTab(VNFaceDevBtn* tab)
{
    QTest::mouseClick(tab, Qt::LeftButton);
    drain();
}

void FacePageFixture::enterPage(const QString& text)
{
    auto* edit = child<QLineEdit>("m_pEditPage");
    edit->setText(text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    drain();
}

QString FacePageFixture::textOf(const char* name) const
{
    return TextOf(page.get(), name);
}

VNSearchPicWidget* FacePageFixture::grid() const
{
    return child<VNSearchPicWidget>("m_pSearchPic");
}

QList<VNFaceImageWidget*> FacePageFixture::tiles() const
{
    return grid()->tiles();
}

QStringList FacePageFixture::tabRow() const
{
    QStringList out;
    for (VNFaceDevBtn* tab : page->tabs()) {
        // A selected tab is marked by a trailing "*".
        out << tab->labelText() + (tab->selectedEx() ? QStringLiteral("*") : QString());
    }
    return out;
}

QList<qint64> FacePageFixture::lastIds(const char* type) const
{
    const QList<QJsonObject> messages = sent.of(QLatin1String(type));
    QList<qint64> out;
    if (messages.isEmpty()) return out;
    for (const QJsonValue& id : messages.last().value(QStringLiteral("data")).toObject().value(QStringLiteral("UUIds")).toArray()) {
        // Goes through a variant because QJsonValue::toInt() would return 0 for ids above 32 bits.
        out << id.toVariant().toLongLong();
    }
    return out;
}

}  // namespace facepagetest

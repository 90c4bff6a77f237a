#pragma once

// What the whole-client tests of the face search page share: the simulated recorder's snapped
// faces and objects (45 faces of persons 1 to 3 on channels 0 and 1, today 08:00-09:00 device
// time, and 4 humans and vehicles), the operator's hands on the page, and readings of what the
// device received and what the page shows (tile pictures are told apart by their colour).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "TestMedia.h"
#include "TitleBar.h"
#include "VNCheckBoxDelegate.h"
#include "VNFaceID.h"
#include "VNFaceImageWidget.h"
#include "VNFacePicWidget.h"
#include "VNFacePlaybackWidget.h"
#include "VNSearchPicWidget.h"
#include "VNTab.h"
#include "VnPushButton.h"
#include "WaitingDialog.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace faceclient {

using namespace liveview_client;

constexpr int kWaitMs = 20000;
constexpr int kFaces = 45;
constexpr int kPageSize = 30;
// Ids above 32 bits, so that an id cut short on the way shows.
constexpr qint64 kFaceIdBase = 0x2345678900LL;
constexpr qint64 kObjectIdBase = 0x3456789000LL;
constexpr qint64 kSnapIdBase = 0x4567890000LL;
constexpr int kObjects = 4;

// Device time, which the device counts as UTC seconds.
inline QDateTime todayAt(int hour, int minute, int second = 0)
{
    return QDateTime(QDate::currentDate(), QTime(hour, minute, second), Qt::UTC);
}

// Face i (by time): 80 s apart from 08:00:00, alternately on channels 0 and 1, persons 1, 2
// and 3 in turn.
inline qint64 faceTime(int i) { return todayAt(8, 0).toSecsSinceEpoch() + qint64(i) * 80; }
inline int faceChannel(int i) { return i % 2; }
inline int facePerson(int i) { return 1 + i % 3; }
// Object k: 10 minutes apart from 08:10:00, humans and vehicles in turn.
inline qint64 objectTime(int k) { return todayAt(8, 10).toSecsSinceEpoch() + qint64(k) * 600; }
inline int objectType(int k) { return k % 2 == 0 ? 1 : 2; }

inline QString timeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A recording of a channel made of 2 s pieces of the test pattern, one beginning at each of
// `begins` (in order): small, yet playable wherever a piece lies.
inline void addRecording(devsim::CDevSim& sim, uint32_t channel, const std::vector<QDateTime>& begins)
{
    namespace tm = vn::testmedia;
    std::vector<devsim::SimFrameBytes> frames;
    uint32_t frameNo = 1;
    for (const QDateTime& begin : begins) {
        tm::StreamSpec spec;  // 2 s, a key frame every second
        tm::FrameOptions options;
        options.firstTimeUs = uint64_t(begin.toMSecsSinceEpoch()) * 1000u;
        options.firstFrameNo = frameNo;
        options.channel = channel;
        for (tm::Frame& frame : tm::VideoFrames(spec, options)) frames.push_back(std::move(frame.bytes()));
        frameNo += uint32_t(spec.frames);
    }
    ASSERT_TRUE(sim.RecordingStore().Add(channel, std::move(frames)));
}

// A date-and-time field of the device (UTC).
inline QDateTime dateTimeOf(const devsim::SimDateTime& at)
{
    return QDateTime(QDate(at.year, at.month, at.day), QTime(at.hour, at.minute, at.second), Qt::UTC);
}

// Stored latest first, so that only the device's ordering by time gives the pages' order.
inline devsim::SimFacePlan snapPlan()
{
    devsim::SimFacePlan plan;
    for (int i = kFaces - 1; i >= 0; --i) {
        devsim::SimSnapedFace face;
        face.uuid = kFaceIdBase + i;
        face.chn = faceChannel(i);
        face.startTime = faceTime(i);
        face.endTime = face.startTime + 2;
        face.person = facePerson(i);
        face.ftId = uint32_t(500 + i);
        plan.faces.push_back(face);
    }
    for (int k = 0; k < kObjects; ++k) {
        devsim::SimSnapedObject object;
        object.uuid = kObjectIdBase + k;
        object.snapId = kSnapIdBase + 77 + k;
        object.chn = k % 2;
        object.startTime = objectTime(k);
        object.type = objectType(k);
        plan.objects.push_back(object);
    }
    return plan;
}

inline void facePlan(devsim::CSimFaceAnalytics& analytics)
{
    analytics.SetPlan(snapPlan());
}

// ---- the operator's hands ----

inline void click(QWidget* widget, QPoint at = QPoint())
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
    QApplication::processEvents();
}

// Runs `step` with the next modal dialog frame whose content is a Content.
template <typename Content>
inline void onDialog(std::function<void(Dialog_Base*)> step)
{
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, step, started] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        if (frame == nullptr || qobject_cast<Content*>(frame->getMainWidget()) == nullptr) {
            if (started->elapsed() > 2 * kWaitMs) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        step(frame);
    });
    timer->start(5);
}

inline void markToast()
{
    *Msg() << ToastKind::Notice << QStringLiteral("marker toast");
}

inline bool toastShows(const QString& text)
{
    return liveclient::WaitUntil([&] { return lastToast() == text; }, kWaitMs);
}

// Closes a page with its tab's close button (shown while the pointer is over the tab).
inline void closePage(QPointer<VNFaceID>& page)
{
    VNTab* tab = tabOf(page);
    ASSERT_NE(tab, nullptr);
    auto* closer = tab->findChild<VnPushButton*>();
    ASSERT_NE(closer, nullptr);
    closer->show();
    click(closer);
    liveclient::WaitUntil([&] { return page.isNull(); }, kWaitMs);
}

// The device's face session is open: the page's requests go out only then.
inline bool faceSessionOpen(DeviceIteminfo* dev)
{
    return liveclient::WaitUntil(
        [dev] {
            return dev != nullptr && dev->m_faceOperate != nullptr &&
                   dev->m_faceLinkStatus.value(QStringLiteral("status")).toString() == QLatin1String("success");
        },
        kLoginWaitMs);
}

inline bool faceSessionOpen() { return faceSessionOpen(device()); }

// Opens the page of a home tile ("m_pBtnFaceID", "m_pBtnCarID") as the operator does.
inline VNFaceID* openFromHome(const char* tileName)
{
    return liveclient::openPageFromHome<VNFaceID>(tileName, kWaitMs);
}

// The page's widgets, by the names its form gives them.
struct Form {
    explicit Form(VNFaceID* page) : page(page) {}

    template <class T>
    T* get(const char* name) const
    {
        return page->findChild<T*>(QLatin1String(name));
    }
    QTreeView* tree() const { return get<QTreeView>("m_pGrpTree"); }
    QAbstractButton* button(const char* name) const { return get<QAbstractButton>(name); }
    QString text(const char* edit) const
    {
        auto* line = get<QLineEdit>(edit);
        return line != nullptr ? line->text() : QStringLiteral("<no %1>").arg(QLatin1String(edit));
    }
    QString pageLabel() const { return get<QLabel>("m_pLabPage")->text(); }
    // The export button of the tab row (the style sheet's name "compareOPBtn" replaces its
    // form name, as it does for the compare strip's buttons).
    QAbstractButton* exportButton() const
    {
        auto* row = get<QWidget>("m_pDevBtnFrame");
        return row != nullptr ? row->findChild<QAbstractButton*>(QStringLiteral("compareOPBtn")) : nullptr;
    }
    VNSearchPicWidget* grid() const { return get<VNSearchPicWidget>("m_pSearchPic"); }
    VNFacePlaybackWidget* video() const { return get<VNFacePlaybackWidget>("m_pVideo"); }
    // The device tabs, in the order the tab row shows them.
    QList<QWidget*> tabs() const
    {
        QList<QWidget*> out;
        for (QWidget* tab : page->findChildren<QWidget*>(QStringLiteral("faceDevBtn"))) {
            if (tab->isVisible()) out << tab;
        }
        std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        return out;
    }
    static QString tabText(QWidget* tab)
    {
        auto* name = tab->findChild<QLabel*>(QStringLiteral("m_pLabName"));
        return name != nullptr ? name->text() : QString();
    }

    VNFaceID* page;
};

// Ticks (or unticks) a channel's check box in the page's tree, as a click on the box does.
inline void tick(QTreeView* view, vnChannelData* channel)
{
    ASSERT_NE(view, nullptr);
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
    ASSERT_NE(proxy, nullptr);
    view->expandAll();
    const QModelIndex row = proxy->mapFromSource(Model_ServiceLocator::getGroupModel()->indexFromObject(channel));
    ASSERT_TRUE(row.isValid()) << "channel " << channel->m_nChannelNo << " is not in the page's tree";
    view->scrollTo(row);
    QApplication::processEvents();
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(row);
    option.widget = view;
    auto* delegate = qobject_cast<VNCheckBoxDelegate*>(view->itemDelegate());
    ASSERT_NE(delegate, nullptr) << "the page's tree has no check box delegate";
    const QRect box = delegate->checkBoxRect(option, row);
    ASSERT_FALSE(box.isEmpty()) << "channel " << channel->m_nChannelNo << " shows no check box";
    click(view->viewport(), box.center());
}

inline int tickOf(vnChannelData* channel, int role)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    return tree->data(tree->getModelIndex(channel), role).toInt();
}

inline bool waiting()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<WaitingDialog*>(top) != nullptr && top->isVisible()) return true;
    }
    return false;
}

// ---- what the device received ----

inline QJsonObject parsed(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

inline QString typeOf(const QJsonObject& message)
{
    return message.value(QStringLiteral("msgType")).toString();
}

inline QJsonObject dataOf(const QJsonObject& message)
{
    return message.value(QStringLiteral("data")).toObject();
}

// The page's messages the device received from the `from`-th on (the face-alarm group lookup
// of the session left out).
inline QList<QJsonObject> receivedSince(devsim::CDevSim& sim, std::size_t from)
{
    QList<QJsonObject> out;
    const std::vector<std::string> texts = sim.Faces().Received();
    for (std::size_t i = from; i < texts.size(); ++i) {
        const QJsonObject message = parsed(texts[i]);
        if (typeOf(message).startsWith(QLatin1String("AI_getGroup"))) continue;
        out << message;
    }
    return out;
}

inline QStringList typesOf(const QList<QJsonObject>& messages)
{
    QStringList out;
    for (const QJsonObject& message : messages) out << typeOf(message);
    return out;
}

inline std::string described(const QList<QJsonObject>& messages)
{
    std::string out;
    for (const QJsonObject& message : messages) {
        out += QJsonDocument(message).toJson(QJsonDocument::Compact).left(300).toStdString() + "\n";
    }
    return out;
}

inline std::vector<qint64> idsOf(const QJsonObject& data)
{
    std::vector<qint64> out;
    for (const QJsonValue& id : data.value(QStringLiteral("UUIds")).toArray()) out.push_back(id.toVariant().toLongLong());
    return out;
}

inline std::vector<qint64> faceIds(int first, int count)
{
    std::vector<qint64> out;
    for (int i = first; i < first + count; ++i) out.push_back(kFaceIdBase + i);
    return out;
}

// ---- what the page shows ----

inline bool nearColour(QColor shown, uint32_t colour)
{
    return std::abs(shown.red() - int(colour >> 16 & 0xFF)) < 32 && std::abs(shown.green() - int(colour >> 8 & 0xFF)) < 32 &&
           std::abs(shown.blue() - int(colour & 0xFF)) < 32;
}

// The colour a face picture shows where a face's background is (below the eyes, beside the
// mouth's height it is still the background at the middle).
inline QColor faceColourOf(const QImage& image)
{
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() * 45 / 100);
}

inline QColor shownColour(QWidget* picture)
{
    return picture == nullptr ? QColor() : faceColourOf(picture->grab().toImage());
}

inline std::string colourText(QColor colour)
{
    return colour.name().toStdString();
}

// The face a tile shows, found from its title (the snap's time); -1 when no face has it.
inline int faceOfTile(VNFaceImageWidget* tile)
{
    const QDateTime at = QDateTime::fromString(tile->getTitleText(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!at.isValid()) return -1;
    const qint64 seconds = QDateTime(at.date(), at.time(), Qt::UTC).toSecsSinceEpoch();
    const qint64 offset = seconds - faceTime(0);
    if (offset < 0 || offset % 80 != 0 || offset / 80 >= kFaces) return -1;
    return int(offset / 80);
}

inline std::vector<int> shownFaces(VNSearchPicWidget* grid)
{
    std::vector<int> out;
    for (VNFaceImageWidget* tile : grid->tiles()) out.push_back(faceOfTile(tile));
    return out;
}

inline std::vector<int> faceRange(int first, int last, int step = 1)
{
    std::vector<int> out;
    for (int i = first; step > 0 ? i <= last : i >= last; i += step) out.push_back(i);
    return out;
}

// Every tile shows its face's person and channel.
inline ::testing::AssertionResult tilesShowTheirFaces(VNSearchPicWidget* grid)
{
    for (VNFaceImageWidget* tile : grid->tiles()) {
        const int face = faceOfTile(tile);
        if (face < 0) return ::testing::AssertionFailure() << "a tile titled " << tile->getTitleText().toStdString();
        const QColor colour = shownColour(tile->findChild<VNFacePicWidget*>(QStringLiteral("m_pWidgetPic")));
        if (!nearColour(colour, vn::testmedia::FaceColour(facePerson(face)))) {
            return ::testing::AssertionFailure() << "face " << face << " should show person " << facePerson(face)
                                                 << ", shows " << colourText(colour);
        }
        auto* channel = tile->findChild<QLabel*>(QStringLiteral("m_pLabCh"));
        if (channel == nullptr || channel->text() != QStringLiteral("Ch%1").arg(faceChannel(face) + 1)) {
            return ::testing::AssertionFailure() << "face " << face << " labelled "
                                                 << (channel ? channel->text().toStdString() : "nothing");
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- modal windows, answered in turn while they run ----

// Each step looks at the active modal window and returns true once it has dealt with it; the
// next step then waits for its own window. Modal windows that no step takes (the waiting
// dialogs) are left alone. Steps that take too long make it close the window, so that the test
// goes on.
class ModalSteps : public QObject
{
public:
    using Step = std::function<bool(QWidget* modal)>;

    explicit ModalSteps(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalSteps::look);
        m_timer.start(50);
        m_clock.start();
    }
    bool done() const { return m_next == m_steps.size(); }
    // The step now looked for (for a failure's message).
    std::size_t next() const { return m_next; }
    bool gaveUp = false;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || done()) return;
        if (m_clock.elapsed() > 3 * kWaitMs) {
            gaveUp = true;
            if (auto* frame = qobject_cast<Dialog_Base*>(modal)) {
                frame->closeDialog();
            } else if (auto* other = qobject_cast<QDialog*>(modal)) {
                other->reject();
            }
            return;
        }
        // A step that runs a nested loop is not tried again from inside it.
        if (m_busy) return;
        m_busy = true;
        if (m_steps[m_next](modal)) ++m_next;
        m_busy = false;
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_busy = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

template <class Content>
Content* contentOf(QWidget* modal)
{
    auto* frame = qobject_cast<Dialog_Base*>(modal);
    return frame != nullptr ? qobject_cast<Content*>(frame->getMainWidget()) : nullptr;
}

}  // namespace faceclient

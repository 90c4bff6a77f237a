#pragma once

// What the whole-client tests of the face database page share: the operator's hands on the
// page (the home tile, the device list, the paging row, the buttons, the modal dialogs the
// page opens) and readings of what a device received and what the page shows. The generic
// readings (received messages, toasts, pictures of a window) come from the face search
// page's support.
//
// The home tile of the page belongs to the "vantelis-ai" edition: every run starts the client
// as that edition, and the operator reaches the page through the tile.
//
// The run: two simulated face devices. Device A (the first simulator, run.sim()) holds the
// groups "Staff" (1) and "Stranger" (2), 41 persons in "Staff" ("Person 1".., "ID0001"..,
// "555-0001"..) and a face database of 5,000,000 bytes; device B (run.twin()) holds nothing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "DeviceIteminfo.h"
#include "FaceClientSupport.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "VNTab.h"
#include "XmlLanguage.h"
#include "VnPushButton.h"

namespace facedbclient {

using namespace liveview_client;
using faceclient::click;
using faceclient::dataOf;
using faceclient::described;
using faceclient::faceSessionOpen;
using faceclient::markToast;
using faceclient::parsed;
using faceclient::toastShows;
using faceclient::typeOf;
using faceclient::typesOf;

constexpr int kWaitMs = 20000;
constexpr int kPageSize = 20;
constexpr const char* kPageName = "VNFaceConfig";  // the page's class
constexpr const char* kTileName = "m_pBtnFaceConfig";
constexpr const char* kEdition = "vantelis-ai";  // the edition whose home page offers the tile

// ---- the run ----

constexpr qint64 kStaffGroup = 1;
constexpr qint64 kStrangerGroup = 2;
constexpr int kStaffPersons = 41;
// Above 32 bits, so that an id cut short on the way shows.
constexpr qint64 kPersonIdBase = 0x6000000001LL;
constexpr std::size_t kDatabaseBytes = 5000000;
constexpr uint32_t kDatabaseSeed = 7;

inline void planA(devsim::CSimFaceAnalytics& faces)
{
    devsim::SimFacePlan plan;
    plan.groups = {{kStaffGroup, "Staff", 0, 0}, {kStrangerGroup, "Stranger", 0, 0}};
    devsim::SimAddLibraryPersons(plan, kStaffGroup, kStaffPersons, kPersonIdBase, 1);
    faces.SetPlan(plan);
    faces.SetDatabase(kDatabaseBytes, kDatabaseSeed);
}

inline void planB(devsim::CSimFaceAnalytics& faces)
{
    faces.SetPlan(devsim::SimFacePlan());
}

// Options of a run with devices A and B, the client started as the edition that offers the
// page (further options as given).
inline liveclient::Options twoFaceDevices(liveclient::Options options = liveclient::Options())
{
    if (options.edition.empty()) options.edition = kEdition;
    options.faceDevice = true;
    options.twinDevice = true;
    if (!options.facePlan) options.facePlan = planA;
    if (!options.twinFacePlan) options.twinFacePlan = planB;
    return options;
}

// The client's device object of a simulator (found by its port).
inline DeviceIteminfo* deviceOf(devsim::CDevSim& sim)
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    if (devices == nullptr) return nullptr;
    for (DeviceIteminfo* dev : devices->m_devMap) {
        if (dev != nullptr && dev->Port == sim.Port()) return dev;
    }
    return nullptr;
}

// Both devices logged in, with their face sessions open and their face groups received.
inline ::testing::AssertionResult bothReady(liveclient::Run& run)
{
    DeviceIteminfo* a = nullptr;
    DeviceIteminfo* b = nullptr;
    const bool ready = liveclient::WaitUntil(
        [&] {
            a = deviceOf(run.sim());
            b = deviceOf(run.twin());
            for (DeviceIteminfo* dev : {a, b}) {
                if (dev == nullptr || !dev->m_isOnline || dev->m_faceOperate == nullptr || !dev->m_faceGroupsReceived ||
                    dev->m_faceLinkStatus.value(QStringLiteral("status")).toString() != QLatin1String("success")) {
                    return false;
                }
            }
            return true;
        },
        kLoginWaitMs);
    if (ready) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "devices A and B did not both log in with their face sessions and groups";
}

// The ids of persons first .. first + count - 1 of device A (counted from 0).
inline std::vector<qint64> personIds(int first, int count)
{
    std::vector<qint64> out;
    for (int i = first; i < first + count; ++i) out.push_back(kPersonIdBase + i);
    return out;
}

// What the face table shows for person i of device A: "name|ID code|phone".
inline QString personRow(int i)
{
    const QString number = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    return QStringLiteral("Person %1|ID%2|555-%2").arg(i + 1).arg(number);
}

// The face analytics stop that leaving the page sends.
inline QJsonObject stopMessage()
{
    return QJsonObject{{QStringLiteral("msgType"), QStringLiteral("AI_stopSearchSnapedFaces")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("MsgId"), QStringLiteral("VMS")},
                                                            {QStringLiteral("Engine"), QJsonArray{0, 1}}}}};
}

// ---- the page ----

// The page, found by its class among the shown widgets (the main window names its pages by
// their keys); null when none shows.
inline QWidget* shownPage()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QWidget* found : top->findChildren<QWidget*>()) {
            if (found->inherits(kPageName) && found->isVisible()) return found;
        }
    }
    return nullptr;
}

// Why the last openFaceDbPage() returned null (for the failure message).
inline QString& openFailure()
{
    static QString reason;
    return reason;
}

// Opens the page from its home tile as the operator does; null when it does not show (the
// reason in openFailure()).
inline QWidget* openFaceDbPage()
{
    openFailure().clear();
    if (!liveclient::clickHomeTile(kTileName, &openFailure())) return nullptr;
    QWidget* page = nullptr;
    if (!liveclient::WaitUntil([&] { return (page = shownPage()) != nullptr; }, kWaitMs)) {
        openFailure() = QStringLiteral("the tile's click showed no page");
    }
    return page;
}

// Closes the page with its tab's close button (shown while the pointer is over the tab).
inline void closeFaceDbPage(QPointer<QWidget>& page)
{
    ASSERT_FALSE(page.isNull());
    VNTab* tab = tabOf(page);
    ASSERT_NE(tab, nullptr);
    auto* closer = tab->findChild<VnPushButton*>();
    ASSERT_NE(closer, nullptr);
    closer->show();
    click(closer);
    liveclient::WaitUntil([&] { return page.isNull(); }, kWaitMs);
}

// The page's widgets, by the names its form gives them.
struct Form {
    explicit Form(QWidget* page) : page(page) {}

    template <class T>
    T* get(const char* name) const
    {
        return page->findChild<T*>(QLatin1String(name));
    }
    QListWidget* devices() const { return get<QListWidget>("m_pListGroup"); }
    QTableView* faces() const { return get<QTableView>("m_pFaceView"); }
    QTableView* databases() const { return get<QTableView>("m_pDataView"); }
    QAbstractButton* button(const char* name) const { return get<QAbstractButton>(name); }
    QPushButton* addButton() const { return get<QPushButton>("m_pBtnAdd"); }
    QPushButton* refreshButton() const { return get<QPushButton>("m_pBtnRefresh"); }
    QPushButton* deleteButton() const { return get<QPushButton>("m_pBtnDelete"); }
    QString pageLabel() const
    {
        auto* label = get<QLabel>("m_pLabPage");
        return label != nullptr ? label->text() : QStringLiteral("<no m_pLabPage>");
    }
    QString pageText() const
    {
        auto* line = get<QLineEdit>("m_pLinePage");
        return line != nullptr ? line->text() : QStringLiteral("<no m_pLinePage>");
    }
    bool pagingShown() const
    {
        auto* label = get<QLabel>("m_pLabPage");
        return label != nullptr && label->isVisible();
    }
    // The names of the device list, in its order.
    QStringList deviceNames() const
    {
        QStringList out;
        QListWidget* list = devices();
        for (int i = 0; list != nullptr && i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // The check box over the face table's header.
    QCheckBox* headerBox() const
    {
        QTableView* table = faces();
        return table != nullptr ? table->horizontalHeader()->findChild<QCheckBox*>() : nullptr;
    }

    QWidget* page;
};

// Clicks a device of the page's list by its name, as the operator does.
inline void clickDevice(const Form& form, const QString& name)
{
    QListWidget* list = form.devices();
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << "no device " << name.toStdString() << " in the page's list";
    list->scrollToItem(items.first());
    click(list->viewport(), list->visualItemRect(items.first()).center());
}

// Clicks a paging button ("m_pBtnFirst", "m_pBtnPrev", "m_pBtnNext", "m_pBtnLast").
inline void clickPaging(const Form& form, const char* name)
{
    click(form.get<QWidget>(name));
}

// Types a page number into the page box (the next paging button works from it).
inline void typePage(const Form& form, int page)
{
    auto* line = form.get<QLineEdit>("m_pLinePage");
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, QString::number(page));
}

// The text a cell of the face table shows (display role, as the delegate paints it).
inline QString cellText(const Form& form, int row, int column)
{
    QTableView* table = form.faces();
    if (table == nullptr || table->model() == nullptr) return QString();
    return table->model()->index(row, column).data().toString();
}

// The rows of the face table, each "name|ID code|phone".
inline QStringList shownRows(const Form& form)
{
    QStringList out;
    QTableView* table = form.faces();
    for (int row = 0; table != nullptr && table->model() != nullptr && row < table->model()->rowCount(); ++row) {
        out << QStringLiteral("%1|%2|%3").arg(cellText(form, row, 1), cellText(form, row, 2), cellText(form, row, 3));
    }
    return out;
}

inline int faceRows(const Form& form)
{
    QTableView* table = form.faces();
    return table != nullptr && table->model() != nullptr ? table->model()->rowCount() : -1;
}

// Clicks a row's check box in the face table (the check column's cell, where the delegate
// draws the box).
inline void clickRowCheck(const Form& form, int row)
{
    QTableView* table = form.faces();
    ASSERT_NE(table, nullptr);
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    ASSERT_FALSE(cell.isEmpty()) << "row " << row << " is not shown";
    click(table->viewport(), cell.center());
}

// Whether the busy dialog of a wait is shown.
inline bool waiting() { return faceclient::waiting(); }

// Clicks a device and waits until its listing has ended with `rows` rows shown.
inline ::testing::AssertionResult listDevice(const Form& form, const QString& name, int rows)
{
    clickDevice(form, name);
    if (liveclient::WaitUntil([&] { return faceRows(form) == rows && !waiting(); }, kWaitMs)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << name.toStdString() << " shows " << faceRows(form) << " rows, not " << rows;
}

// Runs the client once with devices A and B (twoFaceDevices(options)) logged in and the page
// open from its home tile; the body gets the run, the page (null once closed) and its form.
inline void runWithPage(liveclient::Options options,
                        const std::function<void(liveclient::Run&, QPointer<QWidget>&, Form&)>& body)
{
    liveclient::Run run(twoFaceDevices(std::move(options)));
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live&) {
        ASSERT_TRUE(bothReady(run));
        QPointer<QWidget> page = openFaceDbPage();
        ASSERT_FALSE(page.isNull()) << openFailure().toStdString();
        Form form(page);
        body(run, page, form);
    });
}

// ---- modal dialogs ----

// Runs `act` once on the first shown widget of class T while something else (a modal
// dialog's event loop) runs; keeps looking every 50 ms until it has acted or is destroyed.
template <class T>
class WhenShown : public QObject
{
public:
    explicit WhenShown(std::function<void(T*)> act) : m_act(std::move(act))
    {
        connect(&m_timer, &QTimer::timeout, this, &WhenShown::look);
        m_timer.start(50);
    }
    bool acted() const { return m_acted; }

private:
    void look()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            T* found = qobject_cast<T*>(top);
            if (found == nullptr) found = top->findChild<T*>();
            if (found != nullptr && found->isVisible()) {
                m_timer.stop();
                m_acted = true;
                m_act(found);
                return;
            }
        }
    }

    std::function<void(T*)> m_act;
    QTimer m_timer;
    bool m_acted = false;
};

// ---- what a device received ----

// The face messages a device received from the `from`-th on (the group lookups of the
// session left out).
inline QList<QJsonObject> receivedSince(devsim::CDevSim& sim, std::size_t from)
{
    return faceclient::receivedSince(sim, from);
}

inline std::size_t receivedCount(devsim::CDevSim& sim) { return sim.Faces().Received().size(); }

// The messages of one type among `messages`.
inline QList<QJsonObject> ofType(const QList<QJsonObject>& messages, const char* type)
{
    QList<QJsonObject> out;
    for (const QJsonObject& message : messages) {
        if (typeOf(message) == QLatin1String(type)) out << message;
    }
    return out;
}

// The ids a face request asked for ("FacesId"), as 64-bit integers.
inline std::vector<qint64> askedIds(const QJsonObject& message)
{
    std::vector<qint64> out;
    for (const QJsonValue& id : dataOf(message).value(QStringLiteral("FacesId")).toArray()) {
        out.push_back(id.toVariant().toLongLong());
    }
    return out;
}

}  // namespace facedbclient

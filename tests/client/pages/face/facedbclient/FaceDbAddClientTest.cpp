// The face database page's add and edit dialog in the whole client against two simulated
// face devices. Device A holds "Staff" (1) and "Stranger" (2) with 41 persons in "Staff";
// device B holds nothing. The operator adds a face on A with both devices checked (B first
// gets the group, then the face with B's own new group id), and edits a listed face, which
// modifies that person by its id on each checked device instead of adding another.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

#include "AddOptionDialog.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceDbCell.h"
#include "FaceDbClientSupport.h"
#include "TestMedia.h"
#include "VNApplyToDeviceDelegate.h"
#include "VNEquipmentModel.h"
#include "VNFaceConfig.h"
#include "VNFaceConfigAddFaceDialog.h"
#include "VNFaceConfigDelegate.h"
#include "VNFaceConfigModel.h"
#include "XmlLanguage.h"

namespace {

using namespace facedbclient;

constexpr int kPersonsOfA = 41;
constexpr int kRefused = 9;

void addRoadPlanA(devsim::CSimFaceAnalytics& faces)
{
    devsim::SimFacePlan plan;
    plan.groups = {{1, "Staff", 0, 0}, {2, "Stranger", 0, 0}};
    devsim::SimAddLibraryPersons(plan, 1, kPersonsOfA, 100);
    faces.SetPlan(plan);
}

void addRoadPlanB(devsim::CSimFaceAnalytics& faces)
{
    faces.SetPlan(devsim::SimFacePlan());
}

DeviceIteminfo* deviceInRow(int row)
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    return devices != nullptr ? devices->getDeviceByRow(row) : nullptr;
}

// Steps run one after the other on whatever modal window is active; a step that does not
// find its window yet is tried again 50 ms later. A step that opens a further modal window
// does so from the event loop, so that the steps keep running inside it.
class AddDialogSteps : public QObject
{
public:
    using Step = std::function<bool(QWidget* modal)>;

    explicit AddDialogSteps(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &AddDialogSteps::look);
        m_timer.start(50);
        m_clock.start();
    }
    bool done() const { return m_next == m_steps.size(); }
    std::size_t next() const { return m_next; }
    bool gaveUp = false;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || done() || m_busy) return;
        if (m_clock.elapsed() > 3 * kWaitMs) {
            gaveUp = true;
            if (auto* frame = qobject_cast<Dialog_Base*>(modal)) {
                frame->closeDialog();
            } else if (auto* other = qobject_cast<QDialog*>(modal)) {
                other->reject();
            }
            return;
        }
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
Content* frameContent(QWidget* modal)
{
    auto* frame = qobject_cast<Dialog_Base*>(modal);
    return frame != nullptr ? qobject_cast<Content*>(frame->getMainWidget()) : nullptr;
}

// Clicks from the event loop, so that a modal window the click opens runs outside the step.
void clickLater(QWidget* widget)
{
    QTimer::singleShot(0, widget, [widget] { QTest::mouseClick(widget, Qt::LeftButton); });
}

// The dialog's device table and its rows' "Result" texts.
QTableView* deviceTable(QWidget* dialog)
{
    return dialog->findChild<QTableView*>(QStringLiteral("m_pTableDev"));
}

QStringList resultTexts(QWidget* dialog)
{
    QStringList out;
    QTableView* table = deviceTable(dialog);
    for (int row = 0; table != nullptr && row < table->model()->rowCount(); ++row) {
        out << table->model()->index(row, 3).data().toString();
    }
    return out;
}

// Scrolls the device table to its "Result" column, as the operator does to read it.
void showResults(QWidget* dialog)
{
    QTableView* table = deviceTable(dialog);
    if (table != nullptr) table->scrollTo(table->model()->index(0, 3), QAbstractItemView::PositionAtCenter);
}

// A press on the check box of a row of the dialog's device table.
void clickDeviceBox(QWidget* dialog, int row)
{
    QTableView* table = deviceTable(dialog);
    ASSERT_NE(table, nullptr);
    auto* delegate = qobject_cast<VNApplyToDeviceDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(table->model()->index(row, 0));
    option.widget = table;
    option.state |= QStyle::State_Enabled;
    click(table->viewport(), delegate->getCheckBoxRect(option).center());
}

void typeInto(QWidget* dialog, const char* name, const QString& text)
{
    auto* line = dialog->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(line, nullptr) << name;
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

QPushButton* buttonOf(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// The picture source dialog: "local".
AddDialogSteps::Step chooseLocal()
{
    return [](QWidget* modal) {
        auto* choice = frameContent<AddOptionDialog>(modal);
        if (choice == nullptr) return false;
        auto* local = choice->findChild<QPushButton*>(QStringLiteral("m_pBtnLocal"));
        if (local == nullptr) return false;
        clickLater(local);
        return true;
    };
}

// The file chooser: the path typed into its name field, then Open.
AddDialogSteps::Step chooseFile(const QString& path)
{
    return [path](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (chooser == nullptr) return false;
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return false;
        name->setText(QLatin1Char('"') + path + QLatin1Char('"'));
        QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
        return true;
    };
}

// The add or edit dialog, shown and not waiting: `body` acts in it.
AddDialogSteps::Step inDialog(std::function<void(Dialog_Base*, VNFaceConfigAddFaceDialog*)> body)
{
    return [body](QWidget* modal) {
        auto* dialog = frameContent<VNFaceConfigAddFaceDialog>(modal);
        if (dialog == nullptr || !dialog->isVisible() || dialog->isWaiting()) return false;
        body(qobject_cast<Dialog_Base*>(modal), dialog);
        return true;
    };
}

// Records, row by row, every text the dialog's "Result" column shows while a save waits
// (each change the table is told of).
struct RowWatch {
    std::vector<QStringList> seen;
    QMetaObject::Connection changes;
    void start(QWidget* dialog)
    {
        changes = QObject::connect(deviceTable(dialog)->model(), &QAbstractItemModel::dataChanged,
                                   [this, dialog] { look(dialog); });
    }
    void stop() { QObject::disconnect(changes); }
    void look(QWidget* dialog)
    {
        const QStringList rows = resultTexts(dialog);
        seen.resize(std::max(seen.size(), std::size_t(rows.size())));
        for (int i = 0; i < rows.size(); ++i) {
            QStringList& texts = seen[std::size_t(i)];
            if (!rows.at(i).isEmpty() && (texts.isEmpty() || texts.last() != rows.at(i))) texts << rows.at(i);
        }
    }
};

// A client with A and B logged in, their face sessions and groups in, the page open and A's
// first page of faces listed.
struct AddRoad {
    QWidget* page = nullptr;
    DeviceIteminfo* a = nullptr;
    DeviceIteminfo* b = nullptr;
};

void openListingA(AddRoad& road)
{
    road.a = deviceInRow(0);
    road.b = deviceInRow(1);
    ASSERT_NE(road.a, nullptr);
    ASSERT_NE(road.b, nullptr);
    ASSERT_TRUE(liveclient::WaitUntil(
        [&] { return faceSessionOpen(road.a) && faceSessionOpen(road.b) && road.a->m_faceGroupsReceived &&
                     road.b->m_faceGroupsReceived; },
        kLoginWaitMs));
    road.page = openFaceDbPage();
    // The main window names a page's widget after its page key, not its form.
    if (road.page == nullptr) road.page = liveclient::WaitForShown<VNFaceConfig>(kWaitMs);
    ASSERT_NE(road.page, nullptr);
    const Form form(road.page);
    clickDevice(form, road.a->Name);
    ASSERT_TRUE(liveclient::WaitUntil([&] { return faceRows(form) == kPageSize && !waiting(); }, kWaitMs));
}

QString headPicture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("head.jpg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    const std::vector<uint8_t> jpeg = vn::testmedia::FacePicture(7);
    file.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size()));
    return path;
}

qint64 groupIdOf(devsim::CDevSim& sim, const std::string& name)
{
    for (const devsim::SimFaceGroup& g : sim.Faces().Plan().groups) {
        if (g.name == name) return g.id;
    }
    return -1;
}

QJsonObject sentFace(const QJsonObject& message)
{
    return dataOf(message).value(QStringLiteral("FaceInfo")).toArray().at(0).toObject();
}

// Add on A with both devices checked; B answers its face with `bResult`.
void addOnBoth(int bResult, const QStringList& finalRows, const char* shotName)
{
    liveclient::Options options;
    options.faceDevice = true;
    options.twinDevice = true;
    options.facePlan = addRoadPlanA;
    options.twinFacePlan = [bResult](devsim::CSimFaceAnalytics& faces) {
        addRoadPlanB(faces);
        if (bResult != 0) faces.FailNext("AI_addFaces", bResult);
    };
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    QTemporaryDir dir;
    const QString picture = headPicture(dir);
    ASSERT_FALSE(picture.isEmpty());

    runClient(run, [&](Live&) {
        AddRoad road;
        openListingA(road);
        if (::testing::Test::HasFatalFailure()) return;
        const std::size_t fromA = receivedCount(run.sim());
        const std::size_t fromB = receivedCount(run.twin());

        bool refusedWithoutPicture = false;
        bool saved = false;
        QStringList rowsAfterSave;
        RowWatch watch;
        AddDialogSteps steps({
            inDialog([&](Dialog_Base*, VNFaceConfigAddFaceDialog* dialog) {
                clickDeviceBox(dialog, 1);  // B; A's row comes checked
                typeInto(dialog, "m_pLineNameEditPage", QStringLiteral("Bob"));
                typeInto(dialog, "m_pLineAgeEditPage", QStringLiteral("33"));
                markToast();
                click(buttonOf(dialog, "m_pBtnSaveEditPage"));
                refusedWithoutPicture = toastShows(LoadStringFromID(1315));
                clickLater(buttonOf(dialog, "m_pBtnChangeHead"));
            }),
            chooseLocal(),
            chooseFile(picture),
            inDialog([&](Dialog_Base*, VNFaceConfigAddFaceDialog* dialog) {
                shot(dialog, "facedb-add-filled");
                watch.start(dialog);
                QPushButton* save = buttonOf(dialog, "m_pBtnSaveEditPage");
                QTimer::singleShot(0, save, [&, save, dialog] {
                    QTest::mouseClick(save, Qt::LeftButton);
                    saved = true;
                    watch.look(dialog);
                    rowsAfterSave = resultTexts(dialog);
                });
            }),
            [&](QWidget* modal) {
                auto* dialog = frameContent<VNFaceConfigAddFaceDialog>(modal);
                if (dialog == nullptr || !saved) return false;
                watch.stop();
                showResults(dialog);
                shot(dialog, shotName);
                qobject_cast<Dialog_Base*>(modal)->closeDialog();
                return true;
            },
        });
        click(Form(road.page).addButton());
        ASSERT_TRUE(liveclient::WaitUntil([&] { return steps.done() || steps.gaveUp; }, 4 * kWaitMs));
        ASSERT_FALSE(steps.gaveUp) << "stuck at step " << steps.next();

        EXPECT_TRUE(refusedWithoutPicture) << "Save without a head picture shows toast 1315";
        EXPECT_EQ(rowsAfterSave, finalRows);
        // Each row waited on its own and settled on its own device's answer.
        ASSERT_EQ(watch.seen.size(), 2u);
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(watch.seen[std::size_t(row)], QStringList({"Adding face", finalRows.at(row)}))
                << "row " << row;
        }

        const QList<QJsonObject> toA = receivedSince(run.sim(), fromA);
        const QList<QJsonObject> toB = receivedSince(run.twin(), fromB);
        ASSERT_EQ(ofType(toA, "AI_addFaces").size(), 1) << described(toA);
        EXPECT_TRUE(ofType(toA, "AI_addGroup").isEmpty()) << described(toA);
        EXPECT_EQ(sentFace(ofType(toA, "AI_addFaces").at(0)).value("GrpId").toVariant().toLongLong(), 1);

        QStringList bTypes;
        for (const QJsonObject& m : toB) {
            if (typeOf(m) == "AI_addGroup" || typeOf(m) == "AI_addFaces") bTypes << typeOf(m);
        }
        EXPECT_EQ(bTypes, QStringList({"AI_addGroup", "AI_addFaces"})) << described(toB);
        ASSERT_FALSE(ofType(toB, "AI_addGroup").isEmpty());
        const QJsonObject groupData = dataOf(ofType(toB, "AI_addGroup").at(0));
        EXPECT_EQ(groupData.value("Group").toArray(),
                  QJsonArray({QJsonObject{{"Name", "Staff"}, {"DetectType", 0}, {"Id", -1}}}));
        const qint64 bStaff = groupIdOf(run.twin(), "Staff");
        ASSERT_GT(bStaff, 0);
        ASSERT_FALSE(ofType(toB, "AI_addFaces").isEmpty());
        EXPECT_EQ(sentFace(ofType(toB, "AI_addFaces").at(0)).value("GrpId").toVariant().toLongLong(), bStaff);
        EXPECT_EQ(run.sim().Faces().Plan().persons.size(), std::size_t(kPersonsOfA + 1));
        EXPECT_EQ(run.twin().Faces().Plan().persons.size(), bResult == 0 ? 1u : 0u);
    });
}

TEST(FaceDbAddClient, AddOnBothDevicesCreatesTheGroupOnBAndSettlesEachRow)
{
    addOnBoth(0, {"Adding complete", "Adding complete"}, "facedb-add-done");
}

TEST(FaceDbAddClient, ARefusalOfBLeavesAsRowComplete)
{
    addOnBoth(kRefused, {"Adding complete", "Failed to add"}, "facedb-add-b-refused");
}

TEST(FaceDbAddClient, EditModifiesTheListedFaceByItsIdOnEachCheckedDevice)
{
    liveclient::Options options;
    options.faceDevice = true;
    options.twinDevice = true;
    options.facePlan = addRoadPlanA;
    options.twinFacePlan = addRoadPlanB;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();

    runClient(run, [&](Live&) {
        AddRoad road;
        openListingA(road);
        if (::testing::Test::HasFatalFailure()) return;
        const Form form(road.page);
        const QString listedName = cellText(form, 0, 1);
        const qint64 listedId =
            Model_ServiceLocator::getFaceConfigModel()->getInfo(0).value("Id").toVariant().toLongLong();
        const std::size_t fromA = receivedCount(run.sim());
        const std::size_t fromB = receivedCount(run.twin());

        QString shownName;
        QStringList rowsAfterSave;
        bool saved = false;
        AddDialogSteps steps({
            inDialog([&](Dialog_Base*, VNFaceConfigAddFaceDialog* dialog) {
                shownName = dialog->findChild<QLineEdit*>(QStringLiteral("m_pLineNameEditPage"))->text();
                clickDeviceBox(dialog, 1);
                typeInto(dialog, "m_pLineNameEditPage", QStringLiteral("Renamed"));
                shot(dialog, "facedb-edit-filled");
                QPushButton* save = buttonOf(dialog, "m_pBtnSaveEditPage");
                QTimer::singleShot(0, save, [&, save, dialog] {
                    QTest::mouseClick(save, Qt::LeftButton);
                    saved = true;
                    rowsAfterSave = resultTexts(dialog);
                });
            }),
            [&](QWidget* modal) {
                auto* dialog = frameContent<VNFaceConfigAddFaceDialog>(modal);
                if (dialog == nullptr || !saved) return false;
                showResults(dialog);
                shot(dialog, "facedb-edit-done");
                qobject_cast<Dialog_Base*>(modal)->closeDialog();
                return true;
            },
        });
        // The edit button of the first row, drawn by the delegate in the button column.
        QTableView* table = form.faces();
        const QRect cell = table->visualRect(table->model()->index(0, VNFaceConfigDelegate::kButtonColumn));
        click(table->viewport(), FaceDbCell::buttonRect(cell, VNFaceConfigDelegate::kEditButton).center());
        ASSERT_TRUE(liveclient::WaitUntil([&] { return steps.done() || steps.gaveUp; }, 4 * kWaitMs));
        ASSERT_FALSE(steps.gaveUp) << "stuck at step " << steps.next();

        EXPECT_EQ(shownName, listedName);
        // B never held the person: it refuses, A changes it in place.
        EXPECT_EQ(rowsAfterSave, QStringList({"Editing complete", "Failed to Edit"}));
        const QList<QJsonObject> toA = receivedSince(run.sim(), fromA);
        const QList<QJsonObject> toB = receivedSince(run.twin(), fromB);
        EXPECT_TRUE(ofType(toA, "AI_addFaces").isEmpty()) << described(toA);
        EXPECT_TRUE(ofType(toB, "AI_addFaces").isEmpty()) << described(toB);
        ASSERT_EQ(ofType(toA, "AI_modifyFaces").size(), 1) << described(toA);
        ASSERT_EQ(ofType(toB, "AI_modifyFaces").size(), 1) << described(toB);
        for (const QJsonObject& modify : {ofType(toA, "AI_modifyFaces").at(0), ofType(toB, "AI_modifyFaces").at(0)}) {
            EXPECT_EQ(dataOf(modify).value("MsgId").toString(), "Face_Config_VMS");
            EXPECT_EQ(sentFace(modify).value("Id").toVariant().toLongLong(), listedId);
            EXPECT_EQ(sentFace(modify).value("Name").toString(), "Renamed");
        }
        const std::vector<devsim::SimLibraryPerson> persons = run.sim().Faces().Plan().persons;
        EXPECT_EQ(persons.size(), std::size_t(kPersonsOfA));
        const auto edited = std::find_if(persons.begin(), persons.end(),
                                         [&](const devsim::SimLibraryPerson& p) { return p.id == listedId; });
        ASSERT_NE(edited, persons.end());
        EXPECT_EQ(edited->name, "Renamed");
        EXPECT_EQ(run.twin().Faces().Plan().persons.size(), 0u);
    });
}

}  // namespace

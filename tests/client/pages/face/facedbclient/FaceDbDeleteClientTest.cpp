// The face database page deletes checked faces on two devices in the whole client: the
// operator checks two faces of device A, presses Delete, checks device B in the dialog and
// presses OK; each device receives one "AI_deleteFaces" naming both faces by their MD5, each
// device's row says "Delete complete", and closing the dialog reloads A's shorter list.

#include <QJsonDocument>
#include <QToolButton>

#include <memory>

#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "FaceDbClientSupport.h"
#include "FaceDbCell.h"
#include "VNFaceConfigDeviceDialog.h"

namespace {

using namespace facedbclient;

// The MD5 of the picture of A's person of that name, as the device computes it.
QString md5Of(devsim::CDevSim& sim, const QString& name)
{
    for (const devsim::SimLibraryPerson& person : sim.Faces().Plan().persons) {
        if (QString::fromStdString(person.name) == name) return QString::fromStdString(devsim::SimMd5Hex(person.image));
    }
    return QStringLiteral("<no person %1>").arg(name);
}

std::string compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The "Result" column of the dialog's device table, row by row.
QStringList resultTexts(QTableView* table)
{
    QStringList out;
    QAbstractItemModel* model = table->model();
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) out << model->index(row, 3).data().toString();
    return out;
}

// A press on a row's check box, where the face database's delegates draw it (in the page's
// face table and the dialog's device table alike).
void clickRowBox(QTableView* table, int row)
{
    ASSERT_NE(table, nullptr);
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    ASSERT_FALSE(cell.isEmpty()) << "row " << row << " is not shown";
    click(table->viewport(), FaceDbCell::checkBoxRect(cell, table).center());
}

// What the delete dialog showed and what its rows said after OK.
struct DeleteSeen {
    QStringList devicesBefore;
    QStringList rowsAfter;
    bool waitingAfter = true;
};

TEST(FaceDbDeleteClient, TwoCheckedFacesAreDeletedOnBothDevicesAndTheListReloads)
{
    runWithPage(liveclient::Options(), [](liveclient::Run& run, QPointer<QWidget>& page, Form& form) {
        DeviceIteminfo* a = deviceOf(run.sim());
        DeviceIteminfo* b = deviceOf(run.twin());
        ASSERT_TRUE(listDevice(form, a->Name, kPageSize));
        EXPECT_EQ(form.pageLabel(), QStringLiteral("/3"));

        const QString first = cellText(form, 0, 1);
        const QString second = cellText(form, 1, 1);
        clickRowBox(form.faces(), 0);
        clickRowBox(form.faces(), 1);
        ASSERT_EQ(form.headerBox()->checkState(), Qt::PartiallyChecked) << "the two faces are not checked";
        shot(page, "facedb-delete-1-checked");
        const QJsonArray named{QJsonObject{{"MD5", md5Of(run.sim(), first)}},
                               QJsonObject{{"MD5", md5Of(run.sim(), second)}}};
        const std::size_t fromA = receivedCount(run.sim());
        const std::size_t fromB = receivedCount(run.twin());

        DeleteSeen seen;
        WhenShown<VNFaceConfigDeviceDialog> operate([&](VNFaceConfigDeviceDialog* dialog) {
            auto* table = dialog->findChild<QTableView*>(QStringLiteral("m_pViewDev"));
            ASSERT_NE(table, nullptr);
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                seen.devicesBefore << table->model()->index(row, 1).data().toString();
            }
            clickRowBox(table, 1);  // B; A, the page's device, opens checked
            shot(dialog, "facedb-delete-2-dialog");
            // OK returns once its wait is over.
            click(dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnOk")));
            liveclient::WaitUntil([&] { return !resultTexts(table).contains(QStringLiteral("Deleting face")); },
                                  kWaitMs);
            seen.rowsAfter = resultTexts(table);
            seen.waitingAfter = waiting();
            shot(dialog, "facedb-delete-3-done");
            auto* frame = qobject_cast<Dialog_Base*>(dialog->window());
            ASSERT_NE(frame, nullptr);
            auto* closer = frame->getDialogTitle()->findChild<QToolButton*>(QStringLiteral("toolbutton"));
            ASSERT_NE(closer, nullptr);
            click(closer);
        });
        click(form.deleteButton());
        ASSERT_TRUE(liveclient::WaitUntil([&] { return operate.acted(); }, kWaitMs)) << "no delete dialog";

        EXPECT_EQ(seen.devicesBefore, QStringList({a->Name, b->Name}));
        EXPECT_EQ(seen.rowsAfter, QStringList({"Delete complete", "Delete complete"}));
        EXPECT_FALSE(seen.waitingAfter);

        const QJsonObject expected{{"MsgId", "Face_Config_VMS"}, {"Count", 2}, {"FaceInfo", named}};
        for (devsim::CDevSim* sim : {&run.sim(), &run.twin()}) {
            const QList<QJsonObject> deletes =
                ofType(receivedSince(*sim, sim == &run.sim() ? fromA : fromB), "AI_deleteFaces");
            ASSERT_EQ(deletes.size(), 1) << described(receivedSince(*sim, 0));
            EXPECT_EQ(compact(dataOf(deletes.first())), compact(expected));
        }
        EXPECT_EQ(run.sim().Faces().Plan().persons.size(), std::size_t(kStaffPersons - 2));
        EXPECT_EQ(md5Of(run.sim(), first), QStringLiteral("<no person %1>").arg(first));

        // Closing the dialog reloaded A's list: 39 faces, two pages.
        ASSERT_TRUE(
            liveclient::WaitUntil([&] { return form.pageLabel() == QLatin1String("/2") && !waiting(); }, kWaitMs))
            << form.pageLabel().toStdString();
        EXPECT_EQ(faceRows(form), kPageSize);
        EXPECT_NE(cellText(form, 0, 1), first);
        ASSERT_NE(form.headerBox(), nullptr);
        EXPECT_EQ(form.headerBox()->checkState(), Qt::Unchecked);
        shot(page, "facedb-delete-4-reloaded");
        closeFaceDbPage(page);
    });
}

}  // namespace

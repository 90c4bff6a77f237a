#pragma once

// What the tests of the face database's device dialogs (add and edit, delete) share: the
// dialog under test over simulated face devices that the device list knows, the shared device
// check list emptied after each test, the dialog's wait guard short while a test runs, and
// the operator's presses on the rows' check boxes.

#include <QCheckBox>
#include <QJsonObject>
#include <QModelIndex>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <memory>

#include "DeviceIteminfo.h"
#include "FacePageFixture.h"
#include "Model_ServiceLocator.h"
#include "VNApplyToDeviceDelegate.h"
#include "VNApplyToDeviceModel.h"
#include "VNEquipmentModel.h"

namespace facepagetest {

inline QJsonObject payload(const QJsonObject& message)
{
    return message.value(QStringLiteral("data")).toObject();
}

// `Dialog` is the dialog class; `tableName` the object name of its device table.
template <typename Dialog>
class FaceDbDialogFixture : public FacePageFixture
{
protected:
    static constexpr int kGuardMs = 5000;
    // Column of the device check list that shows each device's outcome.
    static constexpr int kResultColumn = 3;

    explicit FaceDbDialogFixture(const char* tableName) : m_tableName(tableName) {}

    void SetUp() override
    {
        FacePageFixture::SetUp();
        Dialog::setDefaultWaitGuardMs(kGuardMs);
    }

    void TearDown() override
    {
        dialog.reset();
        drain();
        if (VNEquipmentModel* list = Model_ServiceLocator::getDevicesModel()) {
            for (const FaceDevice& d : devices) list->m_devMap.remove(d.dev()->ID);
        }
        model()->clearRows();
        model()->clearChk();
        Dialog::setDefaultWaitGuardMs(Dialog::kWaitGuardMs);
        FacePageFixture::TearDown();
    }

    devsim::CSimFaceAnalytics& sim(int i) { return devices.at(size_t(i)).facade->sim; }
    DeviceIteminfo* dev(int i) { return devices.at(size_t(i)).dev(); }
    static VNApplyToDeviceModel* model() { return Model_ServiceLocator::getApplyToDeviceModel(); }
    // Lets the device list know device `i`, so that the check list shows it.
    void listDevice(int i) { Model_ServiceLocator::getDevicesModel()->m_devMap.insert(dev(i)->ID, dev(i)); }

    template <typename T>
    T* child(const char* name) const
    {
        T* found = dialog->template findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTableView* table() const { return child<QTableView>(m_tableName); }

    // A press on a row's check box, as the operator does.
    void clickRowBox(int row)
    {
        QTableView* view = table();
        const QModelIndex index = view->model()->index(row, 0);
        auto* delegate = qobject_cast<VNApplyToDeviceDelegate*>(view->itemDelegate());
        ASSERT_NE(delegate, nullptr);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index);
        option.state |= QStyle::State_Enabled;
        const QPoint at = delegate->getCheckBoxRect(option).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        drain();
    }
    // Checks every row but the own device's, which opens checked.
    void checkAll()
    {
        for (int row = 1; row < model()->rowCount(); ++row) clickRowBox(row);
    }

    // Two clicks on the header box of a two-row list: the first checks every row, the
    // second none.
    void clickHeaderBoxToAllThenNone(QCheckBox* box)
    {
        box->click();
        EXPECT_EQ(box->checkState(), Qt::Checked);
        EXPECT_EQ(model()->getChkLs(), QList<int>({0, 1}));
        box->click();
        EXPECT_EQ(box->checkState(), Qt::Unchecked);
        EXPECT_TRUE(model()->getChkLs().isEmpty());
    }

    // The "Result" column, row by row.
    QStringList rows() const
    {
        QStringList out;
        for (int row = 0; row < model()->rowCount(); ++row) {
            out << model()->data(model()->index(row, kResultColumn)).toString();
        }
        return out;
    }

    std::unique_ptr<Dialog> dialog;

private:
    const char* m_tableName;
};

}  // namespace facepagetest

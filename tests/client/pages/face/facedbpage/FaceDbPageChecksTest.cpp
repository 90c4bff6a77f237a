// The face database page's check marks: the check-all box over the header and the rows'
// boxes mirror each other; the checked faces are those of the page shown, never a row number
// left from a longer page.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTableView>

#include "FaceDbPageFixture.h"
#include "LiveTestSupport.h"
#include "VNFaceConfigModel.h"

namespace facedbpagetest {
namespace {

using livetest::LastToast;
using livetest::MarkToasts;
using livetest::Text;

class FaceDbChecksTest : public FaceDbPageFixture
{
protected:
    // The rows the table shows checked.
    QList<int> checkedRows() const
    {
        QList<int> out;
        QAbstractItemModel* model = faceTable()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(VNFaceConfigModel::kCheckRole).toBool()) out << row;
        }
        return out;
    }
    static QList<int> allRows(int count)
    {
        QList<int> out;
        for (int row = 0; row < count; ++row) out << row;
        return out;
    }
    QStringList selectedNames()
    {
        QList<QJsonObject> faces;
        page->GetSelObjs(faces);
        QStringList out;
        for (const QJsonObject& face : faces) out << face.value("Name").toString();
        return out;
    }
};

TEST_F(FaceDbChecksTest, HeaderBoxChecksAllFromNoneAndFromSomeAndUnchecksFromAll)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));
    ASSERT_EQ(headerBox()->checkState(), Qt::Unchecked);

    clickHeaderBox();  // none -> all, the partly checked state skipped
    EXPECT_EQ(headerBox()->checkState(), Qt::Checked);
    EXPECT_EQ(checkedRows(), allRows(20));

    clickHeaderBox();  // all -> none
    EXPECT_EQ(headerBox()->checkState(), Qt::Unchecked);
    EXPECT_TRUE(checkedRows().isEmpty());

    clickRowBox(3);  // one row: the box shows some
    EXPECT_EQ(headerBox()->checkState(), Qt::PartiallyChecked);
    clickHeaderBox();  // some -> all
    EXPECT_EQ(headerBox()->checkState(), Qt::Checked);
    EXPECT_EQ(checkedRows(), allRows(20));

    clickRowBox(0);  // one unchecked again: some
    EXPECT_EQ(headerBox()->checkState(), Qt::PartiallyChecked);
}

TEST_F(FaceDbChecksTest, CheckedFacesComeInCheckingOrder)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));
    clickRowBox(3);
    clickRowBox(1);
    EXPECT_EQ(selectedNames(), (QStringList{"Person 4", "Person 2"}));
}

// Rows 1 and 7 checked on page 1 of 3; the last page holds one face. Paging keeps the checks
// by row number, so row 1 names that page's second row, which does not exist.
TEST_F(FaceDbChecksTest, ChecksPastTheShownPageAreNeverRead)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));
    clickRowBox(7);
    clickRowBox(1);
    clickButton("m_pBtnLast");
    ASSERT_EQ(rows().size(), 1);
    EXPECT_TRUE(selectedNames().isEmpty());
    MarkToasts();
    clickButton("m_pBtnDelete");
    EXPECT_EQ(LastToast(), Text(1311));

    // Row 0 checked as well: only the face shown is handed on.
    clickRowBox(0);
    EXPECT_EQ(selectedNames(), (QStringList{"Person 41"}));
    // Back on a full page the earlier checks name rows again.
    clickButton("m_pBtnFirst");
    EXPECT_EQ(selectedNames(), (QStringList{"Person 8", "Person 2", "Person 1"}));
}

TEST_F(FaceDbChecksTest, ChoosingADeviceClearsTheChecks)
{
    DeviceSetup staff;
    staff.plan = StaffPlan(5);
    build({staff, staff});
    clickDevice(QStringLiteral("dev100"));
    clickHeaderBox();
    ASSERT_EQ(checkedRows().size(), 5);
    clickDevice(QStringLiteral("dev200"));
    EXPECT_TRUE(checkedRows().isEmpty());
    EXPECT_EQ(headerBox()->checkState(), Qt::Unchecked);
}

}  // namespace
}  // namespace facedbpagetest

// The face table's delegate in a view as the face database page sets it up: a left press on
// the check box toggles the row's check, and a left release over a row button asks to edit or
// delete that row's face; the drawn row number and what the view is told about each event.

#include <gtest/gtest.h>

#include <QIdentityProxyModel>
#include <QImage>
#include <QJsonObject>
#include <QStyleOptionViewItem>

#include "FaceDbViewSupport.h"
#include "FaceWidgetsSupport.h"
#include "VNFaceConfigDelegate.h"
#include "VNFaceConfigModel.h"

using facedbview::AwayFromCheckBox;
using facedbview::BetweenButtons;
using facedbview::ButtonMiddle;
using facedbview::CheckBoxMiddle;
using facedbview::Mouse;

namespace {

constexpr int kEdit = VNFaceConfigDelegate::kEditButton;
constexpr int kDelete = VNFaceConfigDelegate::kDeleteButton;

QList<QJsonObject> ThreeFaces()
{
    return {QJsonObject{{"Id", 1}, {"Name", "Ann"}}, QJsonObject{{"Id", 2}, {"Name", "Bob"}},
            QJsonObject{{"Id", 3}, {"Name", "Cy"}}};
}

struct FaceTable {
    FaceTable() : view(&model, nullptr), delegate(new VNFaceConfigDelegate(&view.table))
    {
        view.table.setItemDelegate(delegate);
        model.setInfo(ThreeFaces());
        log.watch(delegate, &VNFaceConfigDelegate::EditInfo, "edit");
        log.watch(delegate, &VNFaceConfigDelegate::DelInfo, "delete");
    }

    std::vector<int> checked() const
    {
        const QList<int> rows = model.getChkLs();
        return std::vector<int>(rows.begin(), rows.end());
    }

    VNFaceConfigModel model;
    facedbview::View view;
    VNFaceConfigDelegate* delegate;
    facetest::SignalLog log;
};

// Hides every cell's enabled flag, as a view of disabled rows would see it.
class DisabledCells : public QIdentityProxyModel
{
public:
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEnabled;
    }
};

}  // namespace

TEST(FaceConfigDelegate, OnlyALeftPressOnTheCheckBoxTogglesTheRow)
{
    FaceTable t;
    t.view.click(CheckBoxMiddle(t.view.cell(1, 0)));
    EXPECT_EQ(t.checked(), std::vector<int>({1}));
    t.view.click(CheckBoxMiddle(t.view.cell(2, 0)));
    t.view.click(CheckBoxMiddle(t.view.cell(1, 0)));
    EXPECT_EQ(t.checked(), std::vector<int>({2}));

    // Elsewhere in the cell, with the right button, or in another column: nothing.
    t.view.click(AwayFromCheckBox(t.view.cell(0, 0)));
    t.view.click(CheckBoxMiddle(t.view.cell(0, 0)), Qt::RightButton);
    t.view.click(CheckBoxMiddle(t.view.cell(0, 1)));
    EXPECT_EQ(t.checked(), std::vector<int>({2}));

    // A release or a double click on the box is not a press.
    const QPoint box = CheckBoxMiddle(t.view.cell(0, 0));
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonRelease, box, 0, 0));
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonDblClick, box, 0, 0));
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonPress, box, 0, 0));
    EXPECT_EQ(t.checked(), std::vector<int>({2, 0}));
    EXPECT_EQ(t.log.take(), QStringList());
}

TEST(FaceConfigDelegate, ALeftReleaseOverAButtonAsksForThatRow)
{
    struct Case {
        const char* name;
        int pressButton;    // -1: press between the buttons
        int releaseButton;  // -1: release between the buttons
        Qt::MouseButton button;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"edit", kEdit, kEdit, Qt::LeftButton, {"edit 2"}},
        {"delete", kDelete, kDelete, Qt::LeftButton, {"delete 2"}},
        {"pressed on delete, released on edit", kDelete, kEdit, Qt::LeftButton, {"edit 2"}},
        {"pressed elsewhere, released on delete", -1, kDelete, Qt::LeftButton, {"delete 2"}},
        {"released between the buttons", kEdit, -1, Qt::LeftButton, {}},
        {"right button", kEdit, kEdit, Qt::RightButton, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FaceTable t;
        const QRect cell = t.view.cell(2, VNFaceConfigDelegate::kButtonColumn);
        const auto at = [&](int i) { return i < 0 ? BetweenButtons(cell) : ButtonMiddle(cell, i); };
        t.view.press(at(k.pressButton), k.button);
        t.view.release(at(k.releaseButton), k.button);
        EXPECT_EQ(t.log.take(), k.expected);
        EXPECT_TRUE(t.checked().empty());
    }
}

TEST(FaceConfigDelegate, ButtonEventsLeaveThePressToTheViewAndTakeTheRest)
{
    FaceTable t;
    const int column = VNFaceConfigDelegate::kButtonColumn;
    const QPoint edit = ButtonMiddle(t.view.cell(0, column), kEdit);
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonPress, edit, 0, column));
    EXPECT_TRUE(t.view.send(QEvent::MouseMove, edit, 0, column));
    EXPECT_TRUE(t.view.send(QEvent::MouseButtonRelease, edit, 0, column));
    EXPECT_FALSE(t.view.send(QEvent::MouseButtonRelease, edit, 0, 2));
    EXPECT_EQ(t.log.take(), QStringList({"edit 0"}));
}

TEST(FaceConfigDelegate, DisabledCellsTakeNoClicks)
{
    FaceTable t;
    DisabledCells disabled;
    disabled.setSourceModel(&t.model);
    const int column = VNFaceConfigDelegate::kButtonColumn;
    auto release = Mouse(QEvent::MouseButtonRelease, ButtonMiddle(t.view.cell(0, column), kDelete));
    EXPECT_FALSE(t.delegate->editorEvent(release.get(), &disabled, t.view.option(0, column), disabled.index(0, column)));
    auto press = Mouse(QEvent::MouseButtonPress, CheckBoxMiddle(t.view.cell(0, 0)));
    EXPECT_FALSE(t.delegate->editorEvent(press.get(), &disabled, t.view.option(0, 0), disabled.index(0, 0)));
    EXPECT_EQ(t.log.take(), QStringList());
    EXPECT_TRUE(t.checked().empty());
}

// The row number is drawn right of the check box in black: row 0 shows ink there, and a row
// past the list shows none.
TEST(FaceConfigDelegate, DrawsTheRowNumberBesideTheCheckBox)
{
    FaceTable t;
    t.view.table.setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    const QImage shot = t.view.table.viewport()->grab().toImage();
    const auto inkRightOfBox = [&](const QRect& cell) {
        const QPoint box = CheckBoxMiddle(cell);
        for (int x = box.x() + 10; x < box.x() + 30 && x < shot.width(); ++x) {
            for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y) {
                if (qGray(shot.pixel(x, y)) < 80) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(inkRightOfBox(t.view.cell(0, 0)));
    const QRect last = t.view.cell(2, 0);
    EXPECT_FALSE(inkRightOfBox(last.translated(0, last.height())));
}

// The row buttons of the face database tables as drawn: each shows exactly one state picture
// of its sprite, stretched over the 25-pixel button. A slice cut wider than the sprite's
// frames brings a strip of the next state's picture in at the right edge; a narrower one
// shows the picture cut off. Both move the drawn ink away from where the frame puts it.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QToolTip>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FaceDbModelTestSupport.h"
#include "FaceDbViewSupport.h"
#include "ResFun.h"
#include "VNFaceConfigDataBaseDelegate.h"
#include "VNFaceConfigDateBaseModel.h"
#include "VNFaceConfigDelegate.h"
#include "VNFaceConfigModel.h"

namespace {

constexpr int kButtonSide = 25;
// The states of a button sprite, left to right: normal, hover, pressed, disabled.
constexpr int kSpriteStates = 4;
constexpr int kNormalState = 0;
constexpr int kHoverState = 1;
// Edges of drawn ink may differ from the scaled frame's by this much (smoothing, rounding).
constexpr int kEdgeTolerancePx = 2;

std::string Describe(const QRect& r)
{
    return QStringLiteral("x %1..%2, y %3..%4")
        .arg(r.left())
        .arg(r.right())
        .arg(r.top())
        .arg(r.bottom())
        .toStdString();
}

// Where one state's picture of a sprite has ink, in the coordinates of a 25 x 25 button it is
// stretched over.
QRect FrameInkOnButton(const char* picture, int state)
{
    const QImage strip(ResFun::GetPngResUrlByName(QLatin1String(picture), true));
    if (strip.isNull()) {
        ADD_FAILURE() << picture << " is not among the compiled pictures";
        return QRect();
    }
    const int frameWidth = strip.width() / kSpriteStates;
    QRect ink;
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < frameWidth; ++x) {
            if (qAlpha(strip.pixel(state * frameWidth + x, y)) > 96) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    const double sx = double(kButtonSide) / frameWidth;
    const double sy = double(kButtonSide) / strip.height();
    return QRect(QPoint(int(ink.left() * sx), int(ink.top() * sy)),
                 QPoint(int((ink.right() + 1) * sx) - 1, int((ink.bottom() + 1) * sy) - 1));
}

// Where the drawn button has ink on the white table, relative to the button.
QRect DrawnInk(const QImage& shot, const QRect& button)
{
    QRect ink;
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x) {
            if (qGray(shot.pixel(x, y)) < 200) {
                ink |= QRect(x - button.left(), y - button.top(), 1, 1);
            }
        }
    }
    return ink;
}

// How many pixels of the button carry a strong colour: the grey normal picture has none, the
// orange hover and pressed pictures do.
int ColouredPixels(const QImage& shot, const QRect& button)
{
    int count = 0;
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x) {
            if (QColor(shot.pixel(x, y)).hsvSaturation() > 100) {
                ++count;
            }
        }
    }
    return count;
}

// The drawn ink lies where the frame puts it, each edge within the tolerance.
void ExpectSameExtent(const QRect& drawn, const QRect& frame)
{
    const bool same = std::abs(drawn.left() - frame.left()) <= kEdgeTolerancePx &&
                      std::abs(drawn.right() - frame.right()) <= kEdgeTolerancePx &&
                      std::abs(drawn.top() - frame.top()) <= kEdgeTolerancePx &&
                      std::abs(drawn.bottom() - frame.bottom()) <= kEdgeTolerancePx;
    EXPECT_TRUE(same) << "drawn ink " << Describe(drawn) << ", the frame's " << Describe(frame);
}

// A button of a table: its sprite and where the delegate puts it.
struct ButtonCase {
    const char* picture;
    int button;  // 0 left, 1 right
};

// A face database table shown with its delegate; its button column.
struct Table {
    std::unique_ptr<facedbview::View> view;
    int buttonColumn = 0;

    QRect button(int row, int i) const
    {
        const QRect cell = view->cell(row, buttonColumn);
        const QPoint middle = facedbview::ButtonMiddle(cell, i);
        return QRect(middle.x() - 12, middle.y() - 12, kButtonSide, kButtonSide);
    }
    QImage shot() const
    {
        view->table.viewport()->update();
        return view->table.viewport()->grab().toImage();
    }
};

// Shows the model in a white table with the delegate and checks each button of row 0.
template <typename Delegate>
void CheckButtons(QAbstractItemModel* model, const std::vector<ButtonCase>& buttons)
{
    Table t;
    t.view = std::make_unique<facedbview::View>(model, nullptr);
    t.view->table.setItemDelegate(new Delegate(&t.view->table));
    t.buttonColumn = Delegate::kButtonColumn;
    t.view->table.setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    const QImage normal = t.shot();
    for (const ButtonCase& b : buttons) {
        SCOPED_TRACE(b.picture);
        const QRect button = t.button(0, b.button);
        const QRect drawn = DrawnInk(normal, button);
        const QRect frame = FrameInkOnButton(b.picture, kNormalState);
        ASSERT_FALSE(drawn.isEmpty()) << "the button draws empty";
        EXPECT_EQ(ColouredPixels(normal, button), 0) << "another state's picture shows beside the normal one";
        ExpectSameExtent(drawn, frame);

        // Hovered, the button shows the hover picture alone, in the same place.
        ASSERT_TRUE(t.view->send(QEvent::MouseMove, button.center(), 0, t.buttonColumn));
        const QImage hovered = t.shot();
        const QRect hoverDrawn = DrawnInk(hovered, button);
        const QRect hoverFrame = FrameInkOnButton(b.picture, kHoverState);
        EXPECT_GT(ColouredPixels(hovered, button), 0) << "the hover picture does not show";
        ExpectSameExtent(hoverDrawn, hoverFrame);
        // Away again for the next button.
        ASSERT_TRUE(t.view->send(QEvent::MouseMove, QPoint(0, 0), 0, t.buttonColumn));
    }
}

}  // namespace

TEST(FaceDbButtonLooks, FaceRowButtonsShowOneStatePictureEach)
{
    VNFaceConfigModel model;
    model.setInfo({QJsonObject{{"Id", 1}, {"Name", "Ann"}}});
    CheckButtons<VNFaceConfigDelegate>(&model, {{"Equipmentmanagement/Edit", VNFaceConfigDelegate::kEditButton},
                                                {"Equipmentmanagement/delete", VNFaceConfigDelegate::kDeleteButton}});
}

TEST(FaceDbButtonLooks, DatabaseRowButtonsShowOneStatePictureEach)
{
    facedbtest::InstalledDevices devices({{3, "Gate", true, true, true}});
    VNFaceConfigDateBaseModel model;
    model.initData();
    ASSERT_EQ(model.rowCount(), 1);
    // The import (left) sends up to the device, the backup (right) brings down from it.
    CheckButtons<VNFaceConfigDataBaseDelegate>(&model,
                                               {{"faceID/Upload", VNFaceConfigDataBaseDelegate::kLeftButton},
                                                {"faceID/Download", VNFaceConfigDataBaseDelegate::kRightButton}});
    QToolTip::hideText();
}

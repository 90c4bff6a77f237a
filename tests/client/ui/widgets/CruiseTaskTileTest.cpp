// The picture tile of the tour plan editor: where its picture comes from, the bar and its
// two buttons, the name and tooltip, and the two ways of sizing it.
#include "VNCruiseTaskWidget.h"

#include "ResFun.h"
#include "SSToolButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The format is passed to save explicitly, so it wins over the file extension; that is how a BMP
// can be written under a .png name.
QString writePicture(const QTemporaryDir& dir, const char* name, const char* format, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// A label without a pixmap gives an invalid size, while a null pixmap that was set gives 0 x 0,
// which still counts as valid. Callers that care must also check isNull.
QSize shownSize(const VNCruiseTaskWidget& tile)
{
    const QPixmap* shown = tile.m_pLabPic->pixmap();
    return shown != nullptr ? shown->size() : QSize();
}

TEST(CruiseTaskTile, PictureComesFromTheFileTheResourceOrNothing)
{
    // The directory and its files are removed when this object is destroyed, so it has to live as
    // long as the tiles that load from it.
    QTemporaryDir dir;
    // A file whose name says one format and whose bytes hold another: the bytes decide.
    const QString misnamed = writePicture(dir, "tile.png", "BMP", QSize(30, 20), Qt::red);
    const struct {
        const char* what;
        QString path;
        QSize size;
    } cases[] = {
        {"file", writePicture(dir, "a.png", "PNG", QSize(40, 30), Qt::blue), QSize(40, 30)},
        {"file named for another format", misnamed, QSize(30, 20)},
        {"compiled-in add tile", ResFun::GetPngResUrlByName(QStringLiteral("cruise/AddPlan")), QSize(165, 127)},
        {"compiled-in layout tile", ResFun::GetPngResUrlByName(QStringLiteral("cruise/Cruise_4")), QSize(165, 127)},
        {"nothing there", dir.filePath(QStringLiteral("missing.png")), QSize()},
        {"empty path", QString(), QSize()},
    };
    // Every source goes through both entrances, the constructor and setLabDrawPic, and must
    // succeed or fail alike. An invalid expected size stands for no picture.
    for (const auto& c : cases) {
        VNCruiseTaskWidget tile(c.path, true);
        const QPixmap* shown = tile.m_pLabPic->pixmap();
        const QSize got = shown != nullptr && !shown->isNull() ? shown->size() : QSize();
        EXPECT_EQ(got, c.size) << c.what;
        tile.setLabDrawPic(c.path);
        EXPECT_EQ(shownSize(tile).isValid() && !tile.m_pLabPic->pixmap()->isNull(), c.size.isValid()) << c.what;
    }
}

TEST(CruiseTaskTile, BarReportsItsButtonsAndTheNameIsTheTooltip)
{
    VNCruiseTaskWidget tile(QString(), true);
    tile.show();
    EXPECT_FALSE(tile.m_pFrameBottom->isHidden());
    QSignalSpy reports(&tile, &VNCruiseTaskWidget::ModifyOrDelReq);
    tile.m_pBtnModify->click();
    tile.m_pBtnDel->click();
    ASSERT_EQ(reports.size(), 2);
    // One signal serves both buttons: true reports the modify button and false the delete button,
    // in the order of the clicks.
    EXPECT_TRUE(reports.at(0).at(0).toBool());
    EXPECT_FALSE(reports.at(1).at(0).toBool());
    // The empty name in the middle checks that label and tooltip are cleared and do not keep
    // "Hall".
    for (const char* name : {"Hall", "", "Gate2"}) {
        tile.setNameText(QLatin1String(name));
        EXPECT_EQ(tile.m_pLabName->text(), QLatin1String(name));
        EXPECT_EQ(tile.toolTip(), QLatin1String(name));
    }

    VNCruiseTaskWidget bare(QString(), false);
    bare.show();
    // The tile itself is shown here, so the invisible bar comes from the constructor's false
    // argument, and its button is invisible along with it.
    EXPECT_FALSE(bare.m_pFrameBottom->isVisible());
    EXPECT_FALSE(bare.m_pBtnModify->isVisible());
}

TEST(CruiseTaskTile, SizingTheWholeTileOrOnlyThePicture)
{
    QTemporaryDir dir;
    const QString path = writePicture(dir, "p.png", "PNG", QSize(50, 50), Qt::green);

    VNCruiseTaskWidget part(path, true);
    // With false only the picture label gets the size, fixed by equal minimum and maximum.
    part.setWidgetSize(QSize(165, 127), false);
    EXPECT_EQ(part.m_pLabPic->minimumSize(), QSize(165, 127));
    EXPECT_EQ(part.m_pLabPic->maximumSize(), QSize(165, 127));
    EXPECT_EQ(part.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "the tile itself stays free";
    EXPECT_EQ(shownSize(part), QSize(50, 50)) << "the picture is shown unscaled";

    VNCruiseTaskWidget whole(path, true);
    whole.show();
    // The height is read after show, once the layout has sized the bar, because the expected
    // picture height below depends on it.
    const int bar = whole.m_pFrameBottom->height();
    whole.setWidgetSize(QSize(200, 180), true);
    EXPECT_EQ(whole.minimumSize(), QSize(200, 180));
    EXPECT_EQ(whole.maximumSize(), QSize(200, 180));
    // Here the 50 x 50 picture is stretched to the space above the bar without keeping its
    // proportions. With a bar of 30 pixels it would be 200 x 150.
    EXPECT_EQ(shownSize(whole), QSize(200, 180 - bar));
}

}  // namespace

// The small widgets' own decisions: slider click percent, the switch, the video area's two
// painting modes, the delegate's icon role, the combo box palette and the scroll area that
// passes wheel and keys on.
#include "VNSwitchControl.h"
#include "VNXPComboBox.h"
#include "VnItemDelegate.h"
#include "VnScrollArea.h"
#include "Widget_Record_color.h"
#include "Widget_Video.h"
#include "vnSlider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// The percent is not limited to 0 to 100: a release outside the slider gives 150 for x = 300 at
// width 200. The figures fit adding a half and cutting toward zero: 99.5 gives 100, and -5 becomes
// -4.5 and then -4. A width of 0 gives 0 instead of dividing.
TEST(SmallWidgets, SliderReleaseReportsPercent)
{
    const struct
    {
        int x, width, percent;
    } cases[] = {
        {50, 200, 25}, {199, 200, 100}, {0, 200, 0}, {1, 3, 33}, {2, 3, 67},
        {-10, 200, -4}, {300, 200, 150}, {10, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vnSlider::percentAt(c.x, c.width), c.percent) << c.x << "/" << c.width;

    vnSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.resize(200, 20);
    QSignalSpy clicks(&slider, &vnSlider::sliderClickSig);
    QSignalSpy released(&slider, &QSlider::sliderReleased);
    // Press and release both at x = 50 of 200, which is 25 percent.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(50, 10));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.first().at(0).toInt(), 25);
    EXPECT_TRUE(released.isEmpty()) << "the release stays with the click report";
}

// Writes a one-colour picture, its format chosen by the suffix of the name. The file lives only as
// long as dir, so the caller has to keep that object.
QString writeSolid(const QTemporaryDir &dir, const char *name, QColor colour)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(QLatin1String(name));
    image.save(path);
    return path;
}

TEST(SmallWidgets, SwitchTogglesAndDrawsThePictureOfItsState)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    VNSwitchControl sw;
    EXPECT_EQ(sw.size(), QSize(50, 25));
    QSignalSpy spy(&sw, &VNSwitchControl::checkedChanged);
    // Paints the switch into a picture and reads a pixel near the middle of its 50 x 25 area.
    // Building QColor from the pixel drops the alpha, so it compares equal to a plain colour.
    auto centre = [&] { return QColor(sw.grab().toImage().pixel(24, 12)); };

    const QColor before = centre(); // no pictures: nothing drawn, no crash
    // The picture for off comes first, then the one for on.
    sw.setImage(writeSolid(dir, "off.png", Qt::red), writeSolid(dir, "on.png", Qt::green));
    EXPECT_EQ(centre(), QColor(Qt::red));
    EXPECT_NE(before, QColor(Qt::red));

    // The second argument asks for the signal. The state and the picture change here although
    // nobody is told.
    sw.setChecked(true, false);
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(centre(), QColor(Qt::green));
    sw.setChecked(true, true);
    EXPECT_TRUE(spy.isEmpty()) << "no change, no signal";
    // A signal needs both a real change and the request for it; its argument is the new state.
    sw.setChecked(false, true);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_FALSE(spy.takeFirst().at(0).toBool());

    // The right button toggles as well, and a click reports the change without being asked to.
    QTest::mouseClick(&sw, Qt::RightButton);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_TRUE(spy.takeFirst().at(0).toBool());
    EXPECT_TRUE(sw.isChecked());
}

TEST(SmallWidgets, VideoAreaFillsOnlyWithoutRenderer)
{
    Widget_Video video;
    video.resize(40, 30);
    // The image starts white, so a white centre means that the widget painted nothing there.
    auto centre = [&] {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        video.render(&image);
        return QColor(image.pixel(20, 15));
    };
    EXPECT_EQ(centre(), QColor(18, 27, 35));

    video.setRender(true);
    // Qt expects a null paint engine from a widget that is drawn to by other means, together with
    // WA_PaintOnScreen.
    EXPECT_EQ(video.paintEngine(), nullptr);
    EXPECT_TRUE(video.testAttribute(Qt::WA_PaintOnScreen));
    EXPECT_TRUE(video.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_EQ(centre(), QColor(Qt::white)) << "the native renderer owns the area";

    // Both attributes have to be taken back, so that the widget fills its own background again.
    video.setRender(false);
    EXPECT_FALSE(video.testAttribute(Qt::WA_PaintOnScreen));
    EXPECT_FALSE(video.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_EQ(centre(), QColor(18, 27, 35));
}

TEST(SmallWidgets, RecordSwatchShowsItsColour)
{
    Widget_Record_color swatch;
    EXPECT_EQ(swatch.size(), QSize(400, 250));
    swatch.setBackground(QColor(10, 200, 30));
    // The middle of the 400 x 250 swatch.
    EXPECT_EQ(QColor(swatch.grab().toImage().pixel(200, 125)), QColor(10, 200, 30));
}

TEST(SmallWidgets, DelegateTakesIconFromRole258)
{
    QStandardItemModel model(1, 1);
    QListView view;
    view.setModel(&model);
    view.setIconSize(QSize(12, 12));
    VnItemDelegate delegate;
    view.setItemDelegate(&delegate);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, QStringLiteral("text"));

    // initStyleOption() is protected in QStyledItemDelegate, so a derived type is needed to call
    // it and look at the filled option.
    struct Probe : VnItemDelegate
    {
        QStyleOptionViewItem optionFor(const QModelIndex &i, QSize decoration) const
        {
            QStyleOptionViewItem option;
            option.decorationSize = decoration;
            option.state |= QStyle::State_Enabled;
            initStyleOption(&option, i);
            return option;
        }
    } probe;

    QPixmap pixmap(7, 5);
    pixmap.fill(Qt::blue);
    QImage image(9, 4, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    // A colour fills the decoration size it was offered, 12 x 12, while a pixmap, an image or an
    // icon brings its own smaller size, such as 7 x 5. Text, numbers, an empty value and a pixmap
    // variant without a picture leave the option undecorated.
    const struct
    {
        QVariant value;
        bool decorated;
        QSize size;
        QColor colour;
    } cases[] = {
        {QColor(Qt::magenta), true, QSize(12, 12), QColor(Qt::magenta)},
        {pixmap, true, QSize(7, 5), QColor(Qt::blue)},
        {image, true, QSize(9, 4), QColor(Qt::yellow)},
        {QIcon(pixmap), true, QSize(7, 5), QColor(Qt::blue)},
        // odd types leave the decoration as it was
        {QStringLiteral("not an icon"), false, QSize(12, 12), QColor()},
        {42, false, QSize(12, 12), QColor()},
        {QVariant(), false, QSize(12, 12), QColor()},
        {QVariant(QVariant::Pixmap), false, QSize(12, 12), QColor()},
    };
    for (const auto &c : cases) {
        // Each round overwrites the value of the same index, so the cases do not add up.
        model.setData(index, c.value, VnItemDelegate::kIconRole);
        const QStyleOptionViewItem option = probe.optionFor(index, QSize(12, 12));
        const bool decorated = option.features & QStyleOptionViewItem::HasDecoration;
        EXPECT_EQ(decorated, c.decorated) << c.value.typeName();
        EXPECT_EQ(option.decorationSize, c.size) << c.value.typeName();
        // Without a decoration there is no icon to draw and compare.
        if (c.decorated) {
            const QImage drawn = option.icon.pixmap(option.decorationSize).toImage();
            EXPECT_EQ(QColor(drawn.pixel(1, 1)), c.colour) << c.value.typeName();
        }
    }

}

// Counts the focus frames an item view asks its style to draw.
class FocusFrameCounter : public QProxyStyle
{
public:
    // Counts and then passes the call on, so the item is still drawn as usual.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect)
            ++frames;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    // Mutable because drawPrimitive() is const.
    mutable int frames = 0;
};

TEST(SmallWidgets, DelegateDrawsNoFocusFrame)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("text"));
    model.setData(model.index(0, 0), 42, VnItemDelegate::kIconRole);
    // Declared before the view, which does not take ownership of its style and must not outlive
    // it.
    FocusFrameCounter style;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 20);
    // A delegate draws a focus frame only for an item that has the focus.
    option.state = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_Selected;
    QListView view;
    view.setStyle(&style);
    // The delegate takes its style from this widget; without it the application's style would draw
    // and the counter would stay at 0.
    option.widget = &view;
    QImage image(100, 20, QImage::Format_ARGB32);
    QPainter painter(&image);

    // The counter-check: a plain delegate has to produce a frame, or the zero at the end would say
    // nothing.
    QStyledItemDelegate plain;
    plain.paint(&painter, option, model.index(0, 0));
    ASSERT_GT(style.frames, 0) << "the probe must see the frame a plain delegate draws";

    // Starts the count again, so that it holds only the second delegate's frames.
    style.frames = 0;
    VnItemDelegate delegate;
    delegate.paint(&painter, option, model.index(0, 0));
    EXPECT_EQ(style.frames, 0);
}

TEST(SmallWidgets, ComboHighlightedTextIsBlack)
{
    VNXPComboBox combo;
    // A palette keeps a colour for each group, so setting one of them would not cover the others.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(combo.palette().color(group, QPalette::HighlightedText), QColor(Qt::black));
}

TEST(SmallWidgets, ScrollAreaPassesWheelAndKeysOn)
{
    QWidget parent;
    // Owned by the parent, as the content is by the area after setWidget(), so neither is deleted
    // here.
    auto *area = new VnScrollArea(&parent);
    auto *content = new QWidget;
    // Ten times the height of the area, so there is something to scroll and a scroll bar at 0
    // means something.
    content->resize(100, 1000);
    area->setWidget(content);
    area->resize(100, 100);
    parent.show();

    QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // Starts out accepted, so the flag can be false only if the event was ignored on its way.
    key.accept();
    QApplication::sendEvent(area, &key);
    EXPECT_FALSE(key.isAccepted());

    // One notch downward, which would move an ordinary scroll area.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    // Ignoring the event is not enough: the area must not have scrolled before passing it on.
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

} // namespace

// The item delegate's icon role: the picture types give the item an icon, other types a
// defined result.
#include "VnItemDelegate.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// Values of many types are stored under VnItemDelegate::kIconRole, and the style option that the
// delegate fills in is checked for an icon, its size and its colour. ProbeDelegate makes the
// protected initStyleOption() callable, so the option can be examined directly before paint() is
// tried with it. Each case starts from a 16 x 16 decoration size, which makes any change by the
// delegate visible.
class ProbeDelegate : public VnItemDelegate
{
public:
    using VnItemDelegate::initStyleOption;
};

QPixmap filled(int w, int h, const QColor& colour)
{
    QPixmap p(w, h);
    p.fill(colour);
    return p;
}

struct IconCase
{
    const char* name;
    QVariant value;
    bool decorated;
    // The size after the call; cases without an icon must keep the 16 x 16 they were given.
    QSize decorationSize;
    QColor centre;  // colour of the icon's middle; invalid to skip
};

TEST(ItemDelegateIconRole, ValueTypes)
{
    // Unequal sides would reveal a swapped width and height.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);
    // A pixmap or image reports its own size, such as 10 x 12. An icon is held to the size asked
    // for, so 32 px comes down to 16, but it is not enlarged, so 8 px stays 8. Text that names a
    // colour, bytes that begin like a picture file and a null pixmap all count as no icon.
    const IconCase cases[] = {
        {"colour", QColor(Qt::red), true, {16, 16}, QColor(Qt::red)},
        {"pixmap", filled(10, 12, Qt::blue), true, {10, 12}, QColor(Qt::blue)},
        {"image", image, true, {8, 6}, QColor(Qt::green)},
        {"large icon", QIcon(filled(32, 32, Qt::yellow)), true, {16, 16}, QColor(Qt::yellow)},
        {"small icon", QIcon(filled(8, 8, Qt::cyan)), true, {8, 8}, QColor(Qt::cyan)},
        {"text", QStringLiteral("red"), false, {16, 16}, QColor()},
        {"number", 42, false, {16, 16}, QColor()},
        {"list", QVariantList{1, QColor(Qt::red)}, false, {16, 16}, QColor()},
        {"bytes", QByteArray("\x89PNG"), false, {16, 16}, QColor()},
        {"point", QPoint(1, 2), false, {16, 16}, QColor()},
        {"null pixmap", QPixmap(), false, {16, 16}, QColor()},
        {"nothing", QVariant(), false, {16, 16}, QColor()},
    };
    for (const IconCase& c : cases) {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QStringLiteral("item"), Qt::DisplayRole);
        model.setData(model.index(0, 0), c.value, VnItemDelegate::kIconRole);
        ProbeDelegate delegate;
        QStyleOptionViewItem option;
        option.decorationSize = QSize(16, 16);
        // The state chooses the icon's mode; without this flag the item would count as disabled.
        option.state = QStyle::State_Enabled;
        delegate.initStyleOption(&option, model.index(0, 0));

        EXPECT_EQ(option.features.testFlag(QStyleOptionViewItem::HasDecoration), c.decorated)
            << c.name;
        EXPECT_EQ(option.decorationSize, c.decorationSize) << c.name;
        EXPECT_EQ(option.index, model.index(0, 0)) << c.name;
        if (c.centre.isValid()) {
            // The icon is asked for at the size just reported, and its middle pixel avoids any
            // blending at the edges.
            const QImage shown = option.icon.pixmap(option.decorationSize).toImage();
            EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), c.centre)
                << c.name;
        } else {
            // Clearing the flag is not enough: the icon itself has to be null too.
            EXPECT_TRUE(option.icon.isNull()) << c.name;
        }

        // Painting the item, with focus asked for, must work for every type.
        QImage canvas(100, 20, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // initStyleOption() needs no rectangle, but painting does, so it is set only now, to cover
        // the whole canvas.
        option.rect = QRect(0, 0, 100, 20);
        option.state |= QStyle::State_HasFocus;
        delegate.paint(&painter, option, model.index(0, 0));
    }
}

TEST(ItemDelegateIconRole, IconSizeFollowsTheItemState)
{
    // An icon with a smaller picture for the disabled mode reports that size.
    QIcon icon;
    icon.addPixmap(filled(16, 16, Qt::red), QIcon::Normal);
    icon.addPixmap(filled(10, 10, Qt::gray), QIcon::Disabled);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), icon, VnItemDelegate::kIconRole);
    ProbeDelegate delegate;

    QStyleOptionViewItem enabled;
    enabled.decorationSize = QSize(16, 16);
    enabled.state = QStyle::State_Enabled;
    delegate.initStyleOption(&enabled, model.index(0, 0));
    EXPECT_EQ(enabled.decorationSize, QSize(16, 16));

    QStyleOptionViewItem disabled;
    disabled.decorationSize = QSize(16, 16);
    // State_None lacks State_Enabled, so the disabled picture is chosen.
    disabled.state = QStyle::State_None;
    delegate.initStyleOption(&disabled, model.index(0, 0));
    // 16 x 16 was asked for, but the disabled picture is only 10 x 10, and the reported size
    // follows it.
    EXPECT_EQ(disabled.decorationSize, QSize(10, 10));
}

}  // namespace

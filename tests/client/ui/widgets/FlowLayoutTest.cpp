// The flow layout wraps items into rows and reports the height a width needs.
#include "VNFlowlayout.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// Fixed-size boxes go into a VNFlowlayout, and the tests check both the height it reports for a
// width and the rectangles it gives the boxes. Since heightForWidth() and setGeometry() must wrap
// alike, several tests ask for both at the same width. The host widget is the parent of the layout
// and the boxes and frees them when it leaves scope. Nothing is shown on screen, so results depend
// on the sizes passed in, except where spacing comes from the style.
QWidget *box(QWidget *parent, int w, int h)
{
    auto *b = new QWidget(parent);
    b->setFixedSize(w, h);
    return b;
}

TEST(FlowLayout, WrapsAtTheRightEdge)
{
    QWidget host;
    auto *layout = new VNFlowlayout(&host, 0, 10, 10);
    QWidget *a = box(&host, 100, 30);
    QWidget *b = box(&host, 100, 30);
    QWidget *c = box(&host, 100, 30);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(c);

    EXPECT_TRUE(layout->hasHeightForWidth());
    // At 250 the second box ends at 210 and the third would end at 320, so it wraps: 30 + 10 + 30
    // = 70.
    EXPECT_EQ(layout->heightForWidth(250), 70);
    // The right edge is the last pixel inside: three 100 px items with two gaps of 10 need
    // one pixel more than their 320 px.
    EXPECT_EQ(layout->heightForWidth(321), 30) << "three fit in one row";
    EXPECT_EQ(layout->heightForWidth(320), 70);
    // Three rows of 30 and two gaps of 10 make 110.
    EXPECT_EQ(layout->heightForWidth(100), 110) << "one per row";

    layout->setGeometry(QRect(0, 0, 250, 70));
    EXPECT_EQ(a->geometry(), QRect(0, 0, 100, 30));
    EXPECT_EQ(b->geometry(), QRect(110, 0, 100, 30));
    EXPECT_EQ(c->geometry(), QRect(0, 40, 100, 30));
}

TEST(FlowLayout, WideItemSitsAloneAndSticksOut)
{
    QWidget host;
    auto *layout = new VNFlowlayout(&host, 5, 10, 10);
    QWidget *wide = box(&host, 400, 30);
    QWidget *a = box(&host, 50, 20);
    QWidget *wide2 = box(&host, 300, 30);
    layout->addWidget(wide);
    layout->addWidget(a);
    layout->addWidget(wide2);
    // The width of 200 is less than either wide box, and the height of 100 is less than the 110
    // the rows need; neither shrinks or drops an item.
    layout->setGeometry(QRect(0, 0, 200, 100));
    EXPECT_EQ(wide->geometry(), QRect(5, 5, 400, 30)) << "the first item of a row is placed";
    EXPECT_EQ(a->geometry(), QRect(5, 45, 50, 20));
    // The rows start at 5, then 5 + 30 + 10 = 45, then 45 + 20 + 10 = 75.
    EXPECT_EQ(wide2->geometry(), QRect(5, 75, 300, 30));
    EXPECT_EQ(layout->heightForWidth(200), 5 + 30 + 10 + 20 + 10 + 30 + 5);
}

TEST(FlowLayout, EmptyAndOutOfRange)
{
    QWidget host;
    auto *layout = new VNFlowlayout(&host, 7, 10, 10);
    EXPECT_EQ(layout->heightForWidth(300), 14);
    // With margins of 7 the empty minimum is 13 each way, while the height above is 14.
    EXPECT_EQ(layout->minimumSize(), QSize(13, 13));
    EXPECT_EQ(layout->itemAt(-1), nullptr);
    // The index equal to count() is one past the end, and must give null like a negative one.
    EXPECT_EQ(layout->takeAt(layout->count()), nullptr);
    layout->addWidget(box(&host, 10, 10));
    EXPECT_EQ(layout->itemAt(1), nullptr);
    EXPECT_NE(layout->itemAt(0), nullptr);
    EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());
}

// A hidden widget takes neither place nor gap; a centred row moves by half its free room,
// each row by its own.
TEST(FlowLayout, HiddenWidgetsTakeNoPlaceAndCentredRowsShareTheirRoom)
{
    // Row one holds a and cc, 210 px wide, so centring in 250 moves it by 20. Row two holds d
    // alone, leaving 150 free, and moves by 75.
    const struct {
        Qt::Alignment alignment;
        QRect a, c, d;
    } cases[] = {
        {Qt::Alignment(), QRect(0, 0, 100, 30), QRect(110, 0, 100, 30), QRect(0, 40, 100, 30)},
        {Qt::AlignHCenter, QRect(20, 0, 100, 30), QRect(130, 0, 100, 30), QRect(75, 40, 100, 30)},
    };
    for (const auto &c : cases) {
        QWidget host;
        auto *layout = new VNFlowlayout(&host, 0, 10, 10);
        QWidget *a = box(&host, 100, 30);
        QWidget *hidden = box(&host, 100, 30);
        QWidget *cc = box(&host, 100, 30);
        QWidget *d = box(&host, 100, 30);
        for (QWidget *w : {a, hidden, cc, d})
            layout->addWidget(w);
        // The host is never shown, so no box is visible; only this explicit hide() sets the box
        // apart from the others.
        hidden->hide();
        layout->setAlignment(c.alignment);
        EXPECT_EQ(layout->heightForWidth(250), 70);
        layout->setGeometry(QRect(0, 0, 250, 70));
        EXPECT_EQ(a->geometry(), c.a);
        EXPECT_EQ(cc->geometry(), c.c);
        EXPECT_EQ(d->geometry(), c.d);
    }
}

TEST(FlowLayout, SpacingsWithAndWithoutParent)
{
    // Without a parent the gaps read 20 and 10 although 1 and 1 are passed in; the margin of 3 is
    // taken as given. setSpacings() then replaces both gaps.
    VNFlowlayout detached(3, 1, 1);
    EXPECT_EQ(detached.horizontalSpacing(), 20);
    EXPECT_EQ(detached.verticalSpacing(), 10);
    EXPECT_EQ(detached.contentsMargins(), QMargins(3, 3, 3, 3));
    detached.setSpacings(16, 4);
    EXPECT_EQ(detached.horizontalSpacing(), 16);
    EXPECT_EQ(detached.verticalSpacing(), 4);

    QWidget host;
    // A spacing of -1 stands for the style's own metric, asked for the parent widget.
    auto *layout = new VNFlowlayout(&host, 0, -1, -1);
    EXPECT_EQ(layout->horizontalSpacing(),
              host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
    // Items with no widget to ask for spacing still lay out.
    layout->addItem(new QSpacerItem(100, 30));
    layout->addItem(new QSpacerItem(100, 30));
    // Two 100 px items cannot share 150 px, so there are two rows of 30. The gap between them
    // comes from the style, hence a lower bound and not an exact height.
    EXPECT_GE(layout->heightForWidth(150), 60);
}

} // namespace

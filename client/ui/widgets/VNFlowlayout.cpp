/*
 * Arranges items in rows at their size hints and wraps at the right edge. heightForWidth() and
 * setGeometry() both run doLayout(), the first only measuring, so the height reported and the rows
 * placed follow the same wrapping. Negative spacings are resolved during each pass from the
 * parent, so a style change needs no stored value updated. The layout owns its items until
 * takeAt() hands them out.
 */
#include "VNFlowlayout.h"

#include <QPair>
#include <QVector>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int kDetachedHSpacing = 20;
constexpr int kDetachedVSpacing = 10;

// A widget hidden takes no place; a spacer, which has no widget, keeps its own.
bool hiddenFlowWidget(QLayoutItem *item)
{
    // isHidden() rather than !isVisible(): a widget whose window is not shown yet still counts, so
    // sizes are right before the first show.
    const QWidget *wid = item->widget();
    return wid != nullptr && wid->isHidden();
}
} // namespace

VNFlowlayout::VNFlowlayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

VNFlowlayout::VNFlowlayout(int margin, int, int)
    : m_hSpace(kDetachedHSpacing)
    , m_vSpace(kDetachedVSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

VNFlowlayout::~VNFlowlayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void VNFlowlayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

void VNFlowlayout::setSpacings(int horizontal, int vertical)
{
    m_hSpace = horizontal;
    m_vSpace = vertical;
    invalidate();
}

int VNFlowlayout::horizontalSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int VNFlowlayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int VNFlowlayout::count() const
{
    return m_items.size();
}

QLayoutItem *VNFlowlayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *VNFlowlayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations VNFlowlayout::expandingDirections() const
{
    return {};
}

bool VNFlowlayout::hasHeightForWidth() const
{
    return true;
}

int VNFlowlayout::heightForWidth(int width) const
{
    // The height of 0 is harmless, as doLayout() reads only the position and the right edge of the
    // rectangle.
    return doLayout(QRect(0, 0, width, 0), true);
}

void VNFlowlayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize VNFlowlayout::sizeHint() const
{
    return minimumSize();
}

QSize VNFlowlayout::minimumSize() const
{
    // Room for the widest and the tallest item, not for their sum: items of 80x20 and 50x40 give
    // 80x40 plus margins.
    QSize size;
    for (QLayoutItem *item : m_items) {
        if (!hiddenFlowWidget(item))
            size = size.expandedTo(item->minimumSize());
    }
    const int m = contentsMargins().left();
    return size + QSize(2 * m, 2 * m);
}

int VNFlowlayout::doLayout(const QRect &rect, bool testOnly) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const int x0 = rect.x() + left;
    int x = x0;
    int y = rect.y() + top;
    const int rightEdge = rect.right() - right;
    int lineHeight = 0;
    const bool centred = (alignment() & Qt::AlignHCenter) != 0;

    // The row being filled, placed when it is full: a centred row moves by half its free room.
    QVector<QPair<QLayoutItem *, QRect>> row;
    // Last pixel column used by the row; one left of the start means an empty row.
    int rowRight = x0 - 1;
    const auto placeRow = [&] {
        // With the right edge at 399 and the row ending at 299, the row moves by 50. An item wider
        // than the row would give a negative shift, hence the lower bound of 0.
        const int shift = centred ? std::max(0, (rightEdge - rowRight) / 2) : 0;
        for (const auto &placed : row)
            placed.first->setGeometry(placed.second.translated(shift, 0));
        row.clear();
    };

    for (QLayoutItem *item : m_items) {
        const QWidget *wid = item->widget();
        if (hiddenFlowWidget(item))
            continue;
        int spaceX = horizontalSpacing();
        if (spaceX == -1 && wid)
            spaceX = wid->style()->layoutSpacing(QSizePolicy::PushButton,
                                                 QSizePolicy::PushButton, Qt::Horizontal);
        int spaceY = verticalSpacing();
        if (spaceY == -1 && wid)
            spaceY = wid->style()->layoutSpacing(QSizePolicy::PushButton,
                                                 QSizePolicy::PushButton, Qt::Vertical);
        // A spacer item has no widget to ask; it gets no gap rather than a negative one.
        spaceX = std::max(spaceX, 0);
        spaceY = std::max(spaceY, 0);
        const QSize hint = item->sizeHint();
        int end = x + hint.width();
        // For a width of 200 without margins, two items 100 wide with a gap of 20 would end at
        // 220, so the second starts a new row. The test of lineHeight lets the first item of a row
        // stay there even when it is too wide, as wrapping it would gain nothing.
        if (end > rightEdge && lineHeight > 0) {
            if (!testOnly)
                placeRow();
            x = x0;
            y = y + lineHeight + spaceY;
            end = x + hint.width();
            lineHeight = 0;
        }
        if (!testOnly)
            row.append({item, QRect(QPoint(x, y), hint)});
        rowRight = end - 1;
        lineHeight = std::max(lineHeight, hint.height());
        x = end + spaceX;
    }
    // The last row never meets a wrap, so it is placed here.
    if (!testOnly)
        placeRow();
    // The top margin is already part of y; subtracting the rectangle's own top leaves a pure
    // height.
    return y + lineHeight - rect.y() + bottom;
}

int VNFlowlayout::smartSpacing(QStyle::PixelMetric pm) const
{
    QObject *parentObject = parent();
    if (!parentObject)
        return -1;
    if (parentObject->isWidgetType()) {
        auto *pw = static_cast<QWidget *>(parentObject);
        return pw->style()->pixelMetric(pm, nullptr, pw);
    }
    // A layout's parent is either a widget or another layout, which makes this cast valid.
    return static_cast<QLayout *>(parentObject)->spacing();
}

/*
 * Shows channels in the cells of a grid that is rebuilt on each layout change, while the cells
 * stay in one list and are only hidden or shown. A channel goes to the first free cell of the
 * current layout; when none is free, the layout steps up and the search is repeated.
 * m_pNormalLayout is the grid to return to and m_pCurLayout the one on display; they differ while
 * one cell is maximised. setLayout has to run before the first channel arrives, since without a
 * current layout the cell count is 0 and no cell can be found.
 */
#include "AlarmVideoScreen.h"

#include <QEvent>
#include <QGridLayout>
#include <QPalette>

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNPreviewVideoForEmap.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutWalk.h"

namespace {

// Indices of the built-in layouts 1 x 1, 2 x 2, 3 x 3 and 4 x 4.
constexpr int kOneCell = 0;
constexpr int kFourCells = 1;
constexpr int kNineCells = 4;
constexpr int kSixteenCells = 10;

// The screen's fixed size by the number of cells of its normal grid.
const QSize kOneCellSize(352, 288);
const QSize kFourCellsSize(704, 576);
const QSize kNineCellsSize(750, 614);
const QSize kOtherGridSize(800, 655);

QSize screenSizeFor(int cells)
{
    // Sixteen cells, like other counts without a case, take the default of 800 x 655.
    switch (cells) {
    case 1: return kOneCellSize;
    case 4: return kFourCellsSize;
    case 9: return kNineCellsSize;
    default: return kOtherGridSize;
    }
}

const char* const kUnselectedSheet = ".VNPreviewVideoForEmap { border: 1px solid rgb(0, 0, 0); }";
const char* const kSelectedSheet = ".VNPreviewVideoForEmap { border:1px solid rgb(255,255,0); }";
const char* const kSelectedOrangeSheet = ".VNPreviewVideoForEmap { border:1px solid rgb(255,153,0); }";

bool orangeSelection()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Without a settings object the yellow selection is used.
    return settings != nullptr && settings->isTorvaEdition();
}

}  // namespace

AlarmVideoScreen::AlarmVideoScreen(QWidget* parent) : Widget_DialogBase(parent)
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Qt fills a child widget with its Window colour only when this is on; the black then shows in
    // the 1-pixel gaps between the cells.
    setAutoFillBackground(true);
    setFixedSize(screenSizeFor(1));
    // Without a manager the four layouts stay null, so growing and maximising test their target
    // layout before they switch to it.
    if (VNVideoScreenLayoutManager* layouts = VNVideoScreenLayoutManager::instance()) {
        m_pOne = layouts->getLayout(kOneCell);
        m_pFour = layouts->getLayout(kFourCells);
        m_pNine = layouts->getLayout(kNineCells);
        m_pSixteen = layouts->getLayout(kSixteenCells);
    }
}

int AlarmVideoScreen::currentCount() const
{
    return m_pCurLayout != nullptr ? m_pCurLayout->count() : 0;
}

bool AlarmVideoScreen::anyChannel() const
{
    for (VNPreviewVideoForEmap* cell : m_videos) {
        if (cell->channel() != nullptr) return true;
    }
    return false;
}

VNPreviewVideoForEmap* AlarmVideoScreen::firstFreeCell(int count) const
{
    const int end = qMin(count, m_videos.size());
    for (int i = 0; i < end; ++i) {
        if (m_videos.at(i)->channel() == nullptr) return m_videos.at(i);
    }
    return nullptr;
}

void AlarmVideoScreen::setLayout(VNVideoScreenLayout& layout)
{
    setFixedSize(screenSizeFor(layout.count()));
    m_pNormalLayout = &layout;
    m_pCurLayout = &layout;
    restoreLayout(0);
    // The new grid may not contain the selected cell any more. The selection then moves to the
    // first cell, because maximising acts on the selected one.
    if (!m_videos.isEmpty() && m_pSelected != nullptr && !m_pSelected->isVisible()) {
        setSelectVideo(m_videos.first());
    }
}

// A new cell starts hidden and without a channel; restoreLayout places and shows it. The event
// filter is what brings its clicks to the screen's selection and maximising.
VNPreviewVideoForEmap* AlarmVideoScreen::makeCell()
{
    auto* cell = new VNPreviewVideoForEmap(nullptr, this, false, true);
    cell->hide();
    cell->installEventFilter(this);
    // The signal reaches each cell, and closeChannel ignores it unless the cell holds that
    // channel.
    connect(this, &AlarmVideoScreen::longOutClosedChannel, cell, &VNPreviewVideoForEmap::closeChannel);
    m_videos.append(cell);
    return cell;
}

void AlarmVideoScreen::restoreLayout(int first)
{
    m_nFirst = qMax(0, first);
    for (VNPreviewVideoForEmap* cell : m_videos) cell->hide();
    // A widget takes a new layout only when it has none, so the old grid goes first. Deleting it
    // does not delete the cells, which are children of the screen.
    delete m_pGrid;
    m_pGrid = new QGridLayout;
    m_pGrid->setContentsMargins(1, 1, 1, 1);
    m_pGrid->setHorizontalSpacing(1);
    m_pGrid->setVerticalSpacing(1);

    QVector<VNPreviewVideoForEmap*> placed;
    if (m_pCurLayout != nullptr) {
        const QVector<QRect> windows = VNVideoScreenLayoutWalk::windows(m_pCurLayout);
        for (int k = 0; k < windows.size(); ++k) {
            while (m_videos.size() <= m_nFirst + k) makeCell();
            VNPreviewVideoForEmap* cell = m_videos.at(m_nFirst + k);
            const QRect& at = windows.at(k);
            // The rectangle counts grid cells, not pixels: y and x are row and column, height and
            // width the spans. With x 1, y 0, width 2 and height 1 the video lies in row 0 and
            // covers columns 1 and 2.
            m_pGrid->addWidget(cell, at.y(), at.x(), at.height(), at.width());
            placed.append(cell);
        }
    }
    // The class's own setLayout hides the base one, hence the qualified call.
    QWidget::setLayout(m_pGrid);
    for (VNPreviewVideoForEmap* cell : placed) cell->show();
}

void AlarmVideoScreen::setSelectVideo(VNPreviewVideoForEmap* cell)
{
    if (cell == m_pSelected) return;
    if (m_pSelected != nullptr) m_pSelected->setStyleSheet(QLatin1String(kUnselectedSheet));
    m_pSelected = cell;
    if (cell != nullptr) {
        cell->setStyleSheet(QLatin1String(orangeSelection() ? kSelectedOrangeSheet : kSelectedSheet));
    }
}

// A channel that some cell already holds, shown or hidden, only gets the new alarm's tool tip, so
// no channel takes two cells.
void AlarmVideoScreen::setChannlePreview(vnChannelData* channel, alarm_modelitem* item)
{
    if (channel == nullptr) return;
    for (VNPreviewVideoForEmap* cell : m_videos) {
        if (cell->channel() == channel) {
            cell->setAlarmToolTip(item);
            return;
        }
    }
    if (VNPreviewVideoForEmap* cell = firstFreeCell(currentCount())) {
        cell->setChannel(channel);
        cell->setAlarmToolTip(item);
    }
    // After a successful placement this call finds the channel among the shown cells and returns;
    // it grows the grid only when no free cell was found above.
    doSetLayoutForChCount(channel, item);
}

void AlarmVideoScreen::doSetLayoutForChCount(vnChannelData* channel, alarm_modelitem* item)
{
    const int shown = qMin(currentCount(), m_videos.size());
    for (int i = 0; i < shown; ++i) {
        if (m_videos.at(i)->channel() == channel) return;
    }
    // One step per call. With four cells taken, a fifth channel switches to nine cells and lands
    // in the cell at index 4; the first four keep their videos because cells keep their place in
    // the list.
    if (m_pCurLayout == m_pFour && m_pNine != nullptr) {
        setLayout(*m_pNine);
    } else if (m_pCurLayout == m_pNine && m_pSixteen != nullptr) {
        setLayout(*m_pSixteen);
    }
    // With every cell taken the channel is not shown.
    if (VNPreviewVideoForEmap* cell = firstFreeCell(currentCount())) {
        cell->setChannel(channel);
        cell->setAlarmToolTip(item);
    }
}

void AlarmVideoScreen::stopChPreview(vnChannelData* channel)
{
    if (m_videos.isEmpty()) return;
    for (VNPreviewVideoForEmap* cell : m_videos) {
        if (cell->channel() == channel) cell->stopPreview();
    }
    if (!anyChannel()) emit allPreviewStop();
    // When one cell is maximised, a stopped channel brings the normal grid back. The test on
    // m_pNormalLayout leaves a screen whose normal layout is the single cell as it is.
    if (m_pCurLayout != nullptr && m_pCurLayout == m_pOne && m_pNormalLayout != m_pOne) maxmizeOrRestoreVideo();
}

void AlarmVideoScreen::stopAllPreview()
{
    // Emits nothing itself; IsAllPreviewStop makes that check separately.
    for (VNPreviewVideoForEmap* cell : m_videos) {
        if (cell->channel() != nullptr) cell->stopPreview();
    }
}

void AlarmVideoScreen::IsAllPreviewStop()
{
    if (!anyChannel()) emit allPreviewStop();
}

void AlarmVideoScreen::maxmizeOrRestoreVideo()
{
    if (m_pSelected == nullptr || m_pNormalLayout == nullptr) return;
    const int index = m_videos.indexOf(m_pSelected);
    if (index < 0) return;
    if (m_pCurLayout == m_pNormalLayout) {
        // An empty cell is not maximised.
        if (m_pSelected->channel() == nullptr || m_pOne == nullptr) return;
        m_pCurLayout = m_pOne;
        restoreLayout(index);
        return;
    }
    m_pCurLayout = m_pNormalLayout;
    const int perPage = qMax(1, m_pNormalLayout->count());
    // Returns to the page that holds the selected cell: index 6 with four cells per page gives 6 -
    // 2 = 4, so cells 4 to 7 are shown.
    restoreLayout(index - index % perPage);
}

QPair<int, int> AlarmVideoScreen::videoAtPage(VNPreviewVideoForEmap* cell) const
{
    // The lower limit of 1 avoids a division by zero before a layout is set. With four cells,
    // index 6 gives page 1, position 2.
    const int perPage = qMax(1, currentCount());
    const int index = m_videos.indexOf(cell);
    return qMakePair(index / perPage, index % perPage);
}

void AlarmVideoScreen::turnToPage(int page)
{
    m_nFirst = page * currentCount();
}

bool AlarmVideoScreen::eventFilter(QObject* watched, QEvent* event)
{
    auto* cell = qobject_cast<VNPreviewVideoForEmap*>(watched);
    if (cell != nullptr && m_videos.contains(cell)) {
        if (event->type() == QEvent::MouseButtonPress) {
            setSelectVideo(cell);
            cell->setFocus();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // Qt delivers a press before the double click, so the cell under the mouse is already
            // the selected one here.
            maxmizeOrRestoreVideo();
        }
    }
    return Widget_DialogBase::eventFilter(watched, event);
}

/*
 * Starts month and day searches for local recordings and holds a modal wait dialog open until
 * their answers have been counted. Each search counts up m_nWaitCount or sets it to 1, and
 * answer() counts the replies in m_nDoneCount. A month search ends there; a day search goes on
 * through dayFilesArrived and a second count in onRepairFinished to stopSearchFileByDay, which
 * reports the result. The dialog runs its own event loop, so counts and button states must be set
 * before StartWaitForDialg, not after it.
 */
#include "LocalPlaybackRecordSearch.h"

#include <QWidget>

#include "LocalPlaybackDaySearch.h"
#include "LocalPlaybackMonth.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "QLocalPbDataEvent.h"
#include "VNCurUserRight.h"
#include "VNLocalRecordFileInfoTable.h"
#include "VnCalendar.h"
#include "VnLocalIndexObject.h"
#include "WaitingDialog.h"
#include "Widget_LocalPlayback_Video.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kMonthAnswerEvent = VNLocalRecordFileInfoTable::kMonthEventType;
constexpr int kDayAnswerEvent = VNLocalRecordFileInfoTable::kDayEventType;
constexpr int kNoMarksText = 825;
constexpr int kNoDayMarkText = 1142;
constexpr int kNoFilesText = 155;
constexpr int kSomeFilesText = 156;
constexpr int kNoRightText = 183;

}  // namespace

LocalPlaybackRecordSearch::LocalPlaybackRecordSearch(const Parts& parts, QObject* parent)
    : QObject(parent), m_parts(parts)
{
}

// Searches by the window's own index, not by its place in the list; null when no window carries
// it.
Widget_LocalPlayback_Video* LocalPlaybackRecordSearch::windowOf(int index) const
{
    for (Widget_LocalPlayback_Video* window : *m_parts.windows) {
        if (window->getWndIndex() == index) {
            return window;
        }
    }
    return nullptr;
}

bool LocalPlaybackRecordSearch::anyWindowPlaying() const
{
    for (Widget_LocalPlayback_Video* window : *m_parts.windows) {
        if (window->m_bPlaying) {
            return true;
        }
    }
    return false;
}

void LocalPlaybackRecordSearch::onMonthRequest(vnChannelData* channel, bool checked)
{
    localPbMonthSearchRespone(channel, checked);
    if (checked && channel != nullptr) {
        // Set before the dialog opens, since the answer is counted while StartWaitForDialg is
        // still running. Unticking only redraws marks and needs no wait.
        m_nWaitCount = 1;
        m_nDoneCount = 0;
        StartWaitForDialg();
    }
}

void LocalPlaybackRecordSearch::searchCalendarRecFilesByMonth()
{
    m_nWaitCount = 0;
    m_nDoneCount = 0;
    // The stored bits belong to the month shown before and would mark wrong days in the new one.
    m_monthFlags.clear();
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    const QList<vnChannelData*> checked = tree != nullptr ? tree->getLocalPlaybackCheckLs() : QList<vnChannelData*>();
    for (vnChannelData* channel : checked) {
        localPbMonthSearchRespone(channel, true);
        ++m_nWaitCount;
    }
    if (m_nWaitCount > 0) {
        StartWaitForDialg();
    }
}

// A ticked channel starts a search whose marks come later through answer(). An unticked one takes
// its marks away at once.
void LocalPlaybackRecordSearch::localPbMonthSearchRespone(vnChannelData* channel, bool checked)
{
    if (channel == nullptr) {
        return;
    }
    if (checked) {
        const QDate first = m_parts.calendar->GetCurrentDate();
        VNLocalRecordFileInfoTable table;
        table.searchRecByMon(channel->m_nID, first, LocalPlaybackMonth::lastDay(first), m_parts.receiver);
        m_parts.singleButton->setEnabled(false);
        return;
    }
    m_monthFlags.remove(channel->m_nID);
    // A day can be marked by several channels, so single marks cannot be taken off. All are
    // cleared and drawn again from the bits of the channels that remain.
    m_parts.calendar->clearAllRecordFlag();
    for (const QDate& day : LocalPlaybackMonth::markedDays(m_parts.calendar->GetCurrentDate(), m_monthFlags)) {
        m_parts.calendar->setRecordFlag(day);
    }
}

// Only adds marks, so the answers of several channels build up to the union of their days.
void LocalPlaybackRecordSearch::setRecordFlags(quint64 bits)
{
    for (const QDate& day : LocalPlaybackMonth::markedDays(m_parts.calendar->GetCurrentDate(), bits)) {
        m_parts.calendar->setRecordFlag(day);
    }
}

// Returns true for the two search events, which are then dealt with, and false for others, which
// the caller must handle. The type is checked before the cast because only these events have the
// expected class.
bool LocalPlaybackRecordSearch::answer(QEvent* event)
{
    const int type = int(event->type());
    if (type != kMonthAnswerEvent && type != kDayAnswerEvent) {
        return false;
    }
    const auto* answer = static_cast<QLocalPbDataEvent*>(event);
    if (type == kMonthAnswerEvent) {
        // An answer for a channel no longer checked (unticked while its search ran) marks
        // nothing: its marks would stay until the next month change.
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        vnChannelData* channel = tree != nullptr ? tree->getChForID(answer->value1()) : nullptr;
        if (channel != nullptr && tree->getLocalPlaybackCheckLs().contains(channel)) {
            setRecordFlags(answer->value2());
            // Kept so that unticking another channel can redraw this one's days without a new
            // search.
            m_monthFlags[answer->value1()] = answer->value2();
        }
        // Dropped answers count too; otherwise the dialog would wait for a reply that had already
        // come.
        if (++m_nDoneCount >= m_nWaitCount) {
            stopWaitDialog();
        }
        return true;
    }
    // With no day search under way, a late answer is taken but not counted.
    if (m_nWaitCount <= 0) {
        return true;
    }
    if (++m_nDoneCount == m_nWaitCount) {
        // The counter is used again for the next stage, where onRepairFinished counts windows that
        // hold a channel instead of searches. These numbers can differ, as a window may still hold
        // a channel from before.
        m_nDoneCount = 0;
        m_nRepairCount = 0;
        for (Widget_LocalPlayback_Video* window : *m_parts.windows) {
            if (window->getChannel() != nullptr) {
                ++m_nRepairCount;
            }
        }
        // The end of the search compares the windows with files with the searches started.
        m_nStarted = m_nWaitCount;
        m_nWaitCount = 0;
        // Emitted last, so a directly connected slot that leads back to onRepairFinished finds the
        // new counts in place.
        emit dayFilesArrived();
    }
    return true;
}

// Calls outside the second stage are ignored. The last expected one clears both counts and closes
// the search.
void LocalPlaybackRecordSearch::onRepairFinished()
{
    if (m_nRepairCount <= 0) {
        return;
    }
    if (++m_nDoneCount >= m_nRepairCount) {
        m_nRepairCount = 0;
        m_nDoneCount = 0;
        stopSearchFileByDay();
    }
}

QDateTime LocalPlaybackRecordSearch::dayBegin() const
{
    // Without a selected day a null date is passed on, which yields today's range.
    const QDate* day = m_parts.calendar->getSelectDate();
    return LocalPlaybackDaySearch::dayBegin(day != nullptr ? *day : QDate());
}

QDateTime LocalPlaybackRecordSearch::dayEnd() const
{
    const QDate* day = m_parts.calendar->getSelectDate();
    return LocalPlaybackDaySearch::dayEnd(day != nullptr ? *day : QDate());
}

void LocalPlaybackRecordSearch::onSearchClicked()
{
    if (!m_parts.calendar->curMonthHasRecord()) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kNoMarksText);
        return;
    }
    if (!m_parts.calendar->curDateHasRecord()) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kNoDayMarkText);
        return;
    }
    if (anyWindowPlaying()) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kNoMarksText);
        return;
    }
    // All windows are emptied, also those that get no channel this time, because
    // stopSearchFileByDay counts files over the whole list.
    for (Widget_LocalPlayback_Video* window : *m_parts.windows) {
        window->resetRecordFileLs();
    }
    searchFileByDay();
}

// Assigns the ticked channels to windows, then starts one search per pair over the selected day.
// Only searches that really started are counted, so a refused one is not waited for.
void LocalPlaybackRecordSearch::searchFileByDay()
{
    const QDateTime begin = dayBegin();
    const QDateTime end = dayEnd();
    m_nWaitCount = 0;
    m_nDoneCount = 0;
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    const QList<vnChannelData*> checked = tree != nullptr ? tree->getLocalPlaybackCheckLs() : QList<vnChannelData*>();
    const LocalPlaybackDaySearch::Plan plan = LocalPlaybackDaySearch::plan(
        checked, m_parts.maxWindows, [this](int index) { return windowOf(index) != nullptr; },
        [rights](vnChannelData* channel) {
            return rights != nullptr && rights->isPermissionChannelLocalplayBack(channel);
        });
    m_strNoRightChs = plan.noRight;
    for (const LocalPlaybackDaySearch::Assignment& step : plan.searched) {
        vnChannelData* channel = step.channel;
        // Not null here: the plan kept only indexes for which the same lookup found a window.
        Widget_LocalPlayback_Video* window = windowOf(step.window);
        window->setCurChannel(channel);
        window->setSearchTimeInterval(begin, end);
        VNLocalRecordFileInfoTable table;
        if (table.searchRecByDay(channel->m_nID, begin, end, m_parts.receiver, window->recordFiles())) {
            ++m_nWaitCount;
        }
    }
    // Nothing will be answered, so no dialog is opened; the channels without the right are still
    // named.
    if (m_nWaitCount == 0) {
        displayNoPermissionChInfo();
        return;
    }
    // Must come before the dialog. stopSearchFileByDay enables the button again while the dialog's
    // loop still runs, so disabling it afterwards would leave it disabled.
    m_parts.searchButton->setEnabled(false);
    StartWaitForDialg();
}

void LocalPlaybackRecordSearch::stopSearchFileByDay()
{
    int withFiles = 0;
    for (Widget_LocalPlayback_Video* window : *m_parts.windows) {
        if (window->getRecFileCount() > 0) {
            ++withFiles;
        }
    }
    // With four searches started, no window with files gives the first notice, three give the
    // second, and four give none.
    if (m_parts.windows->isEmpty() || withFiles == 0) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kNoFilesText);
    } else if (withFiles < m_nStarted) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kSomeFilesText);
    }
    Widget_LocalPlayback_Video* selected = m_parts.selection->m_pSelectedWnd;
    // Depends on the selected window alone: files in other windows do not enable the controls.
    emit controlsEnabled(selected != nullptr && selected->getRecFileCount() > 0);
    stopWaitDialog();
    displayNoPermissionChInfo();
    m_parts.searchButton->setEnabled(true);
}

void LocalPlaybackRecordSearch::displayNoPermissionChInfo()
{
    if (m_strNoRightChs.isEmpty()) {
        return;
    }
    Msg()->Popup(m_strNoRightChs + LoadStringFromID(kNoRightText), 0, false, false, 3000, true);
}

bool LocalPlaybackRecordSearch::anyWindowHolds(vnChannelData* channel) const
{
    for (Widget_LocalPlayback_Video* window : *m_parts.windows) {
        if (window->getChannel() == channel) {
            return true;
        }
    }
    return false;
}

// Searches the selected day for one channel dropped on one window and leaves the others as they
// are. A channel already held by a window is ignored.
void LocalPlaybackRecordSearch::dragSearhRespone(vnChannelData* channel, int index)
{
    if (channel == nullptr || anyWindowHolds(channel)) {
        return;
    }
    Widget_LocalPlayback_Video* window = windowOf(index);
    if (window == nullptr) {
        return;
    }
    m_nWaitCount = 1;
    m_nDoneCount = 0;
    // stopSearchFileByDay shows these names at its end, so those of an earlier search must not
    // remain.
    m_strNoRightChs.clear();
    const QDateTime begin = dayBegin();
    const QDateTime end = dayEnd();
    // The files of a channel the window held before go; its note to play after the search
    // stays.
    const bool playAfter = window->m_bDragPlay;
    window->resetRecordFileLs();
    window->m_bDragPlay = playAfter;
    window->setCurChannel(channel);
    window->setSearchTimeInterval(begin, end);
    VNLocalRecordFileInfoTable table;
    if (table.searchRecByDay(channel->m_nID, begin, end, m_parts.receiver, window->recordFiles())) {
        m_parts.searchButton->setEnabled(false);
        StartWaitForDialg();
    } else {
        // No answer is due, so the count goes back to zero and answer() ignores stray day events.
        m_nWaitCount = 0;
    }
}

// Does not return until stopWaitDialog ends the dialog, unless one is already open, in which case
// it returns at once.
void LocalPlaybackRecordSearch::StartWaitForDialg()
{
    if (m_pWaitDlg != nullptr) {
        return;
    }
    auto* dialog = new WaitingDialog(nullptr, WaitingDialog::kModeNoCancel);
    // Stored before exec, because stopWaitDialog finds the dialog through this member while exec
    // is running.
    m_pWaitDlg = dialog;
    dialog->Start();
    const QPoint centre = m_parts.dialogCentre->mapToGlobal(m_parts.dialogCentre->rect().center());
    // The dialog has no parent, so it is placed in screen coordinates: a centre at x 800 and a
    // width of 200 put its left edge at 700.
    dialog->move(centre.x() - dialog->width() / 2, centre.y() - dialog->height() / 2);
    dialog->exec();
}

void LocalPlaybackRecordSearch::stopWaitDialog()
{
    if (m_pWaitDlg == nullptr) {
        return;
    }
    WaitingDialog* dialog = m_pWaitDlg;
    // Cleared first, so a repeated call returns early and a new search can open its own dialog.
    m_pWaitDlg = nullptr;
    dialog->Stop();
    dialog->done(0);
    // This usually runs inside the dialog's own exec loop, so deleting it directly would destroy
    // an object still in use.
    dialog->deleteLater();
}

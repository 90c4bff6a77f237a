/*
 * Holds the time editors and the synchronous switch that a derived panel hands over, and answers
 * from them. A panel must call initTimeRange before startText or endText, and initSyncSwitch
 * before setSyncSilently, since the pointers are null until then.
 */
#include "Widget_Playback_SearchConfig.h"

#include <QTimeEdit>

#include "ResFun.h"
#include "VNSwitchControl.h"

const char Widget_Playback_SearchConfig::kMainStream[] = "main stream";
const char Widget_Playback_SearchConfig::kSubStream[] = "sub stream";

void Widget_Playback_SearchConfig::initTimeRange(QTimeEdit* begin, QTimeEdit* end)
{
    m_pBeginEdit = begin;
    m_pEndEdit = end;
    begin->setDisplayFormat(QStringLiteral("hh:mm"));
    end->setDisplayFormat(QStringLiteral("hh:mm"));
    begin->setTime(QTime(0, 0, 0));
    // The seconds are not displayed but are kept in the value, so an untouched end reads 23:59:59
    // and takes in the last minute.
    end->setTime(QTime(23, 59, 59));
    connect(begin, &QTimeEdit::timeChanged, end, [end](const QTime& t) { end->setMinimumTime(t); });
    connect(end, &QTimeEdit::timeChanged, begin, [begin](const QTime& t) { begin->setMaximumTime(t); });
    // The connections react only to later changes, so the first limits are set by hand.
    begin->setMaximumTime(end->time());
    end->setMinimumTime(begin->time());
}

QString Widget_Playback_SearchConfig::startText() const
{
    return m_pBeginEdit->time().toString(QStringLiteral("hh:mm:ss"));
}

QString Widget_Playback_SearchConfig::endText() const
{
    return m_pEndEdit->time().toString(QStringLiteral("hh:mm:ss"));
}

void Widget_Playback_SearchConfig::setSyncSilently(bool sync)
{
    m_pSyncSwitch->setChecked(sync, false);
}

void Widget_Playback_SearchConfig::initSyncSwitch(VNSwitchControl* sync)
{
    m_pSyncSwitch = sync;
    sync->setImage(ResFun::GetPngResUrlByName(QStringLiteral("common/switch_off"), true),
                   ResFun::GetPngResUrlByName(QStringLiteral("common/switch_on"), true));
    // Set before the connection below, so the starting state is not reported as a flip.
    sync->setChecked(false, false);
    connect(sync, &VNSwitchControl::checkedChanged, this, &Widget_Playback_SearchConfig::changeRemotePlayBackWay);
}

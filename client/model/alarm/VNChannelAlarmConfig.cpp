/*
 * Compares, records and restores the settings of one linkage row, with m_stored as the baseline
 * that a revert goes back to.
 */
#include "VNChannelAlarmConfig.h"

VNChannelAlarmConfig::VNChannelAlarmConfig(QObject* parent) : QObject(parent) {}

VNChannelAlarmConfig::VNChannelAlarmConfig(quint64 channelId, ALARM_TYPE type, QObject* parent)
    : QObject(parent), ChannelID(channelId), AlarmType(type)
{
}

bool VNChannelAlarmConfig::sameSettings(const VNChannelAlarmConfig& other) const
{
    // ID, channel, kind and the modified flag do not count.
    return TriggerCapture == other.TriggerCapture && TriggerRecord == other.TriggerRecord
        && TriggerPopup == other.TriggerPopup && TriggerSound == other.TriggerSound
        && IntelligentBit == other.IntelligentBit;
}

void VNChannelAlarmConfig::markStored(const VNChannelAlarmConfig& written)
{
    // Takes the values from the argument, not from this row, so edits made after a save was queued
    // are not recorded as stored. The modified flag is left alone.
    m_stored = {written.TriggerCapture, written.TriggerRecord, written.TriggerPopup, written.TriggerSound,
                written.IntelligentBit};
}

void VNChannelAlarmConfig::revertToStored()
{
    TriggerCapture = m_stored.capture;
    TriggerRecord = m_stored.record;
    TriggerPopup = m_stored.popup;
    TriggerSound = m_stored.sound;
    IntelligentBit = m_stored.intelligentBit;
    modified = 0;
}

/*
 * Picks the timeline fill colour of a record file from its type value.
 */
#include "PlaybackRecordLists.h"

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"

QColor recordFillColour(quint64 type)
{
    const QColor green(0x00, 0xFF, 0x00);
    const QColor red(0xFF, 0x00, 0x00);
    const QColor blue(0x00, 0x81, 0xC7);
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Without settings nothing is swapped: type 2 is red and type 8 blue. With the swap on, 2
    // turns blue and 8 red.
    const bool swapAlarm = settings != nullptr && settings->m_bPlaybackAlarmColourSwap;
    // Values are compared whole, not bit by bit, so 6 (2 and 4 together) gets the default green.
    switch (type) {
    case 2: return swapAlarm ? blue : red;
    case 4: return QColor(0xFF, 0xFF, 0x00);
    case 8: return swapAlarm ? red : blue;
    case 16:
    case 32:
    case 64:
    case 291440: return QColor(0x00, 0x66, 0xB2);
    case 128: return QColor(0x32, 0xA0, 0xE1);
    case 256: return QColor(0xB1, 0x00, 0x00);
    case 65536: return QColor(0x9E, 0x33, 0xFF);
    case 524288: return QColor(0x06, 0x06, 0xFB);
    case 2147483647: return QColor(0xFF, 0x78, 0x00);
    case 4294967295: return QColor(0x10, 0xAA, 0x10);
    default: return green;  // 1, 262144 and every other value
    }
}

/*
 * Translates device report codes into the client's alarm kinds and folds the intelligent kinds
 * into one group.
 */
#include "AlarmCache.h"

bool alarmTypeForCode(int code, ALARM_TYPE* type)
{
    static const struct {
        int code;
        ALARM_TYPE type;
    } kCodes[] = {
        {191, ALARM_MOTION},     {192, ALARM_IO},         {189, ALARM_VIDEO_LOSS}, {213, ALARM_HDD},
        {218, ALARM_PID},        {215, ALARM_LCD},        {216, ALARM_SOD},        {187, ALARM_PIR},
        {207, ALARM_COVER},      {248, ALARM_PD},         {249, ALARM_FD},         {250, ALARM_CC},
        {259, ALARM_REPORT_259}, {272, ALARM_REPORT_272}, {861, ALARM_REPORT_272},
    };
    // Codes 272 and 861 share a kind, so a kind does not lead back to one code. A null type only
    // asks whether the code is known; on failure *type stays unset.
    for (const auto& entry : kCodes) {
        if (entry.code == code) {
            if (type != nullptr) *type = entry.type;
            return true;
        }
    }
    return false;
}

int alarmGroupOf(int type)
{
    switch (type) {
    case ALARM_PID:
    case ALARM_LCD:
    case ALARM_SOD:
    case ALARM_PD:
    case ALARM_FD:
    case ALARM_CC:
        return ALARM_INTELLIGENT;
    // Kind 4 itself and unknown numbers come back unchanged.
    default:
        return type;
    }
}

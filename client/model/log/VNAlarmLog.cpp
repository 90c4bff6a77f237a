/*
 * Constructs an alarm entry, handing the parent to its base class.
 */
#include "VNAlarmLog.h"

VNAlarmLog::VNAlarmLog(QObject* parent) : VNLogBaseClass(parent) {}

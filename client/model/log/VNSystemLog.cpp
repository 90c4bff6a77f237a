/*
 * Builds a system log record whose fields keep their zero defaults until a caller fills them.
 */
#include "VNSystemLog.h"

VNSystemLog::VNSystemLog(QObject* parent) : VNLogBaseClass(parent) {}

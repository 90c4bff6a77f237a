/*
 * Only the constructor is defined here; the fields have in-class defaults.
 */
#include "VNOperationLog.h"

VNOperationLog::VNOperationLog(QObject* parent) : VNLogBaseClass(parent) {}

/*
 * Construction and destruction of the log record base; Qt handles the parent.
 */
#include "VNLogBaseClass.h"

VNLogBaseClass::VNLogBaseClass(QObject* parent) : QObject(parent) {}

VNLogBaseClass::~VNLogBaseClass() = default;

/*
 * Constructs a plan whose fields keep their in-class defaults until a loader fills them.
 */
#include "VNLocalRecordPlan.h"

VNLocalRecordPlan::VNLocalRecordPlan(QObject* parent) : QObject(parent) {}

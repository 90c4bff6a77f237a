#include "VNLocalRecordOperator.h"

VNLocalRecordOperator::VNLocalRecordOperator(QObject* parent) : QObject(parent) {}

VNLocalRecordOperator* VNLocalRecordOperator::getLocalRecOperator()
{
    static VNLocalRecordOperator* s_operator = new VNLocalRecordOperator(nullptr);
    return s_operator;
}

void VNLocalRecordOperator::stopRecordForDelChannel(vnChannelData* channel)
{
    Q_UNUSED(channel);
}

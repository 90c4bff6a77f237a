/*
 * Answers the question about GPU decoding with a fixed no.
 */
#include "vnGpuDec.h"

vnGpuDec::vnGpuDec(QObject* parent) : QObject(parent) {}

bool vnGpuDec::isSupportGpuDec()
{
    return false;
}

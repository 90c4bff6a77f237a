#include "vnItemData.h"

vnItemData::vnItemData(QObject* parent) : QObject(parent) {}

#include "VNRemoteLogObj.h"

#include "XmlLanguage.h"

QStringList VNRemoteLogObj::s_operationNames;

void VNRemoteLogObj::initOpert()
{
    s_operationNames.clear();
    for (int id = kFirstTextId; id <= kLastTextId; ++id) {
        s_operationNames.append(LoadStringFromID(id));
    }
    s_operationNames.append(LoadStringFromID(1255));
    s_operationNames.append(LoadStringFromID(1256));
}

const QStringList& VNRemoteLogObj::operationNames()
{
    return s_operationNames;
}

QString VNRemoteLogObj::getOpert(int code)
{
    return code >= 0 && code < s_operationNames.size() ? s_operationNames.at(code) : QString();
}

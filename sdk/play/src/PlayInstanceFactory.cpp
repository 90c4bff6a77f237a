#include "PlayInstanceFactory.h"

#include "PlayInstance.h"
#include "live/NetStreamPlay.h"

CPlayInstance* CPlayInstanceFactory::Create(unsigned int kind)
{
    switch (kind) {
    case VNPLAY_KIND_NET_STREAM:
        return new CNetStreamPlay(kind);
    default:
        return nullptr;
    }
}

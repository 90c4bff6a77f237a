#include "PlayInstanceFactory.h"

#include "PlayInstance.h"

CPlayInstance* CPlayInstanceFactory::Create(unsigned int kind)
{
    switch (kind) {
    default:
        return nullptr;
    }
}

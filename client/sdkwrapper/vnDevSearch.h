#pragma once

// The LAN search over the vendor dispatch: the maker's own search or the ONVIF discovery.

#include "searchBase.h"

class vnDevSearch : public searchBase
{
    Q_OBJECT
public:
    vnDevSearch(const _Search_Params_* params, QObject* parent);

    int searchStart(const char* json) override;
    int modefyDev(const char* json) override;
    int searchStop() override;

    // One found device, or null at the end (the back end's threads).
    static void SearchDevCallback(const char* json, void* user);
};

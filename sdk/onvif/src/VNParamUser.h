#ifndef VN_ONVIF_PARAM_USER_H
#define VN_ONVIF_PARAM_USER_H

#include "VNParamBase.h"

// The login user's entry of the camera's user list. The device session runs its query
// right after GetCapabilities: whether the list can be read tells whether the login user
// may administer the camera.
class CVNParamUser : public CVNParamBase {
public:
    // GetUsers; copies the login user's record (at most the caller's size and 65 bytes)
    // into the record buffer when one is given. True when the list was read, also when no
    // entry matched.
    bool QueryParamEx(const VNNetQueryParamParamEx* param) override;
};

#endif

#pragma once

// What the operator read last: the text and kind of the toast or popup the client showed.

#include <QString>

#include "Model_MsgHelper.h"
#include "Widget_Popup.h"

namespace vntest {

inline QString LastToast()
{
    Widget_Popup* popup = Msg()->popup();
    return popup == nullptr ? QString() : popup->text();
}

// -1 when nothing was shown.
inline int LastPopupKind()
{
    Widget_Popup* popup = Msg()->popup();
    return popup == nullptr ? -1 : popup->kind();
}

}  // namespace vntest

/*
 * Reads the play window limit and shows its toast; an unset limit reads 0, so apply() then refuses
 * every check of an unlisted node.
 */
#include "PlaybackCheckRule.h"

#include "GlobalArg.h"
#include "Model_MsgHelper.h"
#include "XmlLanguage.h"

namespace {
constexpr int kPlaybackLimitTextId = 285;
}  // namespace

int PlaybackCheckRule::windowLimit()
{
    const int* windows = GlobalArg::supportPlayBackWnd();
    return windows != nullptr ? *windows : 0;
}

void PlaybackCheckRule::toastWindowLimit()
{
    if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Failure << LoadStringFromID(kPlaybackLimitTextId);
    }
}

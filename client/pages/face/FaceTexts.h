#pragma once

// The face pages' way to a face message's key, an interface string and the failure notice
// in the corner of the client.

#include <QString>

#include "Model_MsgHelper.h"
#include "XmlLanguage.h"

namespace faceText {

inline QString key(const char* name)
{
    return QString::fromLatin1(name);
}

inline QString text(int id)
{
    return LoadStringFromID(id);
}

inline void toast(const QString& message)
{
    if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Failure << message;
    }
}

inline void toast(int textId)
{
    toast(text(textId));
}

// A search kept only its first `kept` records (the bound of one search).
inline void toastCut(int kept)
{
    constexpr int kSearchCut = 1790;
    toast(text(kSearchCut).arg(kept));
}

}  // namespace faceText

/*
 * Turns a kind number into a new heap object that the caller owns, or null for a number not
 * listed.
 */
#include "PlayInstanceFactory.h"

#include "PlayInstance.h"
#include "file/LocalFilePlay.h"
#include "file/LocalFileThumbnail.h"
#include "live/NetStreamPlay.h"
#include "sync/SyncPlay.h"
#include "talk/DualTalk.h"

CPlayInstance* CPlayInstanceFactory::Create(unsigned int kind)
{
    switch (kind) {
    case VNPLAY_KIND_NET_STREAM:
    case VNPLAY_KIND_NET_FILE: // remote playback: paced by its stamps, deep queue
    case VNPLAY_KIND_DECODE:   // decodes without a view
        // One class serves kinds 1, 2 and 6, so it is given the number to tell them apart.
        return new CNetStreamPlay(kind);
    case VNPLAY_KIND_LOCAL_FILE:
        return new CLocalFilePlay;
    case VNPLAY_KIND_THUMBNAIL:
        return new CLocalFileThumbnail;
    case VNPLAY_KIND_DUAL_TALK:
        return new CDualTalk();
    case VNPLAY_KIND_SYNC:
        return new CSyncPlay;
    default:
        // Kind 5, for example, has no case and ends here.
        return nullptr;
    }
}

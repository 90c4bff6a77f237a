#pragma once

#include "VNPlayBackModelDelege.h"

// Item delegate of the local playback page's channel tree: a channel row shows and toggles its
// local playback check (the tree model's role 366); other rows show no check box.
class VNLocalPlayBackModelDelege : public VNPlayBackModelDelege
{
    Q_OBJECT
public:
    explicit VNLocalPlayBackModelDelege(QObject* parent = nullptr)
        : VNPlayBackModelDelege(kLocalPlaybackKind, parent)
    {
    }
};

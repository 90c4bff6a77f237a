#ifndef VNNET_PREVIEW_LINK_H
#define VNNET_PREVIEW_LINK_H

// What the command connection needs of a preview session that shares it: when the
// command link is lost, the session shuts its own socket down (under its socket lock)
// and wakes its answer wait when it streams over UDP.

namespace vnnet {

class IPreviewLink {
public:
    virtual ~IPreviewLink() = default;
    virtual void OnCommandLinkLost() = 0;
};

}  // namespace vnnet

#endif

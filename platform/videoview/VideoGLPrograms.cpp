/*
 * Keeps one finished set of shader programs per OpenGL share group, so later views of a group take
 * the first one's programs. Entries leave the table when their group is destroyed, since a new
 * group could get the same address.
 */
#include "VideoGLPrograms.h"

#include <QHash>
#include <QObject>
#include <QOpenGLContext>

namespace vn::platform {

namespace {

QHash<QOpenGLContextGroup*, VideoGLPrograms::Set>& Kept()
{
    static QHash<QOpenGLContextGroup*, VideoGLPrograms::Set> kept;
    return kept;
}

int g_built = 0;

} // namespace

VideoGLPrograms::Set VideoGLPrograms::ForCurrentContext(const std::function<Set()>& build)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    QOpenGLContextGroup* group = context != nullptr ? context->shareGroup() : nullptr;
    if (group == nullptr) {
        // Without a group there is no key, so the set is neither kept nor counted.
        return build();
    }
    const auto found = Kept().constFind(group);
    if (found != Kept().constEnd()) {
        return found.value();
    }
    const Set made = build();
    // Failed builds count too.
    ++g_built;
    if (made.Ready()) {
        Kept().insert(group, made);
        // The group goes after its last context, and its programs with it.
        QObject::connect(group, &QObject::destroyed, [group] { Kept().remove(group); });
    }
    return made;
}

int VideoGLPrograms::BuiltSets()
{
    return g_built;
}

} // namespace vn::platform

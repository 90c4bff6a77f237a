// The tree build fed arbitrary group and channel rows: ids, parents, groups and devices
// from a small range so that duplicates, cycles and unknown references are common, names
// with quotes, percent signs and NUL. Whatever the rows, the build ends, every group in the
// tree reaches the top group through parents that are in the map, every channel hangs
// under its own group, and the model deletes every node it was handed.

#include <QGuiApplication>
#include <QSet>

#include <QLoggingCategory>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool more() const { return pos < size; }
    uint8_t next() { return pos < size ? data[pos++] : 0; }
};

const char* const kNames[] = {"a", "b", "a", "O'Neil", "100%1", "", "\xE4\xB8\xAD", "%1%2", "\"q\""};

[[noreturn]] void Fail(const char* what, quint64 id)
{
    std::fprintf(stderr, "tree build fuzz: %s (node %llu)\n", what, static_cast<unsigned long long>(id));
    std::abort();
}

void CheckNode(vnTreeModel& model, vnItemData* node, QSet<vnItemData*>& seen)
{
    if (seen.contains(node)) Fail("a node appears twice", node->m_nID);
    seen.insert(node);
    for (vnItemData* child : node->children()) {
        if (child->parent() != node) Fail("a child's QObject parent is not its parent node", child->m_nID);
        if (auto* ch = qobject_cast<vnChannelData*>(child)) {
            if (ch->m_nGroupID != node->m_nID) Fail("a channel hangs under another group", ch->m_nID);
            if (model.getChForID(ch->m_nID) != ch) Fail("a channel in the tree is not in the map", ch->m_nID);
        } else {
            auto* g = qobject_cast<vnGroupData*>(child);
            if (!g || model.getGroupByGrpID(g->m_nID) != g) Fail("a group in the tree is not in the map", child->m_nID);
            if (g->m_nParentID != node->m_nID) Fail("a group hangs under another parent", g->m_nID);
        }
        CheckNode(model, child, seen);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Every stray row is logged; the run would print little else.
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
        return QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    }();
    (void)app;

    Bytes in{data, size};
    vnTreeModel model;
    const int groups = in.next() % 40;
    for (int i = 0; i < groups && in.more(); ++i) {
        auto* g = new vnGroupData;
        g->m_nID = in.next() % 24;
        const uint8_t parent = in.next();
        g->m_nParentID = parent == 255 ? ~quint64(0) : parent % 26;
        g->m_strName = QString::fromUtf8(kNames[in.next() % (sizeof(kNames) / sizeof(kNames[0]))]);
        if (in.next() & 1) g->m_strName.append(QChar(0));
        // A loader keys by the row's ID; a duplicate row replaces the earlier node.
        delete model.m_groupMap.value(g->m_nID);
        model.m_groupMap.insert(g->m_nID, g);
    }
    const int channels = in.next() % 64;
    for (int i = 0; i < channels && in.more(); ++i) {
        auto* ch = new vnChannelData;
        ch->m_nID = in.next() % 80;
        ch->m_nGroupID = in.next() % 26;
        ch->m_nDeviceID = in.next() % 5;
        ch->m_nChannelNo = in.next();
        ch->m_nBallType = in.next() & 1;
        delete model.m_channelMap.value(ch->m_nID);
        model.m_channelMap.insert(ch->m_nID, ch);
    }
    model.copyGroupData(model.m_groupMap, true);
    model.copyChannelData();
    model.initModel();

    if (model.rowCount() > 1) Fail("more than the top group below the root", 0);
    if (model.rowCount() == 1) {
        vnItemData* top = model.objectPointFromIndex(model.index(0, 0));
        if (!top || top->m_nID != 1 || top->m_nTreeItemType != vnItemData::kTypeTopGroup) Fail("no top group", 0);
        QSet<vnItemData*> seen;
        CheckNode(model, top, seen);
    } else if (model.getGroupByGrpID(1)) {
        Fail("a top group that was not built", 1);
    }
    if (model.rowCount() == 1 && !model.m_childGroupHash.isEmpty()) Fail("child lists left after the build", 0);

    // The device reports and lookups on whatever was built.
    QList<vnChannelData*> out;
    model.getChsForDev(in.next() % 5, out, -1);
    for (vnChannelData* ch : out) {
        if (model.getChForID(ch->m_nID) != ch) Fail("a device lookup answered a channel not in the map", ch->m_nID);
    }
    const QMap<int, bool> kept = model.updateChannels(in.next() % 5, in.next() % 4);
    (void)kept;
    return 0;
}

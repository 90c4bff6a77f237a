// The view tree built from arbitrary rows, as a merged backup database may hold them: IDs
// and parent IDs from a small set (so parents, duplicates, loops and self-parents are
// common) or any 64-bit value, any type and layout slot. Whatever the rows, node ownership
// stays a forest, the shown tree's every node sits under the node its parent ID names (or
// the root for 0), nodes never shown are exactly those with no such chain to the root, and
// every row's name is in the name list.
#include <QGuiApplication>
#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vnTreeItem.h"
#include "vnTreeViewModel.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "view tree rows fuzz: %s\n", what);
    std::abort();
}

qint64 readId(const uint8_t* data, size_t size, size_t& pos)
{
    if (pos >= size) {
        return 0;
    }
    const uint8_t tag = data[pos++];
    if (tag < 0xF0 || pos + 8 > size) {
        return qint64(tag % 8) - 1;  // -1 .. 6
    }
    qint64 value = 0;
    std::memcpy(&value, data + pos, 8);
    pos += 8;
    return value;
}

// Walks the shown tree, checking every link; returns the number of nodes seen.
int walk(const vnTreeViewModel& model, const QModelIndex& parent, const vnTreeItem* parentNode, QSet<const vnTreeItem*>& seen)
{
    int count = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const vnTreeItem* node = model.itemFromIndex(index);
        if (!index.isValid() || node == nullptr) fail("a row has no node");
        if (seen.contains(node)) fail("a node is shown twice");
        seen.insert(node);
        if (node->parentItem() != parentNode || model.parent(index) != parent) fail("a node does not name its parent");
        const qint64 wanted = parentNode == model.rootItem() ? 0 : parentNode->m_nID;
        if (node->m_nParentID != wanted) fail("a node sits under a node its parent ID does not name");
        if (node->row() != row) fail("a node's row is wrong");
        count += 1 + walk(model, index, node, seen);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QGuiApplication* app = [] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    QList<vnTreeItem*> nodes;
    size_t pos = 0;
    while (pos < size && nodes.size() < 64) {
        auto* node = new vnTreeItem;
        node->m_nID = readId(data, size, pos);
        node->m_nParentID = readId(data, size, pos);
        node->m_nType = pos < size ? data[pos++] % 3 : 0;
        node->m_nLayoutIndex = pos < size ? int(int8_t(data[pos++])) : 0;
        node->m_strName = QStringLiteral("n%1").arg(nodes.size());
        nodes.append(node);
    }
    vnTreeViewModel model(nodes);
    QSet<const vnTreeItem*> seen;
    walk(model, QModelIndex(), model.rootItem(), seen);
    // Ownership is a forest: no node is its own ancestor, shown or not.
    for (vnTreeItem* node : nodes) {
        int depth = 0;
        for (const vnTreeItem* at = node; at != nullptr; at = at->parentItem()) {
            if (++depth > nodes.size() + 1) fail("a node is its own ancestor");
        }
    }
    if (model.nameList().size() != nodes.size()) fail("a name is missing from the name list");

    // A node is shown exactly when it has a chain of parents to the root, each link to the
    // first node with that ID, with no node twice on it.
    QHash<qint64, vnTreeItem*> firstById;
    for (vnTreeItem* node : nodes) {
        if (!firstById.contains(node->m_nID)) firstById.insert(node->m_nID, node);
    }
    for (vnTreeItem* node : nodes) {
        QSet<vnTreeItem*> chain;
        vnTreeItem* at = node;
        bool reaches = false;
        while (at != nullptr && !chain.contains(at)) {
            chain.insert(at);
            if (at->m_nParentID == 0) {
                reaches = true;
                break;
            }
            at = firstById.value(at->m_nParentID);
        }
        if (reaches != seen.contains(node)) fail(reaches ? "a rooted node is not shown" : "an unrooted node is shown");
    }

    // Deleting and re-adding nodes keeps it a tree.
    for (vnTreeItem* node : nodes) {
        if (node->m_nType == 2) {
            model.updateTree(node, vnTreeViewModel::kOpDeleted);
            model.updateTree(node, vnTreeViewModel::kOpAdded);
        }
    }
    QSet<const vnTreeItem*> after;
    walk(model, QModelIndex(), model.rootItem(), after);
    return 0;
}

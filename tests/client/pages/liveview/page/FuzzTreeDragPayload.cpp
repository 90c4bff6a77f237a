// The reader of the channel tree's drag payload fed arbitrary bytes. The first byte may cut
// the rest to the payload's size and plant real addresses into it (a live node, a little
// off it, and the group model),
// so that the matching paths are reached as often as the refusals. Whatever the bytes, the
// reader answers an index of the group model only for a payload of the right size that names
// the model and one of its live nodes exactly, and that index is the node's.
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "TreeTestSupport.h"
#include "vnTreeModel.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "tree drag payload fuzz: %s\n", what);
    std::abort();
}

struct Setup
{
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QTemporaryDir home;
    QGuiApplication* app = nullptr;
    treetest::CheckedTree* tree = nullptr;
    std::vector<vnItemData*> nodes;

    Setup()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("HOME", home.path().toUtf8().constData(), 1);
        app = new QGuiApplication(argc, argv);
        tree = new treetest::CheckedTree;
        tree->load({{1, 0, "Top"}, {5, 1, "A"}, {6, 5, "B"}},
                   {{10, 5, 100, 0}, {11, 5, 100, 1}, {12, 6, 200, 0}});
        nodes = {(*tree)->getRoot(), (*tree)->getGroupByGrpID(1), (*tree)->getGroupByGrpID(5),
                 (*tree)->getGroupByGrpID(6), (*tree)->getChForID(10), (*tree)->getChForID(11),
                 (*tree)->getChForID(12)};
        for (vnItemData* node : nodes) {
            if (node == nullptr) fail("the fixture tree is incomplete");
        }
    }
};

void plant(QByteArray& bytes, int offset, quint64 value)
{
    if (bytes.size() >= offset + 8) {
        std::memcpy(bytes.data() + offset, &value, 8);
    }
}

quint64 read64(const QByteArray& bytes, int offset)
{
    quint64 value = 0;
    std::memcpy(&value, bytes.constData() + offset, 8);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    if (size > 0) {
        const uint8_t mode = data[0];
        bytes.remove(0, 1);
        if (mode & 0x10) bytes = bytes.leftJustified(PreviewTree::kDragPayloadSize, '\0', true);
        const vnItemData* node = setup.nodes[(mode >> 2) % setup.nodes.size()];
        const int delta = (mode & 0x20) != 0 ? int(mode >> 6) - 1 : 0;
        if (mode & 1) plant(bytes, 8, quint64(quintptr(node)) + quint64(qint64(delta)));
        if (mode & 2) plant(bytes, 16, quint64(quintptr(model)));
    }

    const QModelIndex index = PreviewTree::readDragPayload(bytes);
    const bool exact = bytes.size() == PreviewTree::kDragPayloadSize && read64(bytes, 16) == quint64(quintptr(model)) &&
                       model->liveNodeFromAddress(quintptr(read64(bytes, 8))) != nullptr;
    if (!index.isValid()) {
        // Only the invisible root has no index of its own.
        if (exact && quintptr(read64(bytes, 8)) != quintptr(model->getRoot())) fail("a live node was refused");
        return 0;
    }
    if (!exact) fail("an index for bytes that name no live node of the group model");
    if (index.model() != model) fail("an index of another model");
    if (quint64(quintptr(index.internalPointer())) != read64(bytes, 8)) fail("an index of another node");
    const QByteArray again = PreviewTree::dragPayload(index);
    if (again.mid(8) != bytes.mid(8)) fail("the index does not write the same pointers back");
    return 0;
}

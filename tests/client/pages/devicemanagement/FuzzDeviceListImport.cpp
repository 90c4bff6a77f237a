// Fuzz target of the device list file's reader: the bytes build the children of a file's
// root element by element (one of the three tags, a near miss or a text node), with IDs and
// parents drawn from a small range so that repeats, cycles and chains occur, and credentials
// that are enciphered, Base64 of any bytes, or text of any length. The reader hands its maps
// to a tree model without a database, so every import fails at the store and must leave
// nothing behind in the tree. Credentials are also deciphered on their own.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtXml/QDomDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"
#include "widget_device_table.h"

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    QByteArray bytes(int n)
    {
        QByteArray out;
        for (; n > 0 && more(); --n) out.append(char(next()));
        return out;
    }
};

QString credential(Reader& in)
{
    switch (in.next() % 4) {
    case 0: return PasswordCipher::MEncrypt(QString::fromUtf8(in.bytes(in.next() % 40)));
    case 1: return QString::fromLatin1(in.bytes(in.next() % 70).toBase64());
    case 2: return QString::fromLatin1(in.bytes(in.next() % 80));
    default: return QString();
    }
}

QString id(Reader& in)
{
    const uint8_t b = in.next();
    return b == 255 ? QStringLiteral("18446744073709551615") : QString::number(b % 12);
}

const char* const kTags[] = {"Devices", "Groups", "Channels", "devices", "Group"};

struct Fixture
{
    QTemporaryDir home;
    QApplication* app = nullptr;
    vnTreeModel* tree = nullptr;
    widget_device_table* table = nullptr;
};

Fixture& fixture()
{
    static Fixture* f = [] {
        auto* made = new Fixture;
        qputenv("HOME", made->home.path().toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        made->app = new QApplication(argc, argv);
        made->tree = new vnTreeModel;
        auto* top = new vnGroupData(nullptr);
        top->m_nID = vnTreeModel::kTopGroupID;
        top->setTreeItemName(QStringLiteral("1"));
        made->tree->m_groupMap.insert(top->m_nID, top);
        made->tree->initModel();
        Model_ServiceLocator::vn_treeModel = made->tree;
        made->table = new widget_device_table;
        return made;
    }();
    return *f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    Reader in{data, size};
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("tree"));
    doc.appendChild(root);
    while (in.more()) {
        const uint8_t kind = in.next();
        if (kind % 7 == 6) {
            root.appendChild(doc.createTextNode(QString::fromLatin1(in.bytes(3))));
            continue;
        }
        QDomElement e = doc.createElement(QLatin1String(kTags[kind % 5]));
        e.setAttribute(QStringLiteral("DeviceName"), QString::number(in.next() % 3));
        e.setAttribute(QStringLiteral("GroupName"), QString::number(in.next() % 3));
        e.setAttribute(QStringLiteral("IP"), QStringLiteral("10.0.0.%1").arg(in.next() % 3));
        e.setAttribute(QStringLiteral("MediaPort"), QString::number(in.next() % 3));
        e.setAttribute(QStringLiteral("nID"), id(in));
        e.setAttribute(QStringLiteral("ID"), id(in));
        e.setAttribute(QStringLiteral("GroupID"), id(in));
        e.setAttribute(QStringLiteral("ParentID"), id(in));
        e.setAttribute(QStringLiteral("DeviceID"), id(in));
        e.setAttribute(QStringLiteral("number"), id(in));
        e.setAttribute(QStringLiteral("encode"), QString::number(in.next() % 3));
        e.setAttribute(QStringLiteral("Password"), credential(in));
        e.setAttribute(QStringLiteral("UserName"), credential(in));
        root.appendChild(e);
    }
    const int groups = f.tree->m_groupMap.size();
    f.table->analysis_xmlimportdev(root.childNodes());
    // The store's failure comes back as an event; then nothing is stored and the tree is as
    // it was.
    QElapsedTimer waited;
    waited.start();
    while (f.tree->isImporting() && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    check(!f.tree->isImporting());
    check(f.tree->m_groupMap.size() == groups);
    check(f.tree->m_channelMap.isEmpty());
    check(f.tree->m_impGroupMap.isEmpty() && f.tree->m_impDevMap.isEmpty() && f.tree->m_impChannelMap.isEmpty());

    Reader raw{data, size};
    const QString text = QString::fromLatin1(raw.bytes(int(size)));
    check(PasswordCipher::MDecrypt(text).toUtf8().size() <= 3 * PasswordCipher::kMaxSecretBytes);
    return 0;
}

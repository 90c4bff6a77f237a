#include "RecordFolderListing.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <dirent.h>

namespace {

// FNV-1a over code units, so that an ASCII name hashes alike as bytes from the folder and as
// UTF-16 from the index.
constexpr quint32 kHashStart = 2166136261u;
constexpr quint32 kHashFactor = 16777619u;

inline quint32 hashStep(quint32 hash, unsigned unit)
{
    return (hash ^ unit) * kHashFactor;
}

// Spreads every bit over the low ones the table is indexed by: names that differ in one digit
// would otherwise crowd together.
inline quint32 hashEnd(quint32 hash)
{
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    return hash ^ (hash >> 16);
}

} // namespace

// The names of one folder. ASCII names, nearly all of them, are kept as bytes in one block
// and found through an open-addressed table, so a folder of tens of thousands of files costs
// no allocation per name; any other name is kept decoded.
class RecordFolderListing::Folder
{
public:
    explicit Folder(const QString& folder) { read(folder); }

    bool readable() const { return m_readable; }

    bool contains(QStringView name) const
    {
        quint32 hash = kHashStart;
        bool ascii = true;
        for (const QChar c : name) {
            ascii = ascii && c.unicode() < 0x80;
            hash = hashStep(hash, c.unicode());
        }
        if (ascii && containsAscii(name, hashEnd(hash))) return true;
        return !m_others.isEmpty() && m_others.contains(name.toString());
    }

private:
    // A slot of the table: the name's hash beside where its bytes are, so a probe reads one
    // place until the hashes match.
    struct Slot {
        quint32 hash = 0;
        int offset = 0;
        int length = -1; // -1: free
    };

    void read(const QString& folder)
    {
        DIR* dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder).constData());
        if (dir == nullptr) return;
        m_readable = true;
        while (const dirent* entry = ::readdir(dir)) {
            // Only what a record file can be: a regular file, or a link to one that exists.
            if (entry->d_type == DT_DIR) continue;
            const char* name = entry->d_name;
            const int length = int(std::strlen(name));
            if (entry->d_type != DT_REG &&
                !QFileInfo(folder + QLatin1Char('/') + QFile::decodeName(QByteArray(name, length))).isFile()) {
                continue;
            }
            quint32 hash = kHashStart;
            bool ascii = true;
            for (int i = 0; i < length; ++i) {
                const auto byte = static_cast<unsigned char>(name[i]);
                ascii = ascii && byte < 0x80;
                hash = hashStep(hash, byte);
            }
            if (ascii) {
                m_ascii.push_back({hashEnd(hash), m_names.size(), length});
                m_names.append(name, length);
            } else {
                m_others.insert(QFile::decodeName(QByteArray(name, length)));
            }
        }
        ::closedir(dir);
        // At most half full, so a miss ends after a few probes.
        size_t size = 16;
        while (size < m_ascii.size() * 2) size *= 2;
        m_slots.assign(size, Slot());
        for (const Slot& name : m_ascii) {
            size_t slot = name.hash & (size - 1);
            while (m_slots[slot].length >= 0) slot = (slot + 1) & (size - 1);
            m_slots[slot] = name;
        }
        m_ascii = std::vector<Slot>();
    }

    bool containsAscii(QStringView name, quint32 hash) const
    {
        if (m_slots.empty()) return false;
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask; m_slots[at].length >= 0; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (slot.hash != hash || slot.length != name.size()) continue;
            if (name == QLatin1String(m_names.constData() + slot.offset, slot.length)) return true;
        }
        return false;
    }

    bool m_readable = false;
    QByteArray m_names;
    std::vector<Slot> m_ascii; // while reading
    std::vector<Slot> m_slots; // a power of two long
    QSet<QString> m_others;
};

RecordFolderListing::RecordFolderListing() = default;

RecordFolderListing::~RecordFolderListing() = default;

bool RecordFolderListing::exists(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QFileInfo::exists(path);
    const Folder* folder = folderOf(QStringView(path).left(slash));
    if (!folder->readable()) return QFileInfo::exists(path);
    return folder->contains(QStringView(path).mid(slash + 1));
}

RecordFolderListing::Folder* RecordFolderListing::folderOf(QStringView folder)
{
    if (m_last != nullptr && folder == m_lastName) return m_last;
    m_lastName = folder.toString();
    std::shared_ptr<Folder>& listing = m_folders[m_lastName];
    if (!listing) listing = std::make_shared<Folder>(m_lastName);
    m_last = listing.get();
    return m_last;
}

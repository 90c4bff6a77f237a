// New device names for arbitrary texts: names and bases with quotes, percent signs, NUL,
// brackets and long runs, over maps of taken names and reservations built from the input.
// Whatever the texts, each answer was free before the call, is reserved after it, is the
// asked name or the base with the first free suffix, and the counter is back at 0.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QString>

#include "VNEquipmentModel.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool more() const { return pos < size; }
    uint8_t next() { return pos < size ? data[pos++] : 0; }
};

const char* const kPieces[] = {"IPC", "(1)", "(", ")", "%1", "%2", "'", "", "\xE4\xB8\xAD", " ", "(0)", "(-1)"};

QString Text(Bytes& in)
{
    QString out;
    const int parts = in.next() % 5;
    for (int i = 0; i < parts; ++i) {
        const uint8_t kind = in.next();
        if (kind < 200) {
            out += QString::fromUtf8(kPieces[kind % (sizeof(kPieces) / sizeof(kPieces[0]))]);
        } else if (kind < 230) {
            out += QChar(0);
        } else {
            out += QString(in.next() % 64 + 1, QChar(ushort(in.next()) + 1));
        }
    }
    return out;
}

[[noreturn]] void Fail(const char* what, const QString& name, const QString& answer)
{
    std::fprintf(stderr, "device names fuzz: %s (name '%s', answer '%s')\n", what, qPrintable(name), qPrintable(answer));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in{data, size};
    VNEquipmentModel model;
    while (in.more()) {
        const uint8_t op = in.next() % 4;
        const QString name = Text(in);
        if (op == 0) {
            model.m_devNameMap.insert(name, quint64(in.next()) + 2);
            continue;
        }
        if (op == 1) {
            // A run of taken suffixes for the same base.
            const int run = in.next();
            for (int i = 1; i <= run; ++i) model.m_devNameMap.insert(QStringLiteral("%1(%2)").arg(name, QString::number(i)), 9);
            continue;
        }
        if (op == 2 && (in.next() & 3) == 0) {
            model.InitVerifyStringList();
            continue;
        }
        const QString base = (in.next() & 1) ? name : Text(in);
        const bool taken = model.m_devNameMap.contains(name);
        const QString answer = model.getNewDevName(name, base);
        if (model.m_nNameIndex != 0) Fail("counter not reset", name, answer);
        if (model.m_devNameMap.value(answer) != 1) Fail("answer not reserved", name, answer);
        if (!taken && answer != name) Fail("free name not kept", name, answer);
        if (taken) {
            const QString prefix = base + QLatin1Char('(');
            bool ok = false;
            const int n = answer.startsWith(prefix) && answer.endsWith(QLatin1Char(')'))
                              ? answer.mid(prefix.size(), answer.size() - prefix.size() - 1).toInt(&ok)
                              : 0;
            if (!ok || n < 1) Fail("answer is not base(n)", name, answer);
            for (int i = 1; i < n; ++i) {
                const QString earlier = QStringLiteral("%1(%2)").arg(base, QString::number(i));
                if (earlier != answer && !model.m_devNameMap.contains(earlier)) Fail("a free suffix was skipped", name, answer);
            }
        }
    }
    return 0;
}

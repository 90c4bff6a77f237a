// Test helper: a file browser on the session bus that takes its time. It offers the
// freedesktop file-manager call ShowItems, prints "shown URI" for each item it is asked to
// show and answers only after --delay milliseconds.
//   vn_fake_file_manager --delay MS
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    explicit FakeFileManager(int delayMs) : m_delayMs(delayMs) {}

public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString&)
    {
        for (const QString& uri : uris) {
            std::printf("shown %s\n", qPrintable(uri));
        }
        std::fflush(stdout);
        QThread::msleep(static_cast<unsigned long>(m_delayMs));
    }

private:
    int m_delayMs;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int delayMs = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--delay") == 0) {
            delayMs = std::atoi(argv[i + 1]);
        }
    }
    FakeFileManager manager(delayMs);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                            QDBusConnection::ExportScriptableSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
        std::printf("no bus\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "FakeFileManager.moc"

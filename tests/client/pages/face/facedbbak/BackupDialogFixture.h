#pragma once

// The backup and import dialog for simulated face devices A (id 100) and B (id 200), each
// with its own face request object answering from its own simulated face analytics, and a
// file chooser that picks the paths a test names.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "FacePageFixture.h"
#include "VNFaceConfigBackupDataBaseDialog.h"
#include "VNFileDialog.h"

class QToolButton;

namespace facedbbak {

// Answers every file dialog with `paths` (none: cancelled) and remembers how it was asked.
class FileChooser
{
public:
    explicit FileChooser(QStringList paths);
    ~FileChooser();
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    int shown = 0;
    QString filter;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;

private:
    VNFileDialog::Runner m_previous;
};

class BackupDialogFixture : public ::testing::Test
{
protected:
    static constexpr int kDbBytes = 5000000;
    static constexpr quint32 kSeed = 78;

    void SetUp() override;
    void TearDown() override;

    // A dialog for device 0 (A) or 1 (B) in the operate model.
    void open(int device, int model);
    // Chooses `paths` with the path button.
    void choose(const QStringList& paths);
    void clickPause();
    // Delivers answers until the dialog reported a result, nothing more happens, or 10 s pass.
    void settle();

    // "op" or "op:pos+size" of every "AI_maintainDB" sent to the device, in order.
    QStringList maintainLog(int device) const;
    QList<QJsonObject> maintainSent(int device) const;
    QByteArray fileBytes(const QString& path) const;
    QString filePath(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QByteArray database(int device) const;
    devsim::CSimFaceAnalytics& sim(int device) { return devices.at(size_t(device)).facade->sim; }

    QToolButton* pathButton() const;
    QToolButton* pauseButton() const;

    livetest::FacadeLog log;
    facepagetest::SentLog sent;
    std::unique_ptr<pagetest::PageWorld> world;
    std::vector<facepagetest::FaceDevice> devices;
    std::unique_ptr<VNFaceConfigBackupDataBaseDialog> dialog;
    // The results the dialog reported, in order.
    QList<int> done;
    QTemporaryDir dir;
};

}  // namespace facedbbak

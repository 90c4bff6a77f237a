#include "DiskThreadWork.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <memory>

#include "JsonInt64.h"

void DiskThreadWork::SaveDataSlot(QJsonObject* obj, QString path, diskCallback callback)
{
    Q_UNUSED(callback);
    std::unique_ptr<QJsonObject> record(obj);
    bool ok = false;
    if (record) {
        // Ids keep every digit the device sent: Qt's own writer would take them through a double.
        const QByteArray bytes = vnjson::compact(*record);
        record.reset();
        // Written beside the target and renamed over it: a reader never sees half a record,
        // and a shorter record leaves no tail of an older one behind. Unlike QSaveFile this
        // does not sync each file to the disk: the files live for one run only and are
        // removed at its end, and a sync per alarm would make the disk thread the bottleneck
        // of the alarm road.
        QTemporaryFile file(path + QStringLiteral(".XXXXXX.part"));
        file.setAutoRemove(true);
        QString error;
        if (file.open()) {
            ok = file.write(bytes) == bytes.size() && file.flush();
            file.close();
            if (ok && std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
                error = QString::fromLocal8Bit(std::strerror(errno));
                ok = false;
            }
            if (ok) {
                file.setAutoRemove(false);
            }
        }
        if (!ok) {
            qDebug() << "write json file failed" << path << (error.isEmpty() ? file.errorString() : error);
        }
    } else {
        qDebug() << "write json file failed" << path << "no record";
    }
    emit WriteFinished(path, ok);
}

void DiskThreadWork::GetDataSlot(QStringList path, facePicCallback callback)
{
    QList<QJsonObject> records;
    for (const QString& one : qAsConst(path)) {
        const QFileInfo info(one);
        if (!info.exists()) {
            continue;
        }
        if (!info.isFile()) {
            qDebug() << "read json file failed:" << one << "is not a file";
            continue;
        }
        if (info.size() > kMaxFileBytes) {
            qDebug() << "read json file failed:" << one << "is too large";
            continue;
        }
        // Read-only: a file the client may not write to is still shown.
        QFile file(one);
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug() << "read json file failed:" << file.errorString();
            continue;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        if (bytes.isEmpty()) {
            continue;
        }
        // The parser reads an integer written as digits into 64 bits, so ids come back exact.
        // A number written with a fraction or an exponent (Qt's own writer puts a large id down
        // so) is taken as the double it is rather than refusing the record, so files in that
        // form still load.
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        // A cut or edited file would become an empty alarm; it is left out instead.
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            qDebug() << "read json file failed:" << one << "holds no record";
            continue;
        }
        records.append(doc.object());
    }
    if (callback && !records.isEmpty()) {
        callback(records);
    }
}

void DiskThreadWork::delDiskSlot(QString dir)
{
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) {
        QDir folder(dir);
        const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Drives | QDir::System |
                                                           QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (entry.isFile()) {
                folder.remove(entry.fileName());
            }
        }
        QDir().rmpath(folder.absolutePath());
    }
    emit diskWorkFinished();
}

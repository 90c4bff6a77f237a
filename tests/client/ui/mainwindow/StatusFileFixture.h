// A status file in a folder of its own for one test, written and read as raw text.
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class StatusFileFixture : public testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("statusConfig.ini")); }
    void writeText(const QByteArray& text)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray fileText()
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

class VNAppSettings;

// A settings file of its own for every test, in a fresh program folder, and a home folder
// for the settings object's folder tree. The login type starts as an account login.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets a key in the settings file directly, as an earlier run would have left it.
    void store(const QString& key, const QVariant& value);
    // The settings file's bytes after pending writes are flushed.
    QByteArray fileBytes();
    // The value of key in the settings file, read through a store of its own.
    QVariant stored(const QString& key);

    VNAppSettings* settings() const;

    QTemporaryDir program;
};

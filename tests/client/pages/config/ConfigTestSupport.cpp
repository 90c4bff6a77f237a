/*
 * Moves the process-wide settings store into each test's fresh program folder, so nothing one test
 * writes reaches the next. SetUp sets the path before it reopens the store; store() writes through
 * that store, while fileBytes() and stored() flush it first and then read the file by its path.
 */
#include "ConfigTestSupport.h"

#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettingItem.h"
#include "VNAppSettings.h"

#include <QFile>
#include <QSettings>
#include <QToolTip>

namespace {

// The settings object is built once per process, in the home folder it sees first.
QTemporaryDir& sharedHome()
{
    static QTemporaryDir home;
    return home;
}

} // namespace

void ConfigTest::SetUp()
{
    ASSERT_TRUE(program.isValid());
    // A function-local static runs its initialiser once, so later tests keep the same home.
    static const bool homeSet = [] {
        qputenv("HOME", sharedHome().path().toUtf8());
        return true;
    }();
    (void)homeSet;
    GlobalArg::initFromExecutable(program.path() + QStringLiteral("/VnClient"));
    VNAppSettingItemBase::reopenSettings();
    Model_ServiceLocator::vn_nLoginType = 0;
}

void ConfigTest::TearDown()
{
    QToolTip::hideText();
    VNAppSettingItemBase::reopenSettings();
    Model_ServiceLocator::vn_nLoginType = 0;
}

void ConfigTest::store(const QString& key, const QVariant& value)
{
    VNAppSettingItemBase::settings()->setValue(key, value);
}

QByteArray ConfigTest::fileBytes()
{
    VNAppSettingItemBase::settings()->sync();
    QFile f(*GlobalArg::settingConfigPath());
    // A file that cannot be opened gives the same empty array as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QVariant ConfigTest::stored(const QString& key)
{
    VNAppSettingItemBase::settings()->sync();
    QSettings own(*GlobalArg::settingConfigPath(), QSettings::IniFormat);
    return own.value(key);
}

VNAppSettings* ConfigTest::settings() const
{
    return Model_ServiceLocator::getSettings();
}

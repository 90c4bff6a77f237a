#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// Base of the typed setting items: gives access to the one shared settings object, an INI
// file on GlobalArg::settingConfigPath(), created on first use and destroyed at exit.
// Nothing may touch the store before main has set that path.
class VNAppSettingItemBase
{
public:
    static QSettings* settings();

    // Writes pending changes and drops the shared object, so that the next use opens the
    // file that GlobalArg::settingConfigPath() names then (a changed path, a test's folder).
    static void reopenSettings();
};

// One setting: a key ("group/name") and a default of type T. Holds no value: every read
// asks the shared store, so a value written through setValue or brought in by sync is
// seen at once.
template <typename T>
class VNAppSettingItem : public VNAppSettingItemBase
{
public:
    VNAppSettingItem(const QString& key, const T& defaultValue)
        : m_key(key), m_default(defaultValue)
    {
    }

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_default; }
    void setDefaultValue(const T& value) { m_default = value; }

    // The stored value converted to T; a stored value that does not convert reads as T's
    // zero (0, false, empty), not as the default.
    T value() const
    {
        QSettings* store = settings();
        if (store == nullptr) {
            return m_default;
        }
        QVariant stored = store->value(m_key, QVariant::fromValue(m_default));
        const int type = qMetaTypeId<T>();
        if (stored.userType() == type) {
            return stored.value<T>();
        }
        if (stored.convert(type)) {
            return stored.value<T>();
        }
        return T();
    }

    void setValue(const T& value) const
    {
        if (QSettings* store = settings()) {
            store->setValue(m_key, QVariant::fromValue(value));
        }
    }

private:
    QString m_key;
    T m_default;
};

#pragma once

#include <QFrame>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace Ui {
class Widget_Config;
}
class Widget_Config_File;
class Widget_Config_General;

// The system configuration page: the general and file tabs with Default and Save below.
// Save checks the free-space threshold, writes both pages' values into the settings file in
// a fixed order, stores the current user's automatic login and confirms with a toast.
// Default resets the controls of the visible tab and writes nothing. GUI thread only.
class Widget_Config : public QFrame
{
    Q_OBJECT

public:
    explicit Widget_Config(QWidget* parent = nullptr);
    ~Widget_Config() override;

    // Every key Save writes goes through this; by default into the shared settings store.
    // Tests record the writes with it.
    using SettingWriter = std::function<void(const QString& key, const QVariant& value)>;
    void setSettingWriter(SettingWriter writer);

    Widget_Config_File* filePage() const { return m_pFilePage; }
    Widget_Config_General* generalPage() const { return m_pGeneralPage; }
    Ui::Widget_Config* form() const { return m_ui.get(); }

    static constexpr int kSavedToastMs = 7000;

signals:
    void recordFilePathSwitchReq();
    void triggerTimer();

public slots:
    void SaveSet();
    void DefaultSet();

private:
    template <typename T, typename Item>
    void write(const Item& item, const T& value);

    std::unique_ptr<Ui::Widget_Config> m_ui;
    Widget_Config_File* m_pFilePage = nullptr;
    Widget_Config_General* m_pGeneralPage = nullptr;
    SettingWriter m_writer;
};

// Creates the system configuration page for the main window's page factory.
QWidget* createSystemConfigPage(QWidget* parent);

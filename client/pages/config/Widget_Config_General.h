#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class Widget_Config_General;
}
class VNAppSettings;

// The general tab of the configuration window: interface language, log keeping time, the
// default live stream, the GPU decoder count and the start-up and live-view switches. It
// only shows and collects values; the window writes them on Save.
class Widget_Config_General : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_Config_General(QWidget* parent = nullptr);
    ~Widget_Config_General() override;

    void init();
    void InitText();
    void setDefault();

    // Bit value of the selected language (0 without a selection); code gets its
    // three-letter code ("ENU" for any bit without a code of its own).
    int language(QString& code);
    // Display name of language bit index 0..31.
    static QString InitLanguage(int bit);

    int LogKTime() const;
    int liveDefaultStream() const;
    bool enableAutoOpensound() const;
    bool autologin() const;
    bool liveViewStatus() const;
    bool autoLive() const;
    bool autoSwitchStream() const;
    bool substream() const;
    bool SyncAllChnName() const;
    int GpuNumSave() const;

    Ui::Widget_Config_General* form() const { return m_ui.get(); }

    static constexpr int kLanguageBits = 32;
    static constexpr int kGpuMax = 32;

public slots:
    void Languageboxtip(const QString& text);
    void LogKTimeboxtip(const QString& text);

private:
    std::unique_ptr<Ui::Widget_Config_General> m_ui;
    VNAppSettings* m_pSettings = nullptr;
};

#pragma once

#include <QWidget>

namespace Ui {
class PTZControlWidget;
}

// The PTZ panel: the direction disc, the speed, zoom, focus and iris buttons, a preset table
// and a cruise tab. It never talks to a device: every action becomes one of its three signals,
// and its only state is a mark per preset row that its owner sets or clears.
class PTZControlWidget : public QWidget
{
    Q_OBJECT
public:
    // Operation codes of `ptzNormalCtrl`: 1 to 9 the disc's codes (5 auto scan), then the lens.
    enum Operation {
        ZoomIn = 10, ZoomOut, FocusNear, FocusFar, IrisOpen, IrisClose,
    };
    // Request types of `ptzPresetCtrlReq`.
    enum PresetRequest { PresetSet = 16, PresetClear = 17, PresetCall = 18 };
    static constexpr int kPresetRows = 255;
    static constexpr int kMarkTextId = 202;

    explicit PTZControlWidget(QWidget* parent = nullptr);
    ~PTZControlWidget() override;

    // Called right after a set or a clear of the current row succeeded.
    void presetEditSuccess();
    void presetDeleteSuccess();
    // The same for a given row of the preset table (rows outside it do nothing).
    void presetEditSuccess(int row);
    void presetDeleteSuccess(int row);
    // Hides presets and cruise; the disc and the lens buttons stay.
    void hideTabWiget();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void setVisible(bool visible) override;

    // The panel's widgets. They are built when the panel is first shown or first reached
    // through ui: a live page that starts hidden (or never shows its PTZ tab) does not pay for
    // the disc, the pictures and the 255 preset rows.
    class Widgets
    {
    public:
        explicit Widgets(PTZControlWidget* owner) : m_owner(owner) {}
        Ui::PTZControlWidget* operator->() const { return m_owner->built(); }
        operator Ui::PTZControlWidget*() const { return m_owner->built(); }

    private:
        PTZControlWidget* m_owner;
    };
    const Widgets ui{this};

signals:
    void ptzNormalCtrl(int Type, bool flag, int Speed);
    void ptzPresetCtrlReq(int Row, int Type);
    void ptzCruiseCtrl(int Intervals, bool flag, int Speed);

public slots:
    void presetSite();
    void presetCall();
    void presetClear();
    void CurisePlay();
    void CuriseStop();

private:
    Ui::PTZControlWidget* built();
    void Init();
    void InintText();
    void CreatConnect();
    int speed() const;
    // The lens operation of a watched button, or 0.
    int lensOperation(QObject* watched) const;
    // The mark text of a row; empty when none.
    QString markOf(int row) const;
    void setMark(int row, const QString& text);

    Ui::PTZControlWidget* m_ui = nullptr;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class Widget_Popup;

// What a plain toast says: an action succeeded (the tick), failed or was refused (the
// failure look), or a neutral notice (no tick). Every plain toast names its kind; there is no
// default, so a failure cannot take the success look by omission.
enum class ToastKind { Success, Failure, Notice };

// The toast service of the whole client: pages announce finished and failed actions and
// neutral notices with *Msg() << ToastKind::Failure << text (or Success, Notice), and captures, recordings and exported files with a link that reveals the
// file. One shared popup is built by the first toast and reused; a refused toast discards it
// and the next toast builds a new one. GUI thread only.
class Model_MsgHelper : public QObject
{
    Q_OBJECT

public:
    static constexpr int kToastTimeoutMs = 3000;
    static constexpr int kInfoTimeoutMs = 6000;
    static constexpr int kNoticeWidth = 400;
    static constexpr int kNoticeHeight = 200;
    static constexpr int kNoticeSuccessKind = 2;
    static constexpr int kTitleStyleInfo = 0;
    static constexpr int kTitleStyleSuccess = 2;
    static constexpr int kTitleStyleFailure = 3;

    explicit Model_MsgHelper(QObject* parent = nullptr);
    ~Model_MsgHelper() override;

    // A plain toast of 3000 ms of one kind: *Msg() << ToastKind::Failure << text.
    class Toast
    {
    public:
        Toast(Model_MsgHelper& helper, ToastKind kind) : m_helper(helper), m_kind(kind) {}
        Toast& operator<<(const QString& text);

    private:
        Model_MsgHelper& m_helper;
        ToastKind m_kind;
    };
    Toast operator<<(ToastKind kind) { return Toast(*this, kind); }
    // A plain toast of the kind: success has the tick and title style 2, failure the failure
    // look and title style 3, a notice the notice picture and the information title style.
    void toast(ToastKind kind, const QString& text);
    // A plain toast, successful unless success is 0.
    void setMsg(const QString& text, int success, bool flag);
    // The general toast: text or file path, kind, success or failure look, a flag the popup
    // keeps, time-out in ms, and a flag without visible effect. An empty text shows nothing.
    void Popup(const QString& text, int kind, bool success, bool flag, int timeoutMs, bool flag2);
    // An information toast of 6000 ms with an empty title.
    void Popinfo(const QString& text, int kind);
    // A 400 x 200 notice that stays until it is closed; prompt kind 2 has the success look.
    void NoticeInfo(const QString& title, const QString& text, int promptKind, int flag);

    // The shared popup; null before the first toast and after a refused one.
    // Out of line: reading the guarded pointer needs the popup's whole type.
    Widget_Popup* popup() const;

    // The available desktop area whose size places the toasts; the primary screen's by
    // default. An empty function restores the default.
    using ScreenArea = std::function<QRect()>;
    static void setScreenArea(ScreenArea area);
    static QRect availableArea();

signals:
    void showFaceAlarm();

public slots:
    void supportFaceAlarmResp();

private:
    void ensurePopup();
    void discardPopup();
    void placeAndShow();

    QPointer<Widget_Popup> m_pPopup;
};

// The toast service of the run; built on first use and destroyed with the application.
Model_MsgHelper* Msg();

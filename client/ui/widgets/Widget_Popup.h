#pragma once

#include <QDialog>
#include <QString>

class Dialog_TitleBar;
class QLabel;
class QTimer;
class QVBoxLayout;

// The toast window: a small frameless tool tip at the bottom right of the desktop with a
// title bar, a success, failure or notice picture and a text or a link that reveals a file. It hides
// itself when its time-out runs out, unless the mouse rests on it. Model_MsgHelper owns the
// one instance and reuses it for every toast. GUI thread only.
class Widget_Popup : public QDialog
{
    Q_OBJECT

public:
    // Toast kinds: a plain message, or the path of a capture, a recording, an exported file
    // or a capture again (with the export title).
    enum Kind { KindText = 0, KindCapture = 1, KindRecord = 2, KindFile = 3, KindCaptureFile = 4 };

    static constexpr int kWidth = 220;
    static constexpr int kHeight = 165;
    static constexpr int kHintWidth = 200;
    static constexpr int kHintHeight = 150;
    static constexpr int kLinkWidthPx = 160;
    static constexpr int kLayoutSpacing = 2;

    Widget_Popup(QWidget* parent, int timeoutMs, bool flag, int titleStyle);
    ~Widget_Popup() override;

    // Prepares the popup for one toast: stops the hide timer, keeps time-out and flag, makes
    // sure the title bar has the style index and starts the timer when the time-out is > 0.
    void initPopup(int timeoutMs, bool flag, int titleStyle);
    // The success look, or the failure look with a placeholder text (string 171 when flag2 is
    // set, else the previous text) that the following setText replaces.
    void setCustomstyle(bool success, bool flag2);
    // The neutral look of a notice: the notice picture, the ordinary text colour and the
    // title bar's own colours.
    void setNoticeStyle();
    // Fills the text label for the kind. False, with nothing else changed after the kind and
    // text are kept, when the kind is unknown or the path's suffix is not one of the kind's.
    bool setText(const QString& text, int kind);
    void setTitle(const QString& title);

    QSize sizeHint() const override;

    int kind() const { return m_nKind; }
    int timeoutMs() const { return m_nTimeoutMs; }
    bool flag() const { return m_bFlag; }
    QString text() const { return m_strText; }
    Dialog_TitleBar* titleBar() const { return m_pTitleBar; }

    // Whether the text's suffix (after its last ".", or the whole text without one, compared
    // in lower case) belongs to the kind; kind 0 takes every text, unknown kinds none.
    static bool acceptsSuffix(const QString& text, int kind);
    // The link text of a path: one anchor whose target is the whole path and whose content is
    // the path cut at its right end to kLinkWidthPx in the application font; both escaped.
    static QString linkHtml(const QString& path);
    // The path a link click reveals: as given when such a file exists (a backslash is a legal
    // file-name character here), else with every "\" turned into "/".
    static QString revealPath(const QString& url);

    // Factor applied to every time-out, so tests need not wait seconds; 1 by default.
    static void setTimeoutScale(double scale);

signals:
    void HideWidget();

public slots:
    void closeResponse();
    void openFolder(QString url);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void startTimer();
    void setTitleBar(int titleStyle);

    int m_nKind = 0;
    int m_nTimeoutMs = 0;
    bool m_bFlag = false;
    QString m_strText;
    QTimer* m_pTimer = nullptr;
    Dialog_TitleBar* m_pTitleBar = nullptr;
    QString m_strTitleBarSheet;
    QLabel* m_pIconLabel = nullptr;
    QLabel* m_pTextLabel = nullptr;
    QVBoxLayout* m_pLayout = nullptr;

    static double s_timeoutScale;
};

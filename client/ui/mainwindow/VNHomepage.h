#pragma once

#include <QWidget>

#include <optional>

struct Ui_VNHomepage;

// The first page of the main window after a login with a local account: one large button per
// page of the client in two panels (operation and configuration) and an information bar that
// explains the button under the pointer. It only reports the page id of a clicked button;
// the main window opens the page. Buttons of pages the logged-in user may not use are hidden,
// and worked out again whenever the user changes. The buttons are built when the page is
// first shown: a start that opens another page over it does not pay for them. Owned by the
// main window; GUI thread only.
class VNHomepage : public QWidget
{
    Q_OBJECT

public:
    // Page ids carried by the buttons and emitted by openPageRequest.
    static constexpr int kFirstPageId = 0;
    static constexpr int kLastPageId = 18;

    explicit VNHomepage(QWidget* parent = nullptr);
    ~VNHomepage() override;

    // Disables (or enables again) every button except the vehicle and AI-search ones while
    // the screen is locked; visibility is left alone.
    void SetBtnDisable(bool disable);
    // Shows or hides the buttons by the current user's rights and the edition.
    void CheckBasePermission();

signals:
    void openPageRequest(int id);

private slots:
    void showInfo(int id);
    void clearInfo(int id);
    void openPage(int id);
    void OnUserChangeResponse();
    void resizeBtnsRsp(int height);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Builds the buttons and the information bar, and gives them what was asked before.
    void buildButtons();
    void InitWindows();
    void CreateLayout();

    Ui_VNHomepage* ui = nullptr;
    // Kept while the buttons do not exist, and given to them when they are built.
    bool m_bButtonsDisabled = false;
    std::optional<int> m_nScreenHeight;
};

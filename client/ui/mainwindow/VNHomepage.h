#pragma once

#include <QWidget>

struct Ui_VNHomepage;

// The first page of the main window after a login with a local account: one large button per
// page of the client in two panels (operation and configuration) and an information bar that
// explains the button under the pointer. It only reports the page id of a clicked button;
// the main window opens the page. Buttons of pages the logged-in user may not use are hidden,
// and worked out again whenever the user changes. Owned by the main window; GUI thread only.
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

private:
    void InitWindows();
    void CreateLayout();

    Ui_VNHomepage* ui = nullptr;
};

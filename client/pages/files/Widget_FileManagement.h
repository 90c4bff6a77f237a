#pragma once

#include <QFrame>
#include <QStringList>

#include "VNFileSearch.h"

class FileManagementWork;
class QResizeEvent;
class VnTreeView;
class Widget_FileSearch;
class Widget_FileSearch_Picture;
class Widget_FileSearch_Video;
class vnTreeModelProxy;

namespace Ui {
class Widget_FileManagement;
}

// The file-management page: the shared channel tree on the left, a picture tab and a video
// tab of search panels on the right and a delete and a save-as button under them. Every
// search, removal and copy it starts runs through its file worker; a result goes to the tab
// that is current when it arrives. GUI thread only.
class Widget_FileManagement : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kPictureTabText = 638;
    static constexpr int kVideoTabText = 306;
    static constexpr int kSaveAsTip = 224;
    static constexpr int kDeleteTip = 54;

    explicit Widget_FileManagement(QWidget* parent = nullptr);
    ~Widget_FileManagement() override;

    QWidget* getParent1() const { return m_pParent; }
    void setParent1(QWidget* parent) { m_pParent = parent; }

    // What tests and the main window read.
    Widget_FileSearch_Picture* pictureSearch() const { return m_pPictureSearch; }
    Widget_FileSearch_Video* videoSearch() const { return m_pVideoSearch; }
    VnTreeView* channelTree() const { return m_pTreeView; }
    FileManagementWork* worker() const { return m_pWork; }
    Ui::Widget_FileManagement* form() const { return ui; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void showOrHideWidget();
    void deleteFiles();
    void savaAs();
    void doSearchFiles(VNFileSearch request);
    void searchFinishedRespone(QStringList files);
    void removeFileFinishedRespone();
    void searchDelItemRespone(bool deleted);

private:
    void CreateTree();
    void CreateConnection();
    void setShowButtonLook();
    void updateWaitingCentre();
    // The panel of the current tab; null when no panel is current.
    Widget_FileSearch* currentPanel() const;
    void onTabChanged(int index);

    Ui::Widget_FileManagement* ui = nullptr;
    QWidget* m_pParent = nullptr;
    Widget_FileSearch_Video* m_pVideoSearch = nullptr;
    Widget_FileSearch_Picture* m_pPictureSearch = nullptr;
    VnTreeView* m_pTreeView = nullptr;
    vnTreeModelProxy* m_pTreeProxy = nullptr;
    FileManagementWork* m_pWork = nullptr;
};

#pragma once

struct MainViewStatus;

// What a window asks of the pages that play video. Live-view and playback pages implement it;
// a window finds it on a page with dynamic_cast and never includes a page header. Every call
// has an empty default, so a page overrides only what it does.
class VNPageHooks
{
public:
    virtual ~VNPageHooks() = default;

    // The page is left (hide true) or shown again (hide false). A live page mutes or restores
    // the sound of its selected cell; a playback page stops its playback (the window passes
    // true both ways, so a playback page is always shown stopped).
    virtual void openOrCloseSoundForPageChange(bool hide) { (void)hide; }
    // Live pages only: pause the playing cells (true) or resume those paused by a page change
    // (false).
    virtual void openOrClosePreviewForPageChange(bool hide) { (void)hide; }
    // The page's tab is closed and the page is about to be deleted: stop every stream.
    virtual void stopAllForClose() {}

    // Live pages only: the global x position of the face-alarm panel while it is visible, else
    // 0. Control bars are not shown to the right of it.
    virtual int getFaceWidgetXPos() { return 0; }

    // Live pages only: the screen arrangement saved at the end of a run and applied at the next.
    virtual void getLastStatus(MainViewStatus& status) { (void)status; }
    virtual void restoreLastStatus(MainViewStatus& status) { (void)status; }
};

// The first page the client loads: it reports that it is loaded, logs in when the client has
// handed it the session, and goes on to the settings page once the device's login reply came.
var VNLogin = (function () {
    "use strict";
    function start() {
        VN.translate();
        if (VN.noBridgeNotice()) return;
        VN.onNotice(function (id) {
            if (id === 0) VN.control(VN.WEB_LOGIN);
        });
        VN.onMessage(function (m) {
            if (m.main === 0 && m.sub === 101) window.location.href = "settings.html?UiType=" + VN.uiType();
        });
        VN.control(VN.WEB_INIT);
    }
    return {start: start};
})();

// The live page: one channel's pictures from the client's local picture server. The image is
// asked again at each picture notice, so it always shows the newest picture, but only once the
// picture asked before has come: the server answers a request with the next picture it gets,
// and a new address would abort the request that waits for it, so no picture would ever come.
var VNLive = (function () {
    "use strict";
    var port = 0;
    var key = "";  // the picture server's secret: it answers no request without it
    var running = false;
    var waiting = false;  // a picture asked for has not come yet
    var el = {};

    function address() {
        var ch = Math.max(0, (parseInt(el.channel.value, 10) || 1) - 1);
        return "http://127.0.0.1:" + port + "/action?ch=" + ch + ",type=" + el.stream.value +
               ",w=300,h=250,t=" + new Date().getTime() + ",key=" + encodeURIComponent(key) + ",end";
    }

    function refresh(again) {
        if (!running || port <= 0 || key === "" || (waiting && !again)) return;
        waiting = true;
        el.picture.src = address();
    }

    function start() {
        VN.navigation("live");
        VN.translate();
        if (VN.noBridgeNotice()) return;
        ["picture", "channel", "stream", "show", "stop", "status"].forEach(function (id) {
            el[id] = document.getElementById(id);
        });
        el.picture.addEventListener("load", function () { waiting = false; });
        el.picture.addEventListener("error", function () { waiting = false; });
        el.show.addEventListener("click", function () {
            running = true;
            el.status.textContent = "";
            refresh(true);
        });
        el.stop.addEventListener("click", function () {
            running = false;
            waiting = false;
            el.picture.removeAttribute("src");
            VN.control(VN.WEB_VIDEOCLOSE);
        });
        VN.onNotice(function (id, data) {
            if (id === 0) {
                port = typeof data.port === "number" ? data.port : 0;
                key = typeof data.key === "string" ? data.key : "";
                VN.translate();
            } else if (id === 2) {
                refresh();
            }
        });
        VN.control(VN.WEB_INIT);
    }

    return {start: start};
})();

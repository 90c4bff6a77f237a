// The pages' side of the client's script bridge: control messages out, parameter requests
// out, client messages and notices in. Every page includes it; a page without the bridge
// (opened outside the client) says so instead of failing silently.
var VN = (function () {
    "use strict";
    var bridge = window.vnWebConext || null;
    var messageHandlers = [];
    var noticeHandlers = [];

    // Control messages of the pages.
    var WEB_INIT = 0;
    var WEB_LOGIN = 1;
    var WEB_VIDEOCLOSE = 2;
    // Asks the host for the parameter page keys the device's wrapper has registered; the host
    // answers with client message kMainParamKeys.
    var WEB_PARAMKEYS = 58;
    var kMainParamKeys = 58;

    // The pages' named texts: their ids in the client's language file.
    var named = {
        noAnswer: 1607,
        showValues: 1608,
        nothingChanged: 1609,
        noRight: 1610,
        notAvailable: 1611,
        live: 1612,
        settings: 1613,
        connecting: 1614,
        channel: 643,
        stream: 843,
        mainStream: 564,
        subStream: 565,
        mobileStream: 566,
        show: 1615,
        stop: 269,
        waiting: 1616,
        pages: 1617,
        noPages: 1618,
        choosePage: 1619,
        read: 1620,
        defaults: 1621,
        request: 1622,
        requestText: 1623,
        readChannel: 1624,
        save: 224,
        saveChannel: 1625,
        answerText: 1626,
        badField: 1627,
        empty: 1628,
        item: 1629,
        reading: 1630,
        saving: 1631,
        group_channel: 643,
        group_encoding: 1632,
        group_image: 1633,
        group_record: 207,
        group_network: 1634,
        group_platform: 1635,
        group_system: 1636,
        group_alarm: 1,
        group_other: 62
    };
    // The one text a page shows without the client, which alone could read its language file.
    var kNoBridge = "These pages work only inside the client.";

    // Every text is asked of the host through the bridge, by its id in the client's language
    // file or by its name above (one copy of the texts: a text changed there changes here).
    var fileTexts = {};
    function text(id) {
        if (named[id] !== undefined) id = named[id];
        if (!/^[0-9]+$/.test(String(id))) return String(id);
        if (fileTexts[id] === undefined) {
            var found = bridge && typeof bridge.text === "function" ? String(bridge.text(Number(id))) : "";
            fileTexts[id] = found !== "" ? found : "#" + id;
        }
        return fileTexts[id];
    }

    function query(name) {
        var items = window.location.search.replace(/^\?/, "").split("&");
        for (var i = 0; i < items.length; ++i) {
            var kv = items[i].split("=");
            if (decodeURIComponent(kv[0]) === name) return kv.length > 1 ? decodeURIComponent(kv[1]) : "";
        }
        return null;
    }

    function uiType() {
        var v = parseInt(query("UiType"), 10);
        return isNaN(v) ? 40 : v;
    }

    function control(msgID, extra) {
        if (!bridge) return;
        var object = extra || {};
        object.msgID = msgID;
        bridge.recvJsonData(JSON.stringify(object));
    }

    function request(text) {
        if (bridge) bridge.recvMsgFromWeb(text);
    }

    function dispatch(handlers, text) {
        for (var i = 0; i < handlers.length; ++i) {
            try {
                handlers[i](text);
            } catch (e) {
                // A message the page cannot read is dropped; the page keeps working.
                if (window.console) console.log("message dropped: " + e.message);
            }
        }
    }

    if (bridge) {
        bridge.sendToWebData.connect(function (t) { dispatch(messageHandlers, t); });
        bridge.sendJsonToWeb.connect(function (t) { dispatch(noticeHandlers, t); });
    }

    // Client messages arrive as {"MainType", "SubType", "Data"}: the handler gets the parsed
    // message with plain numbers for the two types and the Data as a lossless node.
    function onMessage(handler) {
        messageHandlers.push(function (t) {
            var node = VNJson.parse(t);
            var main = VNJson.member(node, "MainType");
            var sub = VNJson.member(node, "SubType");
            if (!main || main.t !== "n") return;
            handler({main: Number(main.s), sub: sub && sub.t === "n" ? Number(sub.s) : -1,
                     data: VNJson.member(node, "Data")});
        });
    }

    // Notices arrive as {"msgID", "data": JSON text}.
    function onNotice(handler) {
        noticeHandlers.push(function (t) {
            var outer = JSON.parse(t);
            var inner = typeof outer.data === "string" && outer.data !== "" ? JSON.parse(outer.data) : {};
            handler(outer.msgID, inner);
        });
    }

    // The bar of links between the pages; the current page is marked.
    function navigation(current) {
        var bar = document.getElementById("nav");
        if (!bar) return;
        var pages = [["live", "live.html"], ["settings", "settings.html"]];
        for (var i = 0; i < pages.length; ++i) {
            var a = document.createElement("a");
            a.textContent = text(pages[i][0]);
            a.href = pages[i][1] + "?UiType=" + uiType();
            if (pages[i][0] === current) a.className = "current";
            bar.appendChild(a);
        }
    }

    // Fills every element that names its text with data-text.
    function translate() {
        var items = document.querySelectorAll("[data-text]");
        for (var i = 0; i < items.length; ++i) items[i].textContent = text(items[i].getAttribute("data-text"));
    }

    function noBridgeNotice() {
        if (bridge) return false;
        var p = document.createElement("p");
        p.className = "status error";
        p.textContent = kNoBridge;
        document.body.appendChild(p);
        return true;
    }

    return {
        WEB_INIT: WEB_INIT,
        WEB_LOGIN: WEB_LOGIN,
        WEB_VIDEOCLOSE: WEB_VIDEOCLOSE,
        WEB_PARAMKEYS: WEB_PARAMKEYS,
        kMainParamKeys: kMainParamKeys,
        hasBridge: function () { return bridge !== null; },
        text: text,
        query: query,
        uiType: uiType,
        control: control,
        request: request,
        onMessage: onMessage,
        onNotice: onNotice,
        navigation: navigation,
        translate: translate,
        noBridgeNotice: noBridgeNotice
    };
})();

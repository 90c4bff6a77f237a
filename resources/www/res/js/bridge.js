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

    var texts = {
        ENU: {
            noAnswer: "The device did not answer.",
            showValues: "Show %1 values",
            nothingChanged: "Nothing was changed, so nothing was sent to the device.",
            noRight: "no right",
            notAvailable: "not available",
            live: "Live",
            settings: "Settings",
            connecting: "Connecting to the device\u2026",
            noBridge: "These pages work only inside the client.",
            channel: "Channel",
            stream: "Stream",
            mainStream: "Main stream",
            subStream: "Sub stream",
            mobileStream: "Mobile stream",
            show: "Show",
            stop: "Stop",
            waiting: "Waiting for the device\u2026",
            pages: "Parameter pages",
            noPages: "The device has no parameter pages.",
            choosePage: "Choose a parameter page on the left.",
            read: "Read",
            defaults: "Load defaults",
            request: "Send request",
            requestText: "Request text",
            readChannel: "Read channel",
            save: "Save",
            saveChannel: "Save channel",
            answerText: "The device answered with text:",
            badField: "Correct the marked fields before saving.",
            empty: "(empty)",
            item: "Item",
            reading: "Reading\u2026",
            saving: "Saving\u2026",
            group_channel: "Channel",
            group_encoding: "Encoding",
            group_image: "Image",
            group_record: "Record",
            group_network: "Network",
            group_platform: "Platform",
            group_system: "System",
            group_alarm: "Alarm",
            group_other: "Other"
        }
    };
    var language = "ENU";

    // A number names a text of the client's language file, asked of the host through the
    // bridge (one copy of the texts: a text changed there changes here); other names are the
    // pages' own texts.
    var fileTexts = {};
    function text(id) {
        if (/^[0-9]+$/.test(String(id))) {
            if (fileTexts[id] === undefined) {
                var found = bridge && typeof bridge.text === "function" ? String(bridge.text(Number(id))) : "";
                fileTexts[id] = found !== "" ? found : "#" + id;
            }
            return fileTexts[id];
        }
        var table = texts[language] || texts.ENU;
        return table[id] !== undefined ? table[id] : texts.ENU[id];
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
            if (outer.msgID === 0 && typeof inner.defaultLg === "string" && texts[inner.defaultLg]) {
                language = inner.defaultLg;
            }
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
        p.textContent = text("noBridge");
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

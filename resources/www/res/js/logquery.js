// The device log's query on its page: the time range and the log's main and sub type, filled
// with today and every type, from which the page's Read makes the log query's request text.
var VNLogQuery = (function () {
    "use strict";
    // The main types as the client's own log page offers them (255: every type).
    var kTypes = [[14, 255], [474, 0], [475, 1], [472, 2], [476, 3], [477, 4], [478, 5], [1004, 7]];
    var kTime = /^\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})\s+([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2})\s*$/;
    var el = {};
    var filled = false;

    function two(n) { return (n < 10 ? "0" : "") + n; }

    function timeText(d, h, m, s) {
        return d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate()) + " " + two(h) + ":" + two(m) +
            ":" + two(s);
    }

    // A time as its six numbers, or null when it is none.
    function readTime(text) {
        var m = kTime.exec(text);
        if (!m) return null;
        var v = m.slice(1).map(Number);
        var ok = v[1] >= 1 && v[1] <= 12 && v[2] >= 1 && v[2] <= 31 && v[3] <= 23 && v[4] <= 59 && v[5] <= 59;
        return ok ? v : null;
    }

    // A time's place in time, for putting two in order.
    function moment(v) { return ((((v[0] * 13 + v[1]) * 32 + v[2]) * 24 + v[3]) * 60 + v[4]) * 60 + v[5]; }

    function mark(input, bad) { input.className = bad ? "bad" : ""; }

    // The request text of the fields, or null (the bad fields marked) when they hold none.
    function request() {
        if (!el.start) return null;
        var start = readTime(el.start.value);
        var end = readTime(el.end.value);
        var sub = el.sub.value.trim();
        var subOk = /^[0-9]+$/.test(sub) && Number(sub) <= 65535;
        var inOrder = start !== null && end !== null && moment(start) <= moment(end);
        mark(el.start, start === null || !inOrder);
        mark(el.end, end === null || !inOrder);
        mark(el.sub, !subOk);
        if (!inOrder || !subOk) return null;
        var keys = ["year", "month", "day", "hour", "minute", "second"];
        var data = {};
        keys.forEach(function (k, i) {
            data[k + "1"] = start[i];
            data[k + "2"] = end[i];
        });
        data.MainType = Number(el.main.value);
        data.SubType = Number(sub);
        return JSON.stringify(data);
    }

    function fill() {
        var today = new Date();
        el.start.value = timeText(today, 0, 0, 0);
        el.end.value = timeText(today, 23, 59, 59);
        el.main.innerHTML = "";
        kTypes.forEach(function (t) {
            var option = el.main.appendChild(document.createElement("option"));
            option.value = String(t[1]);
            option.textContent = VN.text(t[0]);
        });
        el.main.value = "255";
        el.sub.value = "0";
        filled = true;
    }

    var panel = {
        attach: function () {
            el.box = document.getElementById("logQuery");
            el.start = document.getElementById("logStart");
            el.end = document.getElementById("logEnd");
            el.main = document.getElementById("logMainType");
            el.sub = document.getElementById("logSubType");
        },
        show: function (on) {
            if (!el.box) return;
            el.box.style.display = on ? "" : "none";
            if (on && !filled) fill();
        },
        enable: function (busy) {
            [el.start, el.end, el.main, el.sub].forEach(function (e) { if (e) e.disabled = busy; });
        },
        answer: function () {}
    };
    VNSettings.addPanel("log", panel);

    return {request: request};
})();

// The settings page: the device's registered parameter pages by group, the operations each
// provides, and the answer of the last request as a form (or as text when it is no JSON).
var VNSettings = (function () {
    "use strict";
    var kRead = 1000, kDefaults = 1200, kRequestText = 900, kSave = 2000;
    var kNoRight = -18, kNotAvailable = -11;

    var current = null;     // the chosen page's entry
    var pending = null;     // {key, query: bool, channel: n or -1}
    var loaded = null;      // {form, channel: n or -1} of the answer shown
    var el = {};
    // Panels of the pages that need more than the generic form, by the name their entry gives.
    var panels = {};

    function entryOf(key) {
        for (var i = 0; i < VNParamKeys.length; ++i) {
            if (VNParamKeys[i].key === key) return VNParamKeys[i];
        }
        return {key: key, name: String(key), group: "other", ops: "rds"};
    }

    function has(op) { return current !== null && current.ops.indexOf(op) >= 0; }

    function status(text, kind) {
        el.status.textContent = text;
        el.status.className = "status" + (kind ? " " + kind : "");
    }

    function enable() {
        var busy = pending !== null;
        el.read.disabled = busy || !has("r");
        el.defaults.disabled = busy || !has("d");
        el.requestButton.disabled = busy || !has("q");
        el.readChannel.disabled = busy || !has("o");
        var saveable = loaded !== null && loaded.form !== null;
        el.save.disabled = busy || !saveable || !has("s") || loaded.channel >= 0;
        el.saveChannel.disabled = busy || !saveable || !has("w") || loaded.channel < 0;
        if (current !== null && panels[current.panel]) panels[current.panel].enable(busy);
    }

    function show(button, on) { button.style.display = on ? "" : "none"; }

    function choose(key) {
        current = entryOf(key);
        pending = null;
        loaded = null;
        el.title.textContent = current.name + " (" + current.key + ")";
        el.form.innerHTML = "";
        el.editor.style.display = "";
        el.hint.style.display = "none";
        show(el.read, has("r"));
        show(el.defaults, has("d"));
        show(el.requestBox, has("q"));
        show(el.channelBox, has("o") || has("w"));
        show(el.readChannel, has("o"));
        show(el.save, has("s"));
        show(el.saveChannel, has("w"));
        for (var name in panels) panels[name].show(current.panel === name);
        var items = el.list.querySelectorAll("li.page");
        for (var i = 0; i < items.length; ++i) {
            items[i].className = Number(items[i].getAttribute("data-key")) === key ? "page current" : "page";
        }
        // A page that only saves edits its own fields, there being nothing to read.
        if (current.fields && has("s") && !has("r") && !has("d") && !has("q")) {
            loaded = {form: VNForm.create(el.form, VNJson.parse(JSON.stringify(current.fields))), channel: -1};
        }
        status("", "");
        enable();
    }

    function channel() {
        var n = parseInt(el.channel.value, 10);
        return isNaN(n) || n < 1 || n > 255 ? -1 : n - 1;
    }

    function send(optType, type, data, query, ch, panel) {
        if (current === null) return;
        pending = {key: current.key, query: query, channel: ch, type: type, panel: panel || null};
        VN.request(JSON.stringify({message: current.key, optType: optType, type: type, data: data}));
        status(VN.text(query ? "reading" : "saving"), "");
        enable();
    }

    function query(type, data, ch) { send(0, type, data || "", true, ch); }

    function save(type) {
        if (!loaded || !loaded.form) return;
        if (!loaded.form.valid()) {
            status(VN.text("badField"), "error");
            return;
        }
        send(1, type, loaded.form.text(), false, -1);
    }

    // The refusal text of an answer's "Code", when it has one the page names.
    function refusal(code) {
        if (code === kNoRight) return VN.text("noRight");
        if (code === kNotAvailable) return VN.text("notAvailable");
        return null;
    }

    function codeOf(data) {
        var code = VNJson.member(data, "Code");
        return code && code.t === "n" ? Number(code.s) : 0;
    }

    function answer(sub, data) {
        var page = VNJson.member(data, "Page");
        if (pending === null || !page || page.t !== "n" || Number(page.s) !== pending.key) return;
        var asked = pending;
        pending = null;
        var param = VNJson.member(data, "ParamData");
        var refused = refusal(codeOf(data));
        if (asked.panel && sub === (asked.query ? 0 : 1)) {
            asked.panel.answer(asked.type, param, refused);
        } else if (asked.panel) {
            pending = asked;
            return;
        } else if (sub === 0 && asked.query) {
            if (param && param.t === "s" && (param.v === "err" || param.v === "no_right")) {
                // Nothing read: no form is left to save, not even the one read before.
                loaded = null;
                el.form.innerHTML = "";
                status(refused || (param.v === "no_right" ? VN.text("noRight") : VN.text(51)), "error");
            } else if (param && param.t === "s") {
                // An answer that is no JSON: shown as it came, never as a form.
                loaded = null;
                el.form.innerHTML = "";
                el.form.appendChild(document.createElement("p")).textContent = VN.text("answerText");
                el.form.appendChild(document.createElement("pre")).textContent = param.v;
                status("", "");
            } else if (param) {
                loaded = {form: VNForm.create(el.form, param), channel: asked.channel};
                status("", "");
            }
        } else if (sub === 1 && !asked.query) {
            var result = VNJson.member(param, "result");
            var done = result && result.t === "n" && Number(result.s) === 1;
            status(done ? VN.text(18) : (refused || VN.text(17)), done ? "done" : "error");
        } else {
            pending = asked;
            return;
        }
        enable();
    }

    function listKeys(keysNode) {
        var keys = [];
        if (keysNode && keysNode.t === "a") {
            keysNode.v.forEach(function (n) {
                if (n.t === "n" && VNJson.isInteger(n.s)) keys.push(Number(n.s));
            });
        }
        el.list.innerHTML = "";
        if (keys.length === 0) {
            el.list.appendChild(document.createElement("li")).textContent = VN.text("noPages");
            return;
        }
        VNParamGroups.concat(["other"]).forEach(function (group) {
            var entries = keys.map(entryOf).filter(function (e) { return e.group === group; });
            if (entries.length === 0) return;
            var head = document.createElement("li");
            head.className = "grouphead";
            head.textContent = VN.text("group_" + group);
            el.list.appendChild(head);
            entries.forEach(function (e) {
                var li = document.createElement("li");
                li.className = "page";
                li.setAttribute("data-key", String(e.key));
                li.textContent = e.name + " (" + e.key + ")";
                li.addEventListener("click", function () { choose(e.key); });
                el.list.appendChild(li);
            });
        });
    }

    function start() {
        VN.navigation("settings");
        VN.translate();
        if (VN.noBridgeNotice()) return;
        ["list", "title", "editor", "hint", "form", "status", "read", "defaults", "requestBox", "requestText",
         "requestButton", "channelBox", "channel", "readChannel", "save", "saveChannel"].forEach(function (id) {
            el[id] = document.getElementById(id);
        });
        el.read.addEventListener("click", function () { query(kRead, "", -1); });
        el.defaults.addEventListener("click", function () { query(kDefaults, "", -1); });
        el.requestButton.addEventListener("click", function () { query(kRequestText, el.requestText.value, -1); });
        el.readChannel.addEventListener("click", function () {
            var ch = channel();
            if (ch >= 0) query(ch, "", ch);
        });
        el.save.addEventListener("click", function () { save(kSave); });
        el.saveChannel.addEventListener("click", function () {
            if (loaded && loaded.channel >= 0) save(loaded.channel);
        });
        Object.keys(panels).forEach(function (name) {
            var panel = panels[name];
            panel.attach({
                query: function (type) { send(0, type, "", true, -1, panel); },
                save: function (text) { send(1, kSave, text, false, -1, panel); },
                status: status
            });
        });
        VN.onMessage(function (m) {
            if (m.main === 5) answer(m.sub, m.data);
            else if (m.main === VN.kMainParamKeys) listKeys(VNJson.member(m.data, "Keys"));
        });
        VN.onNotice(function (id) {
            if (id === 0) VN.control(VN.WEB_PARAMKEYS);
        });
        VN.control(VN.WEB_INIT);
    }

    function addPanel(name, panel) { panels[name] = panel; }

    return {start: start, choose: choose, addPanel: addPanel};
})();

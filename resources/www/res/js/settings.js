// The settings page: the device's registered parameter pages by group, the operations each
// provides, and the answer of the last request as a form (or as text when it is no JSON).
var VNSettings = (function () {
    "use strict";
    var kRead = 1000, kDefaults = 1200, kRequestText = 900, kSave = 2000;
    var kNoRight = -18, kNotAvailable = -11;
    // The parameter worker gives a device 25 s to answer; a page that heard nothing a little
    // after that stops waiting, so its buttons come back.
    var kAnswerWaitMs = 27000;
    var waitTimer = null;

    var current = null;     // the chosen page's entry
    var pending = null;     // {key, query: bool, channel: n or -1}
    var loaded = null;      // {form, channel: n or -1} of the answer shown
    var el = {};
    // Panels of the pages that need more than the generic form, by the name their entry gives.
    var panels = {};
    // The device's operations shown beside a page's own buttons (js/devicetools.js).
    var tools = [];

    function entryOf(key) {
        for (var i = 0; i < VNParamKeys.length; ++i) {
            if (VNParamKeys[i].key === key) return VNParamKeys[i];
        }
        return {key: key, name: String(key), group: "other", ops: "rds"};
    }

    // The operator's name of a page: its text in the language file, else its class name.
    function nameOf(entry) {
        var t = entry.text !== undefined ? VN.text(entry.text) : "";
        return t && t.charAt(0) !== "#" ? t : entry.name;
    }

    // The name with the command number set small beside it.
    function titleInto(node, entry) {
        node.textContent = "";
        var name = nameOf(entry);
        node.appendChild(document.createElement("span")).textContent = name;
        if (name === String(entry.key)) return;
        var number = node.appendChild(document.createElement("small"));
        number.className = "pagekey";
        number.textContent = String(entry.key);
    }

    var kNeeds = {ipc: "IpChannels", fisheye: "FishEye", ptz: "Ptz"};

    // Whether the device has what the page needs; everything fits when the host could not say.
    function fits(entry, device) {
        if (!entry.needs || !device || device.t !== "o") return true;
        var has = VNJson.member(device, kNeeds[entry.needs]);
        return !has || has.t !== "b" || has.v;
    }

    function has(op) { return current !== null && current.ops.indexOf(op) >= 0; }

    function status(text, kind) {
        el.status.textContent = text;
        el.status.className = "status" + (kind ? " " + kind : "");
    }

    // The device's connection as the host reports it: 0/101 logged in, any other 0/n not.
    function linkState(online) {
        el.linkState.textContent = VN.text(online ? 68 : 67);
        el.linkState.className = "linkstate " + (online ? "online" : "offline");
    }

    function stopWaiting() {
        if (waitTimer !== null) window.clearTimeout(waitTimer);
        waitTimer = null;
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
        tools.forEach(function (t) { t.enable(busy, saveable && !loaded.editorOnly); });
    }

    // The form the page read, as plain JSON; null when it shows none.
    function formValue() {
        if (loaded === null || loaded.form === null || loaded.editorOnly) return null;
        try {
            return JSON.parse(loaded.form.text());
        } catch (e) {
            return null;
        }
    }

    function show(button, on) { button.style.display = on ? "" : "none"; }

    function choose(key) {
        current = entryOf(key);
        pending = null;
        loaded = null;
        titleInto(el.title, current);
        el.form.innerHTML = "";
        el.editor.style.display = "";
        el.hint.style.display = "none";
        show(el.read, has("r"));
        show(el.defaults, has("d"));
        // The request text is for those who know the device's requests: behind "Advanced",
        // filled with one that works for the page.
        el.advanced.checked = false;
        el.requestText.value = "";
        show(el.advancedBox, has("q"));
        show(el.requestBox, false);
        show(el.channelBox, has("o") || has("w"));
        show(el.readChannel, has("o"));
        show(el.save, has("s"));
        show(el.saveChannel, has("w"));
        for (var name in panels) panels[name].show(current.panel === name);
        tools.forEach(function (t) { t.show(current); });
        var items = el.list.querySelectorAll("li.page");
        for (var i = 0; i < items.length; ++i) {
            items[i].className = Number(items[i].getAttribute("data-key")) === key ? "page current" : "page";
        }
        // A page that only saves edits its own fields, there being nothing to read.
        if (current.fields && has("s") && !has("r") && !has("d") && !has("q")) {
            loaded = {form: VNForm.create(el.form, VNJson.parse(JSON.stringify(current.fields)), current), channel: -1,
                      editorOnly: true};
        }
        status("", "");
        enable();
    }

    // The request text a page's box starts with: its own, else the one its read would send.
    function requestOf(entry) {
        if (entry.request !== undefined) return entry.request;
        if (!entry.read) return "";
        var data = typeof entry.read.data === "function" ? entry.read.data() : entry.read.data;
        return data === null ? "" : data;
    }

    function channel() {
        var n = parseInt(el.channel.value, 10);
        return isNaN(n) || n < 1 || n > 255 ? -1 : n - 1;
    }

    function send(optType, type, data, query, ch, panel) {
        if (current === null) return;
        var asked = {key: current.key, query: query, channel: ch, type: type, panel: panel || null};
        pending = asked;
        stopWaiting();
        waitTimer = window.setTimeout(function () {
            waitTimer = null;
            if (pending !== asked) return;
            pending = null;
            status(VN.text("noAnswer"), "error");
            enable();
        }, kAnswerWaitMs);
        status(VN.text(query ? "reading" : "saving"), "");
        enable();
        VN.request(JSON.stringify({message: current.key, optType: optType, type: type, data: data}));
    }

    function query(type, data, ch) { send(0, type, data || "", true, ch); }

    // The page's read: type 1000, or the request text its entry gives (505 reads masked),
    // or the one its panel makes of the fields it shows (null: they hold no request).
    function read() {
        if (!current.read) {
            query(kRead, "", -1);
            return;
        }
        var data = typeof current.read.data === "function" ? current.read.data() : current.read.data;
        if (data === null) {
            status(current.read.invalid ? VN.text(current.read.invalid) : VN.text(17) + " " + VN.text("badField"), "error");
            return;
        }
        query(current.read.type, data, -1);
    }

    function save(type) {
        if (!loaded || !loaded.form) return;
        if (!loaded.form.valid()) {
            // Nothing is sent: the device would store something other than what was typed.
            status(VN.text(17) + " " + VN.text("badField"), "error");
            return;
        }
        if (!loaded.form.changed() && !loaded.editorOnly) {
            status(VN.text("nothingChanged"), "");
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

    // The client's word on the answer's record: {"Keys": [...], "Switches": [...]}, its
    // "Secrets", and where it knows the record's writer "Writes", "Texts" ({key: bytes}) and
    // "Ports".
    function layoutOf(node) {
        function texts(list) {
            var out = [];
            if (list && list.t === "a") list.v.forEach(function (n) { if (n.t === "s") out.push(n.v); });
            return out;
        }
        if (!node || node.t !== "o") return {};
        var layout = {keys: texts(VNJson.member(node, "Keys")), switches: texts(VNJson.member(node, "Switches"))};
        var writes = VNJson.member(node, "Writes");
        var secrets = VNJson.member(node, "Secrets");
        if (secrets && secrets.t === "a") layout.secrets = texts(secrets);
        if (writes && writes.t === "a") {
            layout.writes = texts(writes);
            layout.ports = texts(VNJson.member(node, "Ports"));
            layout.texts = {};
            var widths = VNJson.member(node, "Texts");
            if (widths && widths.t === "o") {
                widths.e.forEach(function (e) {
                    if (e[1].t === "n" && VNJson.isInteger(e[1].s)) layout.texts[e[0]] = Number(e[1].s);
                });
            }
        }
        return layout;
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
        stopWaiting();
        var param = VNJson.member(data, "ParamData");
        if (param && param.t === "s" && param.v === "offline") {
            // The host had no logged-in device to ask.
            linkState(false);
            if (asked.query && !asked.panel) {
                loaded = null;
                el.form.innerHTML = "";
            }
            status(VN.text(1310), "error");
            enable();
            return;
        }
        // Any other answer came from the device: it is online, whether or not its state
        // message reached the page before the page listened.
        linkState(true);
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
                loaded = {form: VNForm.create(el.form, param, current, layoutOf(VNJson.member(data, "Form"))),
                          channel: asked.channel};
                status("", "");
            }
        } else if (sub === 1 && !asked.query) {
            var result = VNJson.member(param, "result");
            var done = result && result.t === "n" && Number(result.s) === 1;
            if (done && loaded && loaded.form) loaded.form.settle();
            // A value the device side refused (wider than its field): nothing was sent, and
            // the field it stood in is marked.
            var key = VNJson.member(param, "refusedKey");
            if (!done && !refused && key && key.t === "s" && loaded && loaded.form && loaded.form.markRefused(key.v) > 0) {
                status(VN.text(17) + " " + VN.text("badField"), "error");
            } else {
                status(done ? VN.text(18) : (refused || VN.text(17)), done ? "done" : "error");
            }
        } else {
            pending = asked;
            return;
        }
        enable();
    }

    function listKeys(keysNode, device) {
        var keys = [];
        if (keysNode && keysNode.t === "a") {
            keysNode.v.forEach(function (n) {
                if (n.t === "n" && VNJson.isInteger(n.s)) keys.push(Number(n.s));
            });
        }
        el.list.innerHTML = "";
        // The host sends what the device has only from a logged-in device's login answer.
        if (device) linkState(true);
        if (keys.length === 0) {
            el.list.appendChild(document.createElement("li")).textContent = VN.text("noPages");
            return;
        }
        VNParamGroups.concat(["other"]).forEach(function (group) {
            var entries = keys.map(entryOf).filter(function (e) { return e.group === group && fits(e, device); });
            if (entries.length === 0) return;
            var head = document.createElement("li");
            head.className = "grouphead";
            head.textContent = VN.text("group_" + group);
            el.list.appendChild(head);
            entries.forEach(function (e) {
                var li = document.createElement("li");
                li.className = "page";
                li.setAttribute("data-key", String(e.key));
                titleInto(li, e);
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
         "requestButton", "channelBox", "channel", "readChannel", "save", "saveChannel", "linkState", "advanced",
         "advancedBox"].forEach(function (id) {
            el[id] = document.getElementById(id);
        });
        el.read.addEventListener("click", read);
        el.advanced.addEventListener("change", function () {
            if (el.advanced.checked && el.requestText.value === "") el.requestText.value = requestOf(current);
            show(el.requestBox, el.advanced.checked && has("q"));
        });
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
        tools.forEach(function (t) { t.attach({status: status, formValue: formValue}); });
        VN.onMessage(function (m) {
            tools.forEach(function (t) { t.message(m); });
            if (m.main === 5) answer(m.sub, m.data);
            else if (m.main === 0) linkState(m.sub === 101);
            else if (m.main === VN.kMainParamKeys) listKeys(VNJson.member(m.data, "Keys"), VNJson.member(m.data, "Device"));
        });
        VN.onNotice(function (id) {
            if (id === 0) VN.control(VN.WEB_PARAMKEYS);
        });
        VN.control(VN.WEB_INIT);
    }

    function addPanel(name, panel) { panels[name] = panel; }
    function addTools(module) { tools.push(module); }

    // How long a request may wait for its answer (the tests shorten it).
    function answerWait(ms) { kAnswerWaitMs = ms; }

    return {start: start, choose: choose, addPanel: addPanel, addTools: addTools, answerWait: answerWait};
})();

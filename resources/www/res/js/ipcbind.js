// The IP channels of a recorder (page 530) on the settings page: the slots as the recorder
// holds them, the cameras it found on its network and has not bound yet, and binding a
// found camera to a slot or freeing a slot. The settings page sends the requests and hands
// their answers here; the shared status line shows what came of them.
var VNIpcBind = (function () {
    "use strict";
    var kTable = 1000, kHeldTable = 1300, kSearch = 1100;
    var kAdd = 0, kDelete = 2;
    var kConnected = 2;

    var ctx = null;
    var el = {};
    var found = [];     // the cameras of the last search, as plain objects
    var chosen = -1;    // the found camera the operator picked
    var saved = null;   // {text, kind} of the last save, kept over the table shown after it
    var searching = false;  // the table is read first, so that the search leaves out its cameras

    function plain(node) {
        if (!node || node.t !== "a") return null;
        try {
            return JSON.parse(VNJson.write(node));
        } catch (e) {
            return null;
        }
    }

    // Elements that are no objects are left out: nothing of them can be shown or bound.
    function objects(list) {
        return (list || []).filter(function (o) { return o !== null && typeof o === "object" && !Array.isArray(o); });
    }

    function cell(row, text) {
        row.insertCell(-1).textContent = text === undefined || text === null ? "" : String(text);
    }

    function head(table, ids) {
        table.innerHTML = "";
        var row = table.insertRow(-1);
        row.className = "head";
        ids.forEach(function (id) { cell(row, VN.text(id)); });
    }

    function slotAddress(s) {
        if (typeof s.sIPAddr === "string" && s.sIPAddr !== "") return s.sIPAddr;
        var parts = [s.IP0, s.IP1, s.IP2, s.IP3];
        return parts.every(function (p) { return typeof p === "number"; }) ? parts.join(".") : "";
    }

    function showSlots(slots) {
        head(el.slots, [643, 268, 776, 40, 69]);
        var firstFree = -1;
        slots.forEach(function (s, i) {
            var slot = typeof s.ch === "number" ? s.ch : i;
            var row = el.slots.insertRow(-1);
            row.setAttribute("data-slot", String(slot));
            cell(row, slot + 1);
            if (s.Enable) {
                cell(row, VN.text(s.IPChnStatus === kConnected ? 68 : 67));
                cell(row, slotAddress(s));
                cell(row, s.Port);
                cell(row, s.DevType2);
            } else {
                ["-", "", "", ""].forEach(function (t) { cell(row, t); });
                if (firstFree < 0) firstFree = slot;
            }
        });
        if (firstFree >= 0) el.slot.value = String(firstFree + 1);
    }

    function choose(index) {
        chosen = index;
        var rows = el.found.querySelectorAll("tr[data-found]");
        for (var i = 0; i < rows.length; ++i) rows[i].className = i === index ? "current" : "";
        el.user.value = found[index].UserName || "";
        // A camera's password never reaches the page: the operator types it.
        el.password.value = typeof found[index].UserPW === "string" ? found[index].UserPW : "";
        enable(false);
    }

    function showFound() {
        chosen = -1;
        head(el.found, [776, 40, 69]);
        if (found.length === 0) cell(el.found.insertRow(-1), VN.text("empty"));
        found.forEach(function (c, i) {
            var row = el.found.insertRow(-1);
            row.setAttribute("data-found", String(i));
            cell(row, c.IPAddr);
            cell(row, c.port);
            cell(row, c.devtype);
            row.addEventListener("click", function () { choose(i); });
        });
    }

    function slot() {
        var n = parseInt(el.slot.value, 10);
        return isNaN(n) || n < 1 ? -1 : n - 1;
    }

    // The add element of a found camera, in the recorder's keys, bound to `to`.
    function binding(c, to) {
        var o = {boundchannel: to, ip: c.IPAddr, port: c.port, username: el.user.value, password: el.password.value,
                 protocol: c.Protocol, chnmax: c.chnmax, Version: c.Version, DevTypeULLlo: c.DevTypeULLlo,
                 DevTypeULLhi: c.DevTypeULLhi, mac: c.MacAddr, devtype: c.devtype, manufacturer: c.manufacturer,
                 softversion: c.softversion, WebPort: c.WebPort, switchflag: c.switchflag, portnum: c.portnum,
                 MulChannel: c.MulChannel, Ipv6Addr: c.Ipv6Addr, netMode: c.NetWorekMode};
        for (var k = 0; k < 4; ++k) {
            o["Netmask_" + k] = c["Netmask_" + k];
            o["mask_" + k] = c["Netmask_" + k];
            o["GateWay_" + k] = c["GateWay_" + k];
            o["Dns1_" + k] = c["Dns1_" + k];
            o["Dns2_" + k] = c["Dns2_" + k];
        }
        return o;
    }

    function enable(busy) {
        el.read.disabled = busy;
        el.search.disabled = busy;
        el.add.disabled = busy || chosen < 0;
        el.remove.disabled = busy;
    }

    function attach(context) {
        ctx = context;
        ["ipcBox", "ipcRead", "ipcSearch", "ipcSlots", "ipcFound", "ipcSlot", "ipcUser", "ipcPassword", "ipcAdd",
         "ipcDelete"].forEach(function (id) { el[id] = document.getElementById(id); });
        el.read = el.ipcRead;
        el.search = el.ipcSearch;
        el.slots = el.ipcSlots;
        el.found = el.ipcFound;
        el.slot = el.ipcSlot;
        el.user = el.ipcUser;
        el.password = el.ipcPassword;
        el.add = el.ipcAdd;
        el.remove = el.ipcDelete;
        el.read.addEventListener("click", function () {
            saved = null;
            searching = false;
            ctx.query(kTable);
        });
        el.search.addEventListener("click", function () {
            saved = null;
            searching = true;
            ctx.query(kTable);
        });
        el.add.addEventListener("click", function () {
            var to = slot();
            if (chosen < 0 || to < 0) return;
            ctx.save(JSON.stringify({type: kAdd, data: [binding(found[chosen], to)]}));
        });
        el.remove.addEventListener("click", function () {
            var to = slot();
            if (to >= 0) ctx.save(JSON.stringify({type: kDelete, data: [{deleteindex: to}]}));
        });
    }

    function show(on) {
        el.ipcBox.style.display = on ? "" : "none";
        if (!on) return;
        el.slots.innerHTML = "";
        el.found.innerHTML = "";
        found = [];
        chosen = -1;
        saved = null;
        searching = false;
    }

    // The answer of a request of this panel: `type` the request type (2000 for a save).
    function answer(type, param, refused) {
        if (type !== kSearch && type !== kTable && type !== kHeldTable) {
            var result = VNJson.member(param, "result");
            var done = result && result.t === "n" && Number(result.s) === 1;
            saved = done ? {text: VN.text(18), kind: "done"} : {text: refused || VN.text(17), kind: "error"};
            ctx.status(saved.text, saved.kind);
            // The page holds the table as saved: show it without asking the device again.
            if (done) {
                ctx.query(kHeldTable);
                ctx.status(saved.text, saved.kind);
            }
            return;
        }
        var list = plain(param);
        var thenSearch = searching && type === kTable;
        searching = false;
        if (list === null) {
            var noRight = param && param.t === "s" && param.v === "no_right";
            ctx.status(refused || (noRight ? VN.text("noRight") : VN.text(51)), "error");
            return;
        }
        if (type === kSearch) {
            found = objects(list);
            showFound();
        } else {
            showSlots(objects(list));
        }
        if (saved) ctx.status(saved.text, saved.kind);
        else ctx.status("", "");
        if (thenSearch) ctx.query(kSearch);
    }

    return {attach: attach, show: show, enable: enable, answer: answer};
})();
VNSettings.addPanel("ipc", VNIpcBind);

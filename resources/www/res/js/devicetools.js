// The device's own operations where an operator looks for them: on the e-mail, DDNS and FTP
// pages a test of the settings the page shows (the device tries them and answers), on the
// disk page the format of a disk, on the maintenance page (and the parameter file's own
// page) the parameter file's export and import and the firmware upgrade, and on the device
// log's page the export of the entries read as a spreadsheet. Each says what came
// of it on the page's status line. Files are chosen in the client's own dialogs: the page
// never names a path that the client writes to.
var VNDeviceTools = (function () {
    "use strict";
    var kRemoteTest = 41, kUpgradeCommand = 36, kChooseUpgradeFile = 37, kStartUpgrade = 38, kStopUpgrade = 39;
    var kMainParam = 5, kMainUpgrade = 6, kMainRemoteTest = 7;
    var kParamFile = 161121, kExport = 900, kImport = 2000;
    var kNoRight = -18;
    // The device's own time-out of a test, and a little more for the road.
    var kMarginMs = 5000;
    // An upgrade whose device said nothing for this long has stopped.
    var kUpgradeSilenceMs = 60000;
    // The export and import wait for the client's dialog, then for the device.
    var kFileWaitMs = 120000;
    var kFormatDisk = 369, kDiskFormatted = 466, kUpgrade = 368;
    var kParamFolder = 54, kChooseFolder = 55, kSpreadsheet = 109, kLogSheet = 1;
    var kMainFolder = 54, kMainSpreadsheet = 56;
    var kLogExport = 445;
    var kReadFirst = 1644, kReadLogFirst = 1734;
    var kExportNothing = 1735, kExportUnusable = 1736, kExportUnwritten = 1737;
    var kUpgrading = 517, kUpgradeFailed = 518, kUpgradeDone = 520, kOffline = 1310;
    var kStopUpgradeText = 1657, kUpgradeStopped = 1658, kUpgradeNotStopped = 1659;

    // Each test sends what the page's form shows, in the keys the test takes.
    function email(v) {
        return {SSLSwitch: v.SSLSwitch, Port: v.Port, SMTP: v.SMTP, SendEmail: v.SendEmail, RecvEmail: v.RecvEmail_0,
                SendEmailPW: v.SendEmailPW, RecvEmail_1: v.RecvEmail_1, RecvEmail_2: v.RecvEmail_2,
                username: v.username};
    }
    function ddns(v) {
        return {ServerAddr: v.ServerAddr, HostName: v.HostName, UserName: v.UserName, UserPW: v.UserPW,
                s8C112UseLoginFlag: v.c112UseLoginFlag, s8UseDDNS: v.UseDDNS, s8IpType: v.IpType,
                s8UserUrl: v.UserUrl};
    }
    function ftp(v) {
        return {FtpIpAddr: v.FtpIpAddr, FtpPort: v.FtpPort, FtpLoginName: v.FtpLoginName, FtpLoginPwd: v.FtpLoginPwd};
    }

    // The device log's entries as the spreadsheet's rows of time, operation and information.
    function logRows(v) {
        var list = v && Array.isArray(v.logArr) ? v.logArr : [];
        return list.filter(function (e) { return e !== null && typeof e === "object"; }).map(function (e) {
            var info = e.LogInfo && typeof e.LogInfo === "object" ? e.LogInfo : {};
            return {time: String(e.time === undefined ? "" : e.time),
                    oper: String(e.Operation === undefined ? "" : e.Operation),
                    info: Object.keys(info).map(function (k) { return k + ": " + info[k]; }).join(", ")};
        });
    }

    var kFiles = [{id: "exportParams", text: 1649, run: exportFile}, {id: "importParams", text: 1650, run: importFile},
                  {id: "upgrade", text: kUpgrade, run: upgrade}];
    // By page key: the tests with their kind and the device's time-out, the disk format, the files.
    var kTools = {
        503: [{id: "formatDisk", text: kFormatDisk, run: formatDisk, disk: true}],
        512: [{id: "ddnsTest", text: 1639, kind: 302, waitMs: 12000, request: ddns}],
        514: [{id: "emailTest", text: 1637, kind: 301, waitMs: 60000, request: email}],
        549: [{id: "ftpTest", text: 1638, kind: 323, waitMs: 60000, request: ftp}],
        813: [{id: "emailTest", text: 1637, kind: 427, waitMs: 60000, request: email}],
        525: kFiles,
        160608: [{id: "exportLog", text: kLogExport, run: exportLog, usesForm: true, tip: kReadLogFirst}],
        161121: kFiles
    };

    var ctx = null;
    var box = null;
    var buttons = [];
    var diskInput = null;
    var stopButton = null;  // shown while an upgrade runs on a page that offers one
    var tools = [];
    var running = null;   // {what, kind, timer}
    var armedDisk = -1;   // the disk a first press of Format Disk named
    var lastBusy = false;
    var lastHasForm = false;

    function done(text, kind) {
        if (running && running.timer !== null) window.clearTimeout(running.timer);
        running = null;
        ctx.status(text, kind);
        enable(lastBusy, lastHasForm);
    }

    // Waits `ms` for the next word of the job; silence ends it with `text`.
    function waitFor(ms, text) {
        if (running.timer !== null) window.clearTimeout(running.timer);
        var job = running;
        running.timer = window.setTimeout(function () {
            if (running !== job) return;
            running.timer = null;
            done(text, "error");
        }, ms);
    }

    function start(what, kind) {
        armedDisk = -1;
        running = {what: what, kind: kind, timer: null};
        enable(lastBusy, lastHasForm);
    }

    function runTest(tool) {
        var value = ctx.formValue();
        if (Array.isArray(value)) value = value[0];
        if (!value || typeof value !== "object") return;
        start("test", tool.kind);
        ctx.status(VN.text(1640), "");
        waitFor(tool.waitMs + kMarginMs, VN.text(1643));
        VN.control(kRemoteTest, {SubType: tool.kind, Data: {RemoteTestData: tool.request(value)}});
    }

    function diskNumber() {
        var n = parseInt(diskInput.value, 10);
        return isNaN(n) || n < 1 || n > 32 ? -1 : n;
    }

    // Formatting erases the disk's recordings: the first press says so, the second formats.
    function formatDisk() {
        var disk = diskNumber();
        if (disk < 0) return;
        if (armedDisk !== disk) {
            armedDisk = disk;
            ctx.status(VN.text(1646).replace("%1", String(disk)), "error");
            return;
        }
        start("test", 309);
        running.disk = disk;
        ctx.status(VN.text(kFormatDisk) + " \u2026", "");
        waitFor(10000 + kMarginMs, VN.text(1643));
        VN.control(kRemoteTest, {SubType: 309, Data: {RemoteTestData: {HddBitmap: Math.pow(2, disk - 1), ChBitmap: 0}}});
    }

    function exportFile() {
        start("export");
        waitFor(kFileWaitMs, VN.text(1652));
        // The client asks the operator where the file goes.
        VN.request(JSON.stringify({message: kParamFile, optType: 0, type: kExport,
                                   data: JSON.stringify({filePath: "", fileName: ""})}));
    }

    function importFile() {
        start("import");
        waitFor(kFileWaitMs, VN.text(1654));
        // The client asks the operator which file to send.
        VN.request(JSON.stringify({message: kParamFile, optType: 1, type: kImport, data: "{}"}));
    }

    function upgrade() {
        start("upgrade");
        VN.control(kUpgradeCommand, {SubType: kChooseUpgradeFile});
    }

    // The rows are written into the folder the operator chooses in the client's dialog.
    function exportLog() {
        var rows = logRows(ctx.formValue());
        if (rows.length === 0) return;
        start("sheet");
        running.rows = rows;
        VN.control(kParamFolder, {SubType: kChooseFolder});
    }

    function sheetAnswer(main, sub, data) {
        if (main === kMainFolder && sub === kChooseFolder) {
            var path = text(member(data, "Path"));
            if (number(member(data, "Code")) !== 0 || path === null) {
                done("", "");
                return;
            }
            waitFor(kFileWaitMs, VN.text(1656));
            VN.control(kSpreadsheet, {SubType: kLogSheet, Data: {Path: path, FileName: "devicelog", ExcelType: kLogSheet,
                                      FileRow: running.rows.length, FileCol: 3, FileData: running.rows}});
        } else if (main === kMainSpreadsheet && sub === kLogSheet) {
            var ok = number(member(data, "Code")) === 0;
            done(VN.text(ok ? 1655 : 1656), ok ? "done" : "error");
        }
    }

    function text(node) { return node && node.t === "s" ? node.v : null; }
    function number(node) { return node && node.t === "n" ? Number(node.s) : null; }
    function member(node, key) { return VNJson.member(node, key); }

    function testAnswer(data) {
        if (running.kind === 309) {
            var state = number(member(data, "State"));
            var process = number(member(data, "Process"));
            var disk = String(running.disk);
            if (state !== 0) {
                done(VN.text(1648).replace("%1", disk), "error");
            } else if (process !== null && process < 100) {
                ctx.status(VN.text(1647).replace("%1", disk).replace("%2", String(process)), "");
                waitFor(10000 + kMarginMs, VN.text(1643));
            } else {
                done(VN.text(kDiskFormatted), "done");
            }
            return;
        }
        var code = number(member(data, "RetVal"));
        if (code === 0) {
            done(VN.text(1641), "done");
            return;
        }
        var said = text(member(data, "RetMsg"));
        done(VN.text(1642).replace("%1", said ? said : String(code)), "error");
    }

    function fileAnswer(sub, data) {
        var param = member(data, "ParamData");
        var page = number(member(data, "Page"));
        if (page !== kParamFile || sub !== (running.what === "export" ? 0 : 1)) return;
        var code = number(member(data, "Code"));
        if (text(param) === "offline") {
            done(VN.text(kOffline), "error");
        } else if (code === kNoRight || text(param) === "no_right") {
            done(VN.text("noRight"), "error");
        } else if (running.what === "export") {
            if (text(param) === "suc") done(VN.text(1651), "done");
            else done(exportFailure(member(data, "Reason")), "error");
        } else {
            var ok = number(member(param, "result")) === 1;
            done(VN.text(ok ? 1653 : 1654), ok ? "done" : "error");
        }
    }

    // A text with %1, %2 ... replaced by `values` as they are (a file name may hold "$").
    function fillIn(template, values) {
        return template.replace(/%([1-9])/g, function (all, n) {
            return Number(n) <= values.length ? values[Number(n) - 1] : all;
        });
    }

    // Why an export failed, as the client found it; the plain refusal when it did not say.
    function exportFailure(reason) {
        var kind = text(member(reason, "Export"));
        if (kind === "empty") return VN.text(kExportNothing);
        if (kind === "unusable") return fillIn(VN.text(kExportUnusable), [String(number(member(reason, "Bytes")))]);
        if (kind === "unwritten") {
            var file = text(member(reason, "File"));
            var error = text(member(reason, "Error"));
            return fillIn(VN.text(kExportUnwritten), [file === null ? "" : file, error === null ? "" : error]);
        }
        return VN.text(1652);
    }

    function upgradeAnswer(sub, data) {
        if (sub === kChooseUpgradeFile) {
            var path = text(member(data, "Data"));
            // No file chosen: nothing to do.
            if (path === null) {
                done("", "");
                return;
            }
            ctx.status(VN.text(kUpgrading), "");
            waitFor(kUpgradeSilenceMs, VN.text(1643));
            running.upgrading = true;
            enable(lastBusy, lastHasForm);
            VN.control(kUpgradeCommand, {SubType: kStartUpgrade, Data: {FilePath: path, Filetype: 0, Channelmask: 0}});
            return;
        }
        // The client stops what it runs; without a running upgrade it has nothing to stop.
        if (sub === kStopUpgrade) {
            var stopped = number(member(data, "Code")) === 0;
            done(VN.text(stopped ? kUpgradeStopped : kUpgradeNotStopped), stopped ? "done" : "error");
            return;
        }
        if (sub !== kStartUpgrade) return;
        var status = text(member(data, "status"));
        if (status === "upgrade ok") {
            done(VN.text(kUpgradeDone), "done");
        } else if (status === "percent") {
            ctx.status(VN.text(kUpgrading) + " " + number(member(data, "percent")) + " %", "");
            waitFor(kUpgradeSilenceMs, VN.text(1643));
        } else if (status === "do in callback" || status === "upgrading" || status === "write flash progress") {
            waitFor(kUpgradeSilenceMs, VN.text(1643));
        } else {
            done(VN.text(kUpgradeFailed) + (status ? " (" + status + ")" : ""), "error");
        }
    }

    // Every client message passes here; only the answers of the running job are read.
    function message(m) {
        if (running === null) return;
        if (m.main === kMainRemoteTest && running.what === "test" && m.sub === running.kind) testAnswer(m.data);
        else if (m.main === kMainParam && (running.what === "export" || running.what === "import")) fileAnswer(m.sub, m.data);
        else if (m.main === kMainUpgrade && running.what === "upgrade") upgradeAnswer(m.sub, m.data);
        else if (running.what === "sheet") sheetAnswer(m.main, m.sub, m.data);
    }

    // busy: the page waits for an answer of its own; hasForm: it shows a form it read.
    function enable(busy, hasForm) {
        lastBusy = busy;
        lastHasForm = hasForm;
        tools.forEach(function (tool, i) {
            var needsForm = tool.request !== undefined || tool.usesForm === true;
            buttons[i].disabled = busy || running !== null || (needsForm && !hasForm);
            buttons[i].title = needsForm && !hasForm ? VN.text(tool.tip || kReadFirst) : "";
        });
        if (diskInput) diskInput.disabled = busy || running !== null;
        if (stopButton) {
            var upgrading = running !== null && running.upgrading === true;
            stopButton.style.display = upgrading ? "" : "none";
            stopButton.disabled = !upgrading || running.stopping === true;
        }
    }

    function stopUpgrade() {
        if (running === null || running.upgrading !== true || running.stopping === true) return;
        running.stopping = true;
        enable(lastBusy, lastHasForm);
        VN.control(kUpgradeCommand, {SubType: kStopUpgrade});
    }

    // The chosen page's tools; a job of the page left is no longer waited for.
    function show(entry) {
        if (running && running.timer !== null) window.clearTimeout(running.timer);
        running = null;
        armedDisk = -1;
        box.innerHTML = "";
        buttons = [];
        diskInput = null;
        stopButton = null;
        tools = entry ? kTools[entry.key] || [] : [];
        box.style.display = tools.length ? "" : "none";
        tools.forEach(function (tool) {
            if (tool.disk) {
                var label = box.appendChild(document.createElement("label"));
                label.appendChild(document.createElement("span")).textContent = VN.text(1645);
                label.appendChild(document.createTextNode(" "));
                diskInput = label.appendChild(document.createElement("input"));
                diskInput.type = "number";
                diskInput.id = "disk";
                diskInput.min = "1";
                diskInput.max = "32";
                diskInput.value = "1";
            }
            var button = box.appendChild(document.createElement("button"));
            button.type = "button";
            button.id = tool.id;
            button.textContent = VN.text(tool.text);
            button.addEventListener("click", function () {
                if (running !== null) return;
                if (tool.request) runTest(tool);
                else tool.run();
            });
            buttons.push(button);
            if (tool.run === upgrade) {
                stopButton = box.appendChild(document.createElement("button"));
                stopButton.type = "button";
                stopButton.id = "stopUpgrade";
                stopButton.textContent = VN.text(kStopUpgradeText);
                stopButton.style.display = "none";
                stopButton.addEventListener("click", stopUpgrade);
            }
        });
    }

    // context: status(text, kind), and formValue(), the page's form as plain JSON or null.
    function attach(context) {
        ctx = context;
        box = document.getElementById("toolBox");
    }

    return {attach: attach, show: show, enable: enable, message: message};
})();
VNSettings.addTools(VNDeviceTools);

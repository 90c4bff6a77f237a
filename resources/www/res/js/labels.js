// The words a settings form shows for a record's keys, and the titles of a list's tabs. A key
// the client's language file has a text for reads that text; any other key is split into its
// words (at case changes, digits, underscores and spaces), without the type prefix some keys
// carry ("s8", "c112", "b", "n"), with abbreviations written out and the devices'
// misspellings mended; the unit follows where the record's field has one. Only the label
// changes: the key a form saves under stays the device's own.
var VNLabels = (function () {
    "use strict";

    // Keys the language file names, by text id.
    var kTexts = {
        UserName: 778, username: 778, Password: 777, Brightness: 874, brightness: 874, Contrast: 873,
        contrast: 873, Hue: 872, Chroma: 872, Saturation: 875, saturation: 875, Port: 40, Gateway: 774,
        SubnetMask: 779, NetMask: 779, Netmask: 779, MacAddr: 749, macAddr: 749, MAC: 749, IPAddr: 776,
        IpAddr: 776, IPaddr: 776, ipaddr: 776, DeviceName: 491, Mode: 868
    };

    // A key's words as the label writes them: abbreviations in full, misspellings mended, and
    // runs of words the devices write as one.
    var kWords = {
        ch: "channel", chn: "channel", fps: "frame rate", no: "number", chan: "channel", chl: "channel", num: "number", cnt: "count",
        psw: "password", pwd: "password", pw: "password", passwd: "password", addr: "address",
        param: "parameter", params: "parameters", cfg: "configuration", dev: "device", msg: "message",
        pic: "picture", en: "enable", sw: "switch", tm: "time", max: "maximum", min: "minimum", ext: "extended",
        src: "source", recv: "receive", rcv: "receive", snd: "send", sec: "seconds", ver: "version",
        info: "information", pos: "position", thr: "threshold", sens: "sensitivity", lv: "level", lvl: "level",
        idx: "index", cur: "current", def: "default", auth: "authentication", enc: "encoding", chns: "channels",
        alg: "algorithm", ex: "extended", arr: "list", req: "request", serv: "server", stat: "status",
        chnmax: "maximum channels", resolutionset: "resolution", devtype: "device type", hybird: "hybrid", worek: "work", ptzs: "PTZ", str: "text", len: "length", mb: "macroblock", bk: "background",
        // Misspellings the devices' keys carry.
        hight: "height", heigth: "height", qulity: "quality", deviece: "device", onivf: "ONVIF", mulit: "multi",
        cloude: "cloud", alram: "alarm", enalbe: "enable", recrod: "record", swtich: "switch", lenth: "length",
        adress: "address", reslution: "resolution", intelligen: "intelligent", senstivity: "sensitivity",
        seior: "serial", serior: "serial", seriorno: "serial number", detonate: "trigger",
        // Words the devices run together.
        intervaltime: "interval time", alarmtime: "alarm time", starttime: "start time", endtime: "end time",
        timeout: "time out", hostname: "host name", username: "user name", devicename: "device name",
        bitrate: "bit rate", framerate: "frame rate", chnno: "channel number", mainstream: "main stream",
        substream: "sub stream", mobilestream: "mobile stream", onvifversion: "ONVIF version",
        ipaddr: "IP address", macaddr: "MAC address", netmask: "net mask", servername: "server name",
        serveraddr: "server address", filename: "file name", filepath: "file path", daylight: "daylight",
        wdr: "WDR"
    };

    // Letters a label writes as the makers write them.
    var kSpelled = {
        ip: "IP", ipc: "IPC", nvr: "NVR", dvr: "DVR", ddns: "DDNS", dns: "DNS", smtp: "SMTP", ssl: "SSL",
        tls: "TLS", ftp: "FTP", rtsp: "RTSP", rtmp: "RTMP", http: "HTTP", https: "HTTPS", onvif: "ONVIF",
        ptz: "PTZ", id: "ID", mac: "MAC", ntp: "NTP", url: "URL", uid: "UID", osd: "OSD", roi: "ROI", hdr: "HDR",
        ir: "IR", af: "AF", ae: "AE", awb: "AWB", dst: "DST", utc: "UTC", gmt: "GMT", snmp: "SNMP", vpn: "VPN",
        pir: "PIR", hdd: "HDD", sata: "SATA", dhcp: "DHCP", mtu: "MTU", tcp: "TCP", udp: "UDP", gb: "GB",
        sip: "SIP", sn: "SN", cpu: "CPU", led: "LED", io: "IO", poe: "PoE", ssid: "SSID", qos: "QoS", sms: "SMS",
        nas: "NAS", ai: "AI", jpeg: "JPEG", cms: "CMS", amr: "AMR", adpcm: "ADPCM", bps: "BPS",
        ieee: "IEEE", api: "API", cif: "CIF", ok: "OK", lan: "LAN", wan: "WAN", usb: "USB", ddr: "DDR",
        ivs: "IVS", eap: "EAP", ca: "CA", ipv4: "IPv4", ipv6: "IPv6", p2p: "P2P", h264: "H.264", h265: "H.265",
        pppoe: "PPPoE", upnp: "UPnP", wifi: "Wi-Fi", esata: "eSATA", "4g": "4G", "3g": "3G", "5g": "5G"
    };

    // Units of the fields whose records give one.
    var kUnits = {CustomBitrate: "kbit/s", Fps: "fps"};

    // The tokens of a key: a run of capitals (an abbreviation), a word with at most one
    // capital before it, digits; the spellings above that mix them stay one token.
    var kToken = /[Ii][Pp][Vv][46]|[Pp]2[Pp]|[Hh]\.?26[45]|[Pp][Pp][Pp][Oo][Ee]|[Uu][Pp][Nn][Pp]|[Ww][Ii]-?[Ff][Ii]|[345][Gg](?![a-z])|[A-Z]+(?![a-z])|[A-Z]?[a-z]+|[0-9]+/g;
    // Type prefixes: letters and a width ("s8", "u32", "c112"), or a kind letter before a
    // capitalised word ("bEnable", "nClient", "szName").
    var kPrefix = /^(?:[a-z]{1,2}[0-9]+(?=[A-Z_])|(?:b|n|sz|dw|by|ui|us)(?=[A-Z][a-z]))/;

    function fileText(id) {
        var t = typeof VN !== "undefined" ? VN.text(id) : "";
        return t && t.charAt(0) !== "#" ? t : "";
    }

    function capitalised(word) { return word.charAt(0).toUpperCase() + word.slice(1); }

    // The words of a key as the operator reads them.
    function words(key) {
        var tokens = String(key).replace(kPrefix, "").match(kToken) || [];
        var out = [];
        tokens.forEach(function (token) {
            var lower = token.toLowerCase();
            // An abbreviation in capitals that the tables do not know stays as the device wrote it.
            var word = kWords[lower] !== undefined ? kWords[lower] : kSpelled[lower] !== undefined ? kSpelled[lower] :
                /^[A-Z]{2,}$/.test(token) ? token : lower;
            word.split(" ").forEach(function (w) { out.push(w); });
        });
        // A word that repeats the one before it ("channel" of "ChChn") is said once.
        out = out.filter(function (w, i) { return i === 0 || w.toLowerCase() !== out[i - 1].toLowerCase(); });
        if (out.length === 0) return String(key);
        out[0] = capitalised(out[0]);
        // "IsHavePsw", "HaveAudio": what a thing has.
        return out.join(" ").replace(/^(Is have|Have)\b/, "Has");
    }

    // A schedule's day is handed out in two halves of its half-hour slots: "...Lo" slots 0 to
    // 31, "...Hi" slots 32 to 47.
    var kHalves = {Lo: "00:00\u201316:00", Hi: "16:00\u201324:00"};

    // The label of `key`: the language file's text, else its words; with its unit.
    function label(key) {
        key = String(key);
        var text = kTexts[key] !== undefined ? fileText(kTexts[key]) : "";
        var half = /^(.*[a-z])(Lo|Hi)$/.exec(key);
        if (!text && half) text = words(half[1]) + " " + kHalves[half[2]];
        if (!text) text = words(key);
        return kUnits[key] !== undefined ? text + " (" + kUnits[key] + ")" : text;
    }

    // Week days by their index in a schedule, Sunday first as the client's calendars have it.
    var kDays = [1720, 1721, 1722, 1723, 1724, 1725, 1726];

    function dayName(index) { return fileText(kDays[index]) || String(index + 1); }
    function channelName(index) { return (fileText(643) || "Channel") + " " + (index + 1); }
    function entryName(index) { return (fileText(1727) || "Entry %1").replace("%1", String(index + 1)); }

    // Members that name an element's channel, counted from 0.
    var kChannelKeys = ["chn", "Chn", "ch", "channel", "Channel", "ChnNo"];

    function member(node, key) {
        if (!node || node.t !== "o") return null;
        for (var i = 0; i < node.e.length; ++i) if (node.e[i][0] === key) return node.e[i][1];
        return null;
    }

    // A list of a week's days: seven elements, each a day's schedule halves ("NormalLo",
    // "NormalHi") or the halves' own list, or a list its key calls a week's or day's.
    function isWeek(list, key) {
        if (!list || list.t !== "a" || list.v.length !== 7) return false;
        if (key !== null && /(Lo|Hi)$|week|day/i.test(key)) return true;
        return list.v.every(function (n) {
            return n.t === "o" && n.e.length > 0 && n.e.every(function (m) { return /(Lo|Hi)$/.test(m[0]); });
        });
    }

    // The tab of element `index` of `list`, the list standing under `key` (null: the answer
    // itself or a tab page) `depth` levels below the answer, on a page whose records are one
    // per channel when `perChannel`: {title, hides}, where `hides` is the member the title
    // already says (a channel number), not shown on the tab's page.
    function tab(list, index, key, depth, perChannel) {
        var item = list.v[index];
        var user = member(item, "UserName");
        if (user && user.t === "s" && user.v !== "") return {title: user.v, hides: null};
        for (var i = 0; i < kChannelKeys.length; ++i) {
            var m = member(item, kChannelKeys[i]);
            if (m && m.t === "n" && /^-?[0-9]+$/.test(m.s) && Number(m.s) >= 0) {
                return {title: channelName(Number(m.s)), hides: kChannelKeys[i]};
            }
        }
        if (isWeek(list, key)) return {title: dayName(index), hides: null};
        if (perChannel && depth <= 1) return {title: channelName(index), hides: null};
        return {title: entryName(index), hides: null};
    }

    // The label of value `index` of a list of plain values under `key`: its day in a week's
    // list, else its number.
    function valueLabel(list, index, key) {
        return isWeek(list, key) ? dayName(index) : String(index + 1);
    }

    return {label: label, words: words, tab: tab, valueLabel: valueLabel};
})();

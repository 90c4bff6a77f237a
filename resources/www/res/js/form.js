// A form generated from a JSON answer: objects become groups, arrays of objects (a page's
// channels) become tabs, arrays of plain values a row of fields, and numbers, texts and
// booleans fields that keep their JSON type. The form edits its own copy of the answer; the
// value it gives back is that whole copy, so a save sends everything the device sent with
// only the operator's changes in it.
//
// What a page's entry says about its keys (options): `readOnly` keys are shown as text and
// never edited; keys naming a password are password inputs, empty until typed, that leave
// the device's value (its mask) in place unless typed. A number with an announced range
// (the frame rate within the capability entry of the chosen resolution) shows the range and
// is marked when outside it. A resolution index with a capability list is a choice of its
// sizes.
//
// What the client says of the answer's record (layout): `keys` in the record's own order, by
// which each object's members are shown (members it does not name come first, as the answer
// has them), and `switches`, the keys of fields that are on or off: one of them holding 0 or 1
// is a check box that saves 1 checked and 0 unchecked; any other number stays a number.
var VNForm = (function () {
    "use strict";

    function element(tag, className, text) {
        var e = document.createElement(tag);
        if (className) e.className = className;
        if (text !== undefined) e.textContent = text;
        return e;
    }

    var kPassword = /pass|psw|pwd/i;
    var kPerRow = 16;
    var kFoldAt = 200;
    // Announced ranges: the number under `key` lies within entry `index` of the `min` and
    // `max` item lists of the same object (an entry whose maximum is 0 announces nothing).
    var kRanges = [{key: "Fps", min: "FrameRateMin", max: "FrameRateMax", index: "ResolutionsetIndex"}];

    function itemNumber(list, i) {
        if (!list || list.t !== "a" || i < 0 || i >= list.v.length) return null;
        var item = list.v[i];
        if (item.t === "o") item = VNJson.member(item, "item");
        return item && item.t === "n" && VNJson.isInteger(item.s) ? Number(item.s) : null;
    }

    function numberOf(node) {
        return node && node.t === "n" && VNJson.isInteger(node.s) ? Number(node.s) : null;
    }

    function create(container, root, options, layout) {
        options = options || {};
        layout = layout || {};
        var readOnly = options.readOnly || [];
        var order = layout.keys || [];
        var switches = layout.switches || [];
        // Lists at the top of a page that reads one channel at a time are its channels.
        var perChannel = /[ow]/.test(options.ops || "");
        var value = VNJson.copy(root);
        var invalid = 0;
        var edits = 0;
        var checks = [];
        // Every editable input, for marking a field the device side refused: {key, path, touched, mark}.
        var inputs = [];

        function isReadOnly(label) { return readOnly.indexOf(label) >= 0; }

        // An object's members in the record's order; the sort is made stable by hand.
        function ordered(entries) {
            return entries.map(function (entry, i) {
                return {entry: entry, rank: order.indexOf(entry[0]), at: i};
            }).sort(function (a, b) {
                return a.rank !== b.rank ? a.rank - b.rank : a.at - b.at;
            }).map(function (item) { return item.entry; });
        }

        function edited() { ++edits; }

        // The announced range of key `label` in object `parent`, or null.
        function rangeOf(parent, label) {
            if (!parent || parent.t !== "o") return null;
            for (var i = 0; i < kRanges.length; ++i) {
                var r = kRanges[i];
                if (r.key !== label) continue;
                var index = numberOf(VNJson.member(parent, r.index));
                if (index === null) return null;
                var low = itemNumber(VNJson.member(parent, r.min), index);
                var high = itemNumber(VNJson.member(parent, r.max), index);
                if (low === null || high === null || high === 0 || low > high) return null;
                return {low: low, high: high};
            }
            return null;
        }

        function resolutionChoice(node, parent, input) {
            var widths = VNJson.member(parent, "ResolutionWidth");
            var heights = VNJson.member(parent, "ResolutionHight");
            if (!widths || widths.t !== "a") return null;
            var select = element("select");
            var current = numberOf(node);
            var found = false;
            for (var i = 0; i < widths.v.length; ++i) {
                var w = itemNumber(widths, i);
                var h = itemNumber(heights, i);
                if (!w) continue;
                var option = element("option", "", w + " \u00d7 " + (h === null ? "?" : h));
                option.value = String(i);
                if (i === current) { option.selected = true; found = true; }
                select.appendChild(option);
            }
            if (select.options.length === 0) return null;
            if (!found) {
                var own = element("option", "", node.s);
                own.value = node.s;
                own.selected = true;
                select.insertBefore(own, select.firstChild);
            }
            select.addEventListener("change", function () {
                node.s = select.value;
                edited();
                checks.forEach(function (c) { c(); });
            });
            return select;
        }

        function field(node, label, path, parent) {
            var row = element("label", "field");
            row.appendChild(element("span", "name", /^[0-9]*$/.test(label) ? label : VNLabels.label(label)));
            var input;
            if (switches.indexOf(label) >= 0 && node.t === "n" && (node.s === "0" || node.s === "1")) {
                input = element("input");
                input.type = "checkbox";
                input.className = "switch";
                input.checked = node.s === "1";
                if (isReadOnly(label)) {
                    input.disabled = true;
                } else {
                    input.addEventListener("change", function () { node.s = input.checked ? "1" : "0"; edited(); });
                }
            } else if (isReadOnly(label) && node.t !== "o" && node.t !== "a") {
                // Shown as text: the device keeps it whatever the page would send.
                input = element("span", "readonly", node.t === "s" ? node.v : node.t === "n" ? node.s :
                    node.t === "b" ? String(node.v) : "null");
            } else if (node.t === "s" && kPassword.test(label)) {
                input = element("input");
                input.type = "password";
                input.value = "";
                input.setAttribute("autocomplete", "off");
                var kept = node.v;
                input.addEventListener("input", function () {
                    node.v = input.value === "" ? kept : input.value;
                    var flag = VNJson.member(parent, "bChangedPsw");
                    if (flag && flag.t === "n") flag.s = input.value === "" ? "0" : "1";
                    edited();
                });
            } else if (node.t === "b") {
                input = element("input");
                input.type = "checkbox";
                input.checked = node.v;
                input.addEventListener("change", function () { node.v = input.checked; edited(); });
            } else if (node.t === "n" && label === "ResolutionsetIndex" && (input = resolutionChoice(node, parent))) {
                // chosen above
            } else if (node.t === "n") {
                input = element("input");
                input.type = "text";
                input.className = "number";
                input.value = node.s;
                var integer = VNJson.isInteger(node.s);
                var bad = false;
                var touched = false;
                var hint = element("span", "range");
                // A value the device sent stays as it came, whatever its range says; only what
                // the operator typed is held to the range.
                var setBad = function (now) {
                    if (now === bad) return;
                    bad = now;
                    invalid += bad ? 1 : -1;
                    input.className = bad ? "number bad" : "number";
                };
                var check = function () {
                    var range0 = rangeOf(parent, label);
                    hint.textContent = range0 ? range0.low + " \u2013 " + range0.high : "";
                    if (!touched) return;
                    var s = input.value.trim();
                    var ok = integer ? VNJson.isInteger(s) : VNJson.isNumber(s);
                    if (ok) node.s = s;
                    var range = range0;
                    if (ok && range && integer) ok = Number(s) >= range.low && Number(s) <= range.high;
                    setBad(!ok);
                };
                input.addEventListener("input", function () { touched = true; edited(); check(); });
                checks.push(check);
                check();
                // Marked until the operator types in it again.
                inputs.push({key: label, path: path, touched: function () { return touched; },
                             mark: function () { setBad(true); }});
                row.appendChild(input);
                row.appendChild(hint);
                input.setAttribute("data-path", path);
                input.setAttribute("data-key", label);
                return row;
            } else if (node.t === "s") {
                input = element("input");
                input.type = "text";
                input.value = node.v;
                var typed = false;
                var text = input;
                input.addEventListener("input", function () {
                    node.v = text.value;
                    typed = true;
                    text.className = "";
                    edited();
                });
                inputs.push({key: label, path: path, touched: function () { return typed; },
                             mark: function () { text.className = "bad"; }});
            } else {
                // null: shown, kept, not editable.
                input = element("span", "null", "null");
            }
            input.setAttribute("data-path", path);
            input.setAttribute("data-key", label);
            row.appendChild(input);
            return row;
        }

        function tabs(node, path, label) {
            var box = element("div", "tabs");
            var bar = element("div", "tabbar");
            var pages = [];
            box.appendChild(bar);
            var depth = path.split("/").length - 1;
            node.v.forEach(function (item, i) {
                var tab = VNLabels.tab(node, i, label, depth, perChannel);
                var button = element("button", i === 0 ? "tab current" : "tab", tab.title);
                button.type = "button";
                var page = element("div", "tabpage");
                page.style.display = i === 0 ? "" : "none";
                page.appendChild(build(item, null, path + "/" + i, undefined, tab.hides));
                button.addEventListener("click", function () {
                    pages.forEach(function (p, j) {
                        p.page.style.display = j === i ? "" : "none";
                        p.button.className = j === i ? "tab current" : "tab";
                    });
                });
                pages.push({button: button, page: page});
                bar.appendChild(button);
                box.appendChild(page);
            });
            return box;
        }

        function isItem(n) { return n.t === "o" && n.e.length === 1 && n.e[0][0] === "item"; }

        // Plain values as rows of 16; a long area (kFoldAt values and more) folded behind a
        // "Show N values" switch.
        function valueRows(values, path, suffix, list, key) {
            var box = element("div", "values");
            values.forEach(function (item, i) {
                if (i % kPerRow === 0) box.appendChild(element("div", "row"));
                var value = build(item, String(i + 1), path + "/" + i + suffix);
                var name = value.firstChild;
                if (name && name.className === "name") name.textContent = VNLabels.valueLabel(list, i, key);
                box.lastChild.appendChild(value);
            });
            if (values.length < kFoldAt) return box;
            var fold = element("div", "fold");
            var toggle = element("label", "foldswitch");
            var check = element("input");
            check.type = "checkbox";
            toggle.appendChild(check);
            toggle.appendChild(element("span", "", VN.text("showValues").replace("%1", String(values.length))));
            box.style.display = "none";
            check.addEventListener("change", function () { box.style.display = check.checked ? "" : "none"; });
            fold.appendChild(toggle);
            fold.appendChild(box);
            return fold;
        }

        // One node: its label is the key it stands under (null for the root and tab pages);
        // a tab page keeps the member `hidden` its tab names out of sight.
        // A read-only list or group as one line of text: item lists by their numbers.
        function plainText(node) {
            if (node.t === "a") {
                return node.v.map(function (n) {
                    var item = n.t === "o" ? VNJson.member(n, "item") : null;
                    return item && n.e.length === 1 ? plainText(item) : plainText(n);
                }).join(", ");
            }
            if (node.t === "n") return node.s;
            if (node.t === "s") return node.v;
            if (node.t === "b") return String(node.v);
            return VNJson.write(node);
        }

        function build(node, label, path, parent, hidden) {
            if (label !== null && isReadOnly(label) && (node.t === "o" || node.t === "a")) {
                var line = element("label", "field");
                line.appendChild(element("span", "name", VNLabels.label(label)));
                var shown = element("span", "readonly", plainText(node));
                shown.setAttribute("data-path", path);
                shown.setAttribute("data-key", label);
                line.appendChild(shown);
                return line;
            }
            if (node.t === "o") {
                var group = element(label === null ? "div" : "fieldset", "group");
                if (label !== null) group.appendChild(element("legend", "", VNLabels.label(label)));
                if (node.e.length === 0) group.appendChild(element("span", "empty", VN.text("empty")));
                ordered(node.e).forEach(function (entry) {
                    var child = group.appendChild(build(entry[1], entry[0], path + "/" + entry[0], node));
                    if (entry[0] === hidden) child.className += " named";
                });
                return group;
            }
            if (node.t === "a") {
                var holder = element(label === null ? "div" : "fieldset", "group");
                if (label !== null) holder.appendChild(element("legend", "", VNLabels.label(label)));
                if (node.v.length === 0) {
                    holder.appendChild(element("span", "empty", VN.text("empty")));
                } else if (node.v.every(isItem)) {
                    // A list of {"item": n}: its numbers in rows, each item's own node edited.
                    holder.appendChild(valueRows(node.v.map(function (n) { return n.e[0][1]; }), path, "/item", node, label));
                } else if (node.v.every(function (n) { return n.t === "o"; })) {
                    holder.appendChild(tabs(node, path, label));
                } else {
                    holder.appendChild(valueRows(node.v, path, "", node, label));
                }
                return holder;
            }
            return field(node, label === null ? "" : label, path, parent);
        }

        container.innerHTML = "";
        container.appendChild(build(value, null, ""));
        return {
            // The whole edited value as JSON text.
            text: function () { return VNJson.write(value); },
            valid: function () { return invalid === 0; },
            // Marks the fields of a key the device side refused: those under that key, or in a
            // list under it; the ones the operator changed when there are such. Answers how
            // many were marked.
            markRefused: function (key) {
                var under = inputs.filter(function (f) {
                    return f.key === key || f.path.split("/").indexOf(key) >= 0;
                });
                var changed = under.filter(function (f) { return f.touched(); });
                var marked = changed.length > 0 ? changed : under;
                marked.forEach(function (f) { f.mark(); });
                return marked.length;
            },
            // Whether the operator changed any field that a save writes.
            changed: function () { return edits > 0; },
            // The device took the form as it stands: later changes are counted afresh.
            settle: function () { edits = 0; }
        };
    }

    return {create: create};
})();

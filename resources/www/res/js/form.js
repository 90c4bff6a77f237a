// A form generated from a JSON answer: objects become groups, arrays of objects (a page's
// channels) become tabs, arrays of plain values a row of fields, and numbers, texts and
// booleans fields that keep their JSON type. The form edits its own copy of the answer; the
// value it gives back is that whole copy, so a save sends everything the device sent with
// only the operator's changes in it.
//
// What a page's entry says about its keys (options): `readOnly` keys are shown as text and
// never edited. Where the client does not say which keys are secrets, keys naming a password
// are password inputs, empty until typed, that leave the device's value (its mask) in place
// unless typed. A number with an announced range
// (the frame rate within the capability entry of the chosen resolution) shows the range and
// is marked when outside it. A resolution index with a capability list is a choice of its
// sizes.
//
// What the client says of the answer's record (layout): `keys` in the record's own order, by
// which each object's members are shown (members it does not name come first, as the answer
// has them), and `switches`, the keys of fields that are on or off: one of them holding 0 or 1
// is a check box that saves 1 checked and 0 unchecked; any other number stays a number.
// `secrets` are the keys whose values the client hands only as set or not set (a password
// input, empty, sent back as it came unless typed). Where the client knows the record's
// writer: `writes`, the keys it writes back (every other key is shown as text, whatever its
// kind), `texts`, the byte width of each text field (a longer text is marked and never sent),
// and `ports` (1 - 65535).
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
    // Announced choices: bit n of entry `index` of the `mask` item list allows the value n (a
    // mask of 0 announces nothing).
    var kChoices = [{key: "Bitrate", mask: "BitrateRange", index: "ResolutionsetIndex"}];
    var kPortLow = 1, kPortHigh = 65535;

    // Bytes of a text in UTF-8; a text that cannot be written as UTF-8 counts as too long.
    function utf8Bytes(s) {
        try {
            return unescape(encodeURIComponent(s)).length;
        } catch (e) {
            return Infinity;
        }
    }

    // The allowed values of a mask as runs: "9 – 22, 25".
    function maskText(mask) {
        var runs = [];
        for (var n = 0; n < 32; ++n) {
            if (Math.floor(mask / Math.pow(2, n)) % 2 !== 1) continue;
            var last = runs.length ? runs[runs.length - 1] : null;
            if (last && last[1] === n - 1) last[1] = n;
            else runs.push([n, n]);
        }
        return runs.map(function (r) { return r[0] === r[1] ? String(r[0]) : r[0] + " – " + r[1]; }).join(", ");
    }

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
        // null where the client does not know the writer.
        var writes = layout.writes || null;
        var texts = layout.texts || {};
        var secrets = layout.secrets || null;
        var ports = layout.ports || [];
        var value = VNJson.copy(root);
        var invalid = 0;
        var edits = 0;
        var checks = [];
        // Every editable input, for marking a field the device side refused: {key, path, touched, mark}.
        var inputs = [];

        function isReadOnly(label, node) { return readOnly.indexOf(label) >= 0 || writerKeeps(label, node); }

        // A list of plain values (or of {"item": n}), which stands under one key as a field does.
        function isPlainList(node) {
            return node.t === "a" && node.v.every(function (n) { return n.t !== "o" || isItem(n); });
        }

        // A value the record's writer never writes back: the device keeps it whatever is sent.
        // A value of a list (labelled by its number) goes with its list, judged as a whole.
        function writerKeeps(label, node) {
            if (writes === null || !label || !node || /^[0-9]+$/.test(label)) return false;
            if (node.t === "o" || (node.t === "a" && !isPlainList(node))) return false;
            return writes.indexOf(label) < 0;
        }

        function isSecret(label) { return secrets !== null ? secrets.indexOf(label) >= 0 : kPassword.test(label); }

        // The byte width of a text field: its own key's, or, for a value of a list, the list's.
        function textLimit(label, path) {
            var width = texts[label];
            if (width === undefined) {
                var steps = path.split("/");
                width = steps.length >= 2 ? texts[steps[steps.length - 2]] : undefined;
            }
            return typeof width === "number" ? width : null;
        }

        // Holds a text input to its field's width: the width shown beside it, a longer text
        // marked and counted as invalid. Answers the check, to run on every input.
        function limitText(input, hint, label, path) {
            var limit = textLimit(label, path);
            var over = false;
            hint.textContent = limit === null ? "" : VN.text(1702).replace("%1", String(limit));
            return function () {
                var now = limit !== null && utf8Bytes(input.value) > limit;
                if (now !== over) {
                    over = now;
                    invalid += over ? 1 : -1;
                }
                input.className = over ? "bad" : "";
            };
        }

        // An object's members in the record's order; the sort is made stable by hand.
        function ordered(entries) {
            return entries.map(function (entry, i) {
                return {entry: entry, rank: order.indexOf(entry[0]), at: i};
            }).sort(function (a, b) {
                return a.rank !== b.rank ? a.rank - b.rank : a.at - b.at;
            }).map(function (item) { return item.entry; });
        }

        function edited() { ++edits; }

        // The announced range of key `label` in object `parent`, or null: {low, high}, or
        // {mask} for a choice among the values a mask allows.
        function rangeOf(parent, label) {
            if (ports.indexOf(label) >= 0) return {low: kPortLow, high: kPortHigh};
            if (!parent || parent.t !== "o") return null;
            for (var c = 0; c < kChoices.length; ++c) {
                if (kChoices[c].key !== label) continue;
                var at = numberOf(VNJson.member(parent, kChoices[c].index));
                var mask = at === null ? null : itemNumber(VNJson.member(parent, kChoices[c].mask), at);
                if (mask) return {mask: mask};
            }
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

        function rangeText(range) {
            return range.mask !== undefined ? VN.text(1703).replace("%1", maskText(range.mask))
                                            : range.low + " \u2013 " + range.high;
        }

        function inRange(range, n) {
            if (range.mask !== undefined) return n >= 0 && n < 32 && Math.floor(range.mask / Math.pow(2, n)) % 2 === 1;
            return n >= range.low && n <= range.high;
        }

        // A secret: masked and empty, beside whether the device holds one; the value the host
        // handed stays in place unless the operator types a new one.
        function secretField(node, label, path, parent, row) {
            var input = element("input");
            input.type = "password";
            input.value = "";
            input.setAttribute("autocomplete", "off");
            var kept = {t: node.t, v: node.v};
            var hint = element("span", "range");
            var checkLength = limitText(input, hint, label, path);
            if (node.t === "b") hint.textContent = VN.text(node.v ? 1700 : 1701) + (hint.textContent ? "; " + hint.textContent : "");
            var typed = false;
            input.addEventListener("input", function () {
                typed = input.value !== "";
                node.t = typed ? "s" : kept.t;
                node.v = typed ? input.value : kept.v;
                var flag = VNJson.member(parent, "bChangedPsw");
                if (flag && flag.t === "n") flag.s = typed ? "1" : "0";
                checkLength();
                edited();
            });
            inputs.push({key: label, path: path, touched: function () { return typed; },
                         mark: function () { input.className = "bad"; }});
            input.setAttribute("data-path", path);
            input.setAttribute("data-key", label);
            row.appendChild(input);
            row.appendChild(hint);
            return row;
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
                if (isReadOnly(label, node)) {
                    input.disabled = true;
                } else {
                    input.addEventListener("change", function () { node.s = input.checked ? "1" : "0"; edited(); });
                }
            } else if (isSecret(label) && (node.t === "s" || (node.t === "b" && secrets !== null)) &&
                       !isReadOnly(label, node)) {
                return secretField(node, label, path, parent, row);
            } else if (isReadOnly(label, node) && node.t !== "o" && node.t !== "a") {
                // Shown as text: the device keeps it whatever the page would send; a secret
                // only as set or not set.
                input = element("span", "readonly", node.t === "s" ? node.v : node.t === "n" ? node.s :
                    node.t === "b" ? (isSecret(label) ? VN.text(node.v ? 1700 : 1701) : String(node.v)) : "null");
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
                    hint.textContent = range0 ? rangeText(range0) : "";
                    if (!touched) return;
                    var s = input.value.trim();
                    var ok = integer ? VNJson.isInteger(s) : VNJson.isNumber(s);
                    if (ok) node.s = s;
                    var range = range0;
                    if (ok && range && integer) ok = inRange(range, Number(s));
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
                var limitHint = element("span", "range");
                var checkLength = limitText(text, limitHint, label, path);
                input.addEventListener("input", function () {
                    node.v = text.value;
                    typed = true;
                    checkLength();
                    edited();
                });
                inputs.push({key: label, path: path, touched: function () { return typed; },
                             mark: function () { text.className = "bad"; }});
                input.setAttribute("data-path", path);
                input.setAttribute("data-key", label);
                row.appendChild(input);
                row.appendChild(limitHint);
                return row;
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
            if (label !== null && isReadOnly(label, node) && (node.t === "o" || node.t === "a")) {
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

// A form generated from a JSON answer: objects become groups, arrays of objects (a page's
// channels) become tabs, arrays of plain values a row of fields, and numbers, texts and
// booleans fields that keep their JSON type. The form edits its own copy of the answer; the
// value it gives back is that whole copy, so a save sends everything the device sent with
// only the operator's changes in it.
var VNForm = (function () {
    "use strict";

    function element(tag, className, text) {
        var e = document.createElement(tag);
        if (className) e.className = className;
        if (text !== undefined) e.textContent = text;
        return e;
    }

    // The tab title of an array element: its channel number when it names one.
    function itemTitle(node, index) {
        var keys = ["chn", "Chn", "ch", "channel", "Channel", "ChnNo"];
        for (var i = 0; i < keys.length; ++i) {
            var m = VNJson.member(node, keys[i]);
            if (m && m.t === "n" && VNJson.isInteger(m.s)) return VN.text("channel") + " " + (Number(m.s) + 1);
        }
        return VN.text("item") + " " + (index + 1);
    }

    function create(container, root) {
        var value = VNJson.copy(root);
        var invalid = 0;
        var changed = [];

        function field(node, label, path) {
            var row = element("label", "field");
            row.appendChild(element("span", "name", label));
            var input;
            if (node.t === "b") {
                input = element("input");
                input.type = "checkbox";
                input.checked = node.v;
                input.addEventListener("change", function () { node.v = input.checked; });
            } else if (node.t === "n") {
                input = element("input");
                input.type = "text";
                input.className = "number";
                input.value = node.s;
                var integer = VNJson.isInteger(node.s);
                var bad = false;
                input.addEventListener("input", function () {
                    var s = input.value.trim();
                    var ok = integer ? VNJson.isInteger(s) : VNJson.isNumber(s);
                    if (ok) node.s = s;
                    if (ok === bad) {
                        bad = !ok;
                        invalid += bad ? 1 : -1;
                        input.className = bad ? "number bad" : "number";
                    }
                });
            } else if (node.t === "s") {
                input = element("input");
                input.type = "text";
                input.value = node.v;
                input.addEventListener("input", function () { node.v = input.value; });
            } else {
                // null: shown, kept, not editable.
                input = element("span", "null", "null");
            }
            input.setAttribute("data-path", path);
            row.appendChild(input);
            return row;
        }

        function tabs(node, path) {
            var box = element("div", "tabs");
            var bar = element("div", "tabbar");
            var pages = [];
            box.appendChild(bar);
            node.v.forEach(function (item, i) {
                var button = element("button", i === 0 ? "tab current" : "tab", itemTitle(item, i));
                button.type = "button";
                var page = element("div", "tabpage");
                page.style.display = i === 0 ? "" : "none";
                page.appendChild(build(item, null, path + "/" + i));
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

        // One node: its label is the key it stands under (null for the root and tab pages).
        function build(node, label, path) {
            if (node.t === "o") {
                var group = element(label === null ? "div" : "fieldset", "group");
                if (label !== null) group.appendChild(element("legend", "", label));
                if (node.e.length === 0) group.appendChild(element("span", "empty", VN.text("empty")));
                node.e.forEach(function (entry) {
                    group.appendChild(build(entry[1], entry[0], path + "/" + entry[0]));
                });
                return group;
            }
            if (node.t === "a") {
                var holder = element(label === null ? "div" : "fieldset", "group");
                if (label !== null) holder.appendChild(element("legend", "", label));
                if (node.v.length === 0) {
                    holder.appendChild(element("span", "empty", VN.text("empty")));
                } else if (node.v.every(function (n) { return n.t === "o"; })) {
                    holder.appendChild(tabs(node, path));
                } else {
                    var row = element("div", "row");
                    node.v.forEach(function (item, i) {
                        row.appendChild(build(item, String(i + 1), path + "/" + i));
                    });
                    holder.appendChild(row);
                }
                return holder;
            }
            return field(node, label === null ? "" : label, path);
        }

        container.innerHTML = "";
        container.appendChild(build(value, null, ""));
        return {
            // The whole edited value as JSON text.
            text: function () { return VNJson.write(value); },
            valid: function () { return invalid === 0; }
        };
    }

    return {create: create};
})();

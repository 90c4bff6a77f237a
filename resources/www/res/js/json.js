// Lossless JSON for the settings forms: numbers keep the text they came with (a 64-bit value
// survives a round trip) and object members keep their order, so a save sends back exactly
// what came, apart from the fields the operator changed.
//
// Nodes: {t:"o", e:[[key, node], ...]}, {t:"a", v:[node, ...]}, {t:"n", s:"12.5"},
// {t:"s", v:"text"}, {t:"b", v:true}, {t:"z"} (null).
var VNJson = (function () {
    "use strict";
    var kMostDepth = 256;
    var kNumber = /^-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?$/;
    var kInteger = /^-?(0|[1-9][0-9]*)$/;

    function fail(at, what) {
        throw new Error("JSON: " + what + " at " + at);
    }

    function parse(text) {
        if (typeof text !== "string") fail(0, "no text");
        var at = 0;

        function blank() {
            while (at < text.length) {
                var c = text.charAt(at);
                if (c !== " " && c !== "\t" && c !== "\n" && c !== "\r") break;
                ++at;
            }
        }

        function str() {
            var start = at;
            ++at;
            while (at < text.length) {
                var c = text.charAt(at);
                if (c === "\\") {
                    at += 2;
                } else if (c === "\"") {
                    ++at;
                    return JSON.parse(text.substring(start, at));
                } else {
                    ++at;
                }
            }
            return fail(start, "unterminated text");
        }

        function value(depth) {
            if (depth > kMostDepth) fail(at, "too deep");
            blank();
            var c = text.charAt(at);
            if (c === "{") {
                ++at;
                var entries = [];
                blank();
                if (text.charAt(at) === "}") { ++at; return {t: "o", e: entries}; }
                for (;;) {
                    blank();
                    if (text.charAt(at) !== "\"") fail(at, "key expected");
                    var key = str();
                    blank();
                    if (text.charAt(at) !== ":") fail(at, "':' expected");
                    ++at;
                    entries.push([key, value(depth + 1)]);
                    blank();
                    c = text.charAt(at++);
                    if (c === "}") return {t: "o", e: entries};
                    if (c !== ",") fail(at - 1, "',' or '}' expected");
                }
            }
            if (c === "[") {
                ++at;
                var items = [];
                blank();
                if (text.charAt(at) === "]") { ++at; return {t: "a", v: items}; }
                for (;;) {
                    items.push(value(depth + 1));
                    blank();
                    c = text.charAt(at++);
                    if (c === "]") return {t: "a", v: items};
                    if (c !== ",") fail(at - 1, "',' or ']' expected");
                }
            }
            if (c === "\"") return {t: "s", v: str()};
            if (text.substr(at, 4) === "true") { at += 4; return {t: "b", v: true}; }
            if (text.substr(at, 5) === "false") { at += 5; return {t: "b", v: false}; }
            if (text.substr(at, 4) === "null") { at += 4; return {t: "z"}; }
            var m = /^-?[0-9][0-9.eE+-]*/.exec(text.substring(at, at + 400));
            if (m && kNumber.test(m[0])) {
                at += m[0].length;
                return {t: "n", s: m[0]};
            }
            return fail(at, "value expected");
        }

        var root = value(0);
        blank();
        if (at !== text.length) fail(at, "text after the value");
        return root;
    }

    function write(node) {
        switch (node.t) {
        case "o":
            return "{" + node.e.map(function (entry) {
                return JSON.stringify(entry[0]) + ":" + write(entry[1]);
            }).join(",") + "}";
        case "a":
            return "[" + node.v.map(write).join(",") + "]";
        case "n": return node.s;
        case "s": return JSON.stringify(node.v);
        case "b": return node.v ? "true" : "false";
        default: return "null";
        }
    }

    function copy(node) {
        return parse(write(node));
    }

    // The member of an object node, or null.
    function member(node, key) {
        if (!node || node.t !== "o") return null;
        for (var i = 0; i < node.e.length; ++i) {
            if (node.e[i][0] === key) return node.e[i][1];
        }
        return null;
    }

    return {
        parse: parse,
        write: write,
        copy: copy,
        member: member,
        isNumber: function (s) { return kNumber.test(s); },
        isInteger: function (s) { return kInteger.test(s); }
    };
})();

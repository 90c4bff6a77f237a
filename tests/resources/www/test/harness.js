// Test helpers evaluated in the pages under test.
// What stands at a path: "number:12", "text:abc", "bool:true", "null:null", "readonly:3",
// "choice:1", "password:" (what was typed) or "missing".
function harnessDescribe(path) {
    var e = document.querySelector('[data-path="' + path + '"]');
    if (!e) return "missing";
    if (e.tagName === "SPAN" && e.className === "readonly") return "readonly:" + e.textContent;
    if (e.tagName === "SPAN") return "null:" + e.textContent;
    if (e.tagName === "SELECT") return "choice:" + e.value;
    if (e.type === "password") return "password:" + e.value;
    if (e.type === "checkbox") return "bool:" + e.checked;
    return (e.className.indexOf("number") >= 0 ? "number:" : "text:") + e.value;
}
// Types into the field at a path, or clicks it when it is a check box.
function harnessEdit(path, value) {
    var e = document.querySelector('[data-path="' + path + '"]');
    var event = document.createEvent("Event");
    if (e.type === "checkbox") {
        e.checked = value === "true";
        event.initEvent("change", true, true);
    } else if (e.tagName === "SELECT") {
        e.value = value;
        event.initEvent("change", true, true);
    } else {
        e.value = value;
        event.initEvent("input", true, true);
    }
    e.dispatchEvent(event);
    return true;
}
// The texts of the elements a selector finds (inside the first element `within` finds, when
// given), joined by "|".
function harnessTexts(selector, within) {
    var root = within ? document.querySelector(within) : document;
    return Array.prototype.map.call(root.querySelectorAll(selector), function (e) { return e.textContent; }).join("|");
}

// Lists KWin's windows on its standard error, one line each, as the taskbar and the stacking
// see them: "mofu-windows TAG" and tab-separated fields (see plasma_e2e.sh), then
// "mofu-windows TAG end". TAG is put in by the test, so that each listing is told apart.
var tag = "@TAG@";
// The window the test asks to close, by its id, or none.
var closing = "@CLOSE@";
// KWin 6 calls it windowList, 5 clientList.
var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();

// The client area in logical pixels. KWin 6 tells it; KWin 5 gives a Wayland window's buffer,
// and for an X11 window the frame, around a client of the fixed size, with even borders.
function client(w) {
    if (w.clientGeometry) return w.clientGeometry;
    var f = w.frameGeometry, b = w.bufferGeometry, m = w.minSize;
    if (b.width != f.width || b.height != f.height) return b;
    var side = (f.width - m.width) / 2;
    return {x: f.x + side, y: f.y + f.height - side - m.height, width: m.width, height: m.height};
}

for (var i = 0; i < windows.length; i++) {
    var w = windows[i], c = client(w);
    print("mofu-windows " + tag + "\t" + [w.pid, w.internalId, w.caption, w.skipTaskbar, w.transient,
        w.transientFor ? w.transientFor.internalId : "-", w.resourceClass, w.desktopFileName || "-",
        w.stackingOrder, w.active, [c.x, c.y, c.width, c.height].join(" "),
        String(w.icon), [w.frameGeometry.x, w.frameGeometry.y, w.frameGeometry.width,
        w.frameGeometry.height].join(" "), w.noBorder].join("\t"));
}
for (var j = 0; j < windows.length; j++)
    if (String(windows[j].internalId) == closing) windows[j].closeWindow();
print("mofu-windows " + tag + " end");

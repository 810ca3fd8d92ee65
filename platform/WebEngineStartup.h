#pragma once

// Settles what the web engine reads once, when it starts: called before the
// application object is made. It runs without its sandbox as root (the
// sandbox cannot), shares OpenGL contexts between views, and keeps the pages
// of one profile in a single renderer process, so the three editors cost one
// renderer. A renderer limit or process model the user sets in
// QTWEBENGINE_CHROMIUM_FLAGS is left as it is.
void PrepareWebEngine();

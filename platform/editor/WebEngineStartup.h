#pragma once

#include <QApplication>

// Settles what the web engine reads once, when it starts. Made before the
// application object, and told when that exists (WebEngineApplication below
// does both).
//
// The engine runs without its sandbox as root (the sandbox cannot), keeps the
// pages of one profile in a single renderer process (the three editors cost
// one renderer), and draws its pages in software, so the program loads no
// OpenGL driver. A process model or graphics back end the user chooses
// through the environment is left as it is.
class WebEngineStartup {
public:
    WebEngineStartup();
    WebEngineStartup(const WebEngineStartup&) = delete;
    WebEngineStartup& operator=(const WebEngineStartup&) = delete;

    // Takes back the X11 setting made for this program, so programs it
    // starts later do not inherit it.
    void applicationCreated();

private:
    bool m_setGlIntegration = false;
};

// The application object of every program with editors in it (the program,
// the tests, the benchmarks, the demo): the web engine is settled before the
// QApplication is made.
class WebEngineApplication : private WebEngineStartup, public QApplication {
public:
    WebEngineApplication(int& argc, char** argv);
};

#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <optional>

// Every program this one starts is started here, so that it takes nothing of
// this process along: it gets its argument vector and nothing else. It runs
// in a session of its own, with standard input, output and error on
// /dev/null and no other descriptor open, with default signal handling, and
// with the environment less the variables of the web engine and of the tests
// (childEnvironment). Nothing goes through a shell command string.
namespace ProcessLauncher {

// Starts the program and does not wait for it. The program is no child of
// this process (an intermediate process that ends at once is reaped here), so
// it is never left as a zombie and outlives this program. A name without "/"
// is looked up on PATH. Returns the started process's id, or 0 when the
// program could not be started (not found, not executable, exec failed).
qint64 startDetached(const QString& program, const QStringList& arguments);

// Runs the program to its end, as startDetached() prepares it but with its
// standard output read back. nullopt when it could not start, ended with a
// status other than 0, or ran longer than the timeout (it is killed then).
std::optional<QByteArray> runForOutput(const QString& program, const QStringList& arguments,
                                       int timeoutMs);

// The environment a started program gets: `environment` ("NAME=value"
// entries, as in environ) without the variables that belong to this program
// rather than to the user's session: the web engine's (QTWEBENGINE…,
// CHROME_DEVEL_SANDBOX), the platform and drawing choices made for this
// program or its tests (QT_QPA_PLATFORM, QT_XCB_GL_INTEGRATION) and the
// program's and its tests' own (FOLVANE_…). Every other entry is kept byte
// for byte; entries without a name are dropped.
QByteArrayList childEnvironment(const QByteArrayList& environment);

} // namespace ProcessLauncher

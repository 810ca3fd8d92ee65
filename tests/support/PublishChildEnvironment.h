#pragma once

#include "TempDir.h"

#include <QProcessEnvironment>

// The environment of a folvane-build --publish child: home, settings and
// state in home/, config/ and state/ of the test's folder, and neither the
// SSH agent nor the session bus, so nothing of the user's is read or kept.
inline QProcessEnvironment PublishChildEnvironment(const TempDir& dir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), dir.path(QStringLiteral("state")));
    environment.remove(QStringLiteral("SSH_AUTH_SOCK"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

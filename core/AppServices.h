#pragma once

#include "PublishingSetup.h"

#include <QString>

class FileDialogs;
class MessageBoxes;
class SecretDialogs;
class SettingsStore;
class Shell;

// The platform services and places the windows work with, created once by the
// application (tests build one from scripted fakes) and passed by reference.
struct AppServices {
    MessageBoxes& messages;
    FileDialogs& dialogs;
    SecretDialogs& secretDialogs;
    Shell& shell;
    SettingsStore& settings;
    // The folder that holds the program file, without a trailing "/".
    QString programFolder;
    // Where the user's files go by default (Default.fvp, dialog proposals):
    // the documents folder, without a trailing "/".
    QString userFilesFolder;
    // Where the recovery copies of unsaved work live; empty keeps none.
    QString recoveryFolder = {};
    // How pages are published; without a transport factory nothing is sent.
    PublishingSetup publishing = {};
};

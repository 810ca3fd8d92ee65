// Start-up, shutdown and the recent list of the main window: filled in by the
// start-up work.
#include "frmMain.h"

void frmMain::Form_Load(const QString&) {}

void frmMain::Form_Unload() {}

void frmMain::LoadRecentList() {}

void frmMain::SaveRecentList() {}

void frmMain::AddRecentProject() {}

// The template and page commands of the main window. The preview button of
// the main toolbar and its drop-down entries share these commands' actions.
#include "frmMain.h"

#include "core/AppServices.h"
#include "page/PageCommands.h"

namespace {

// Builds a PageCommandContext from the window's variables, services and two callbacks, then runs
// the command with it. The callbacks capture the window by reference, so the context is meant only
// for the duration of this call.
template <typename Command> void runPageCommand(frmMain& window, Command&& command)
{
    AppServices& services = window.services();
    PageCommandContext context{window.vars(),
                               window,
                               services.messages,
                               services.dialogs,
                               services.shell,
                               services.userFilesFolder,
                               [&window](const QString& file) { window.addPreviewFile(file); },
                               [&window] { window.showTemplateCheck(); }};
    command(context);
}

} // namespace

// Each handler builds a fresh context on every trigger, so the command always sees the window's
// current variables and services.
void frmMain::installPageCommands()
{
    using C = MainCommand;
    installHandler(C::mnuOpenTemplate,
                   [this] { runPageCommand(*this, PageCommands::OpenTemplate); });
    installHandler(C::mnuPreviewTemplate,
                   [this] { runPageCommand(*this, PageCommands::PreviewTemplate); });
    installHandler(C::mnuSaveHTML, [this] { runPageCommand(*this, PageCommands::CreateHTMLPage); });
    installHandler(C::mnuPreviewHTML,
                   [this] { runPageCommand(*this, PageCommands::PreviewHTMLPage); });
}

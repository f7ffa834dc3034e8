// The settings dialog as a program of its own, so that the saver never loads
// GTK: "orinthal --configure" hands its command line over to this program.
#include <cstdio>
#include <cstring>

#include "shell/gtk/config_dialog.h"
#include "shell/options/program_version.h"

int main(int argc, char** argv)
{
    // Answered before GTK starts, so that it needs no display. Run as
    // "orinthal --configure --version" the saver answers for itself.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        const bool told = std::printf("orinthal-settings %s\n", ProgramVersion) > 0 && std::fflush(stdout) == 0;
        return told ? 0 : 1;
    }
    return RunConfigurationDialog(argc, argv);
}

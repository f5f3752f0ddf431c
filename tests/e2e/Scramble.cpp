// Makes the scrambled twin ("FILE" + "e") of a plain configuration file the way the program does
// when it first reads one, so that a script can prepare player files as the game leaves them.
// It logs into "debug.txt" of the folder it runs in: run it away from the program's folder.
// Usage: e2e_scramble FILE
#include "framework/core/ConfigFile.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path plain = argv[1];
    const fs::path twin = plain.string() + "e";
    std::remove(twin.c_str());
    // The program writes only beneath the folder it runs in: the twin is made here, from a copy
    // of the file, and then put beside the file.
    const fs::path here = plain.filename();
    const fs::path hereTwin = here.string() + "e";
    std::error_code failed;
    const bool elsewhere = !fs::equivalent(plain, here, failed);
    if (elsewhere) {
        fs::copy_file(plain, here, fs::copy_options::overwrite_existing, failed);
    }
    ConfigFile::TurnEncryption(true);
    {
        ConfigFile file(here.string(), false, false, false);
    }
    if (elsewhere) {
        fs::copy_file(hereTwin, twin, fs::copy_options::overwrite_existing, failed);
        fs::remove(here, failed);
        fs::remove(hereTwin, failed);
    }
    struct stat made;
    if (::stat(twin.c_str(), &made) != 0 || made.st_size == 0) {
        std::fprintf(stderr, "no scrambled twin made of %s\n", argv[1]);
        return 1;
    }
    return 0;
}

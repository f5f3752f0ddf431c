#include "framework/core/Application.h"
#include "framework/core/ConfigFile.h"
#include "framework/core/StartFailure.h"
#include "mahjong/app/Mahjong.h"
#include "mahjong/app/MjDataFolder.h"
#include "mahjong/app/MjInstanceLock.h"

#include <cstdlib>
#include <new>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // Pictures are large and come and go with the screens: each one gets its own mapping, handed
    // back to the system when it is freed. Left to itself glibc raises this bound to the size of
    // every mapping freed, after which the next screen's pictures fill holes in the heap that
    // stay resident for the rest of the run.
    constexpr int kOwnMappingBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
    ConfigFile::TurnEncryption(true);

    std::string message;
    // Checked first: a folder that is not the game's gets no lock file or log of it.
    if (!MjDataFolder::Check("", &message)) {
        std::exit(StartFailure::Fail(StartFailure::kCannotStart, message));
    }
    const MjInstanceLock::Result lock = MjInstanceLock::Acquire("", &message);
    if (lock != MjInstanceLock::kAcquired) {
        std::exit(MjInstanceLock::Refuse("", lock, message));
    }

    Mahjong* app = new (std::nothrow) Mahjong();
    const int rc = Application::Execute(argc, argv);
    if (app != nullptr && app->LoaderLeftAtWork()) {
        // Deleting the application would free what the loader still uses.
        app->EndLeavingLoaders(rc);
    }
    delete app;
    // Everything the player keeps is written and the log is closed: a copy started now may run
    // here, while this one only has its last clean-up before the process ends.
    MjInstanceLock::Release();
    // A fatal end told gave its cause's code to Application::Quit: rc is it.
    std::exit(rc);
}

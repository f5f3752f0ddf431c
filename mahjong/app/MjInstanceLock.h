#pragma once

#include "framework/core/Debug.h"
#include "framework/core/StartFailure.h"

#include <string>

// Keeps a second copy of the game from running in the same folder: an exclusive lock on the
// marker file, held until the program has written its last file (or the process ends). The file
// is never deleted: a second copy could otherwise unlink the held file and lock a fresh one.
class MjInstanceLock
{
public:
    enum Result {
        kAcquired,
        kHeldElsewhere, // another copy runs here
        kCannotCreate,  // the folder cannot take the file
    };

    static constexpr const char* kFileName = "exist.yes";
    // The log a refusal is added to: the running copy's, which is never emptied by it.
    static constexpr const char* kLogName = Debug::kLogName;

    // Locks folder + "/" + kFileName (the working folder for an empty folder). On kAcquired the
    // descriptor stays open for the life of the process (or until Release); otherwise message
    // holds what to tell, after StartFailure's opening words.
    static Result Acquire(const std::string& folder, std::string* message);
    // Closes the held descriptor, which frees the lock: once the program's files are written,
    // so that a copy started while this one ends is not refused; and for tests.
    static void Release();
    // Says why the program stops before it starts, for result with message: the fatal line on
    // stderr, also added as an error line at the end of folder + "/" + kLogName (best effort:
    // the folder may take no file). Returns the exit code to end with.
    static int Refuse(const std::string& folder, Result result, const std::string& message);
    // The fatal end a result that stops the program is: a second copy, or a start that fails.
    static StartFailure::Cause Cause(Result result);
};

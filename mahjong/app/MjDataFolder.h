#pragma once

#include <string>

// The game runs in its data folder: started anywhere else it could read nothing it shows, not
// even the font of the notice that would say so. Checked before anything is written there.
class MjDataFolder
{
public:
    // The folders of the data set the game cannot start without.
    static constexpr const char* kNeeded[] = {"cfg", "fonts", "images"};

    // Whether folder (the working folder when empty) holds every needed folder; otherwise
    // message holds what to tell the player, after StartFailure's opening words.
    static bool Check(const std::string& folder, std::string* message);
};

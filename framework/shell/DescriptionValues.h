#pragma once

#include "framework/core/ConfigFile.h"

#include <string>

// How the shell's descriptions turn entries into members: every read asks the parent and logs a
// miss before the default; numbers are read as floating point, ints truncated toward zero, and
// a flag is set by any number that is not 0 (so 0.5 is set).
class DescriptionValues
{
public:
    // The longest fade or delay a description may ask for: the shipped ones take under a
    // second.
    static constexpr int kMostMillis = 5000;

    static int Int(ConfigFile& file, const std::string& section, const std::string& key,
                   double defaultValue)
    {
        return ConfigFile::AsInt(file.Value(section, key, defaultValue, true));
    }
    static bool Bool(ConfigFile& file, const std::string& section, const std::string& key,
                     double defaultValue)
    {
        return static_cast<double>(file.Value(section, key, defaultValue, true)) != 0.0;
    }
    // A count of records to read, held to 0..most: a description names a handful, and a huge
    // count would have the reader make records for ever. A count out of range is logged.
    static int Count(ConfigFile& file, const std::string& section, const std::string& key,
                     double defaultValue, int most)
    {
        return file.BoundedValue(section, key, defaultValue, 0, most);
    }
    // A time in ms held to 0..most: a fade or pause of days would leave the screen dark (or a
    // step never coming) with no word. A time out of range is logged.
    static int Millis(ConfigFile& file, const std::string& section, const std::string& key,
                      double defaultValue, int most = kMostMillis)
    {
        return file.BoundedValue(section, key, defaultValue, 0, most, ConfigFile::RangeNote::kShort,
                                 " ms");
    }
    static std::string Text(ConfigFile& file, const std::string& section, const std::string& key,
                            const std::string& defaultValue)
    {
        return file.Value(section, key, defaultValue, true);
    }
};

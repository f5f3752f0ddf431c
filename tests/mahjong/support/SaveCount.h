#pragma once

#include <functional>
#include <map>
#include <string>

namespace mjtest {

// How often each file was saved while what ran, by its name ("ann.plr2e"): every save syncs its
// temporary file (the name with ".tmp") once before renaming it into place.
std::map<std::string, int> CountSaves(const std::function<void()>& what);

} // namespace mjtest

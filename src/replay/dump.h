// The state dump: one JSON object with every global, the live objects, this
// tick's texts and sounds, and the music calls since start.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

struct Game;
class HeadlessMachine;

nlohmann::json DumpGame(const Game& g, const HeadlessMachine& m);
bool WriteDump(const Game& g, const HeadlessMachine& m, const std::string& path, std::string& error);

#pragma once
#include <nlohmann/json.hpp>
#include <string>

// Reading what the game writes about itself: its state dumps and its JSON logs.
nlohmann::json ReadJson(const std::string& file);
// An integer in a dump's store; 0 when the key is not stored.
int StoredInt(const nlohmann::json& state, const std::string& key);

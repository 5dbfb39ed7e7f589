/*
 * Builds one ordered JSON object from three sources: the GameManager fields, the live SaveData
 * turned into text and parsed back, and the save file read from disk. The file is read only after
 * pending writes are done, so it can be compared with the live record. A missing record, file or
 * parse result becomes null and the rest of the dump still goes out.
 */
#include "game/core/SessionDump.h"

#include "engine/services/FileWriter.h"

#include <filesystem>

#include "engine/core/JsonReader.h"
#include "engine/services/AtomicFile.h"
#include "game/core/Cobalt_SaveLoad.h"
#include "game/core/GameManager.h"
#include "game/core/SaveData.h"

namespace game {

using json = nlohmann::ordered_json;

namespace {

// The save file as it is on disk, or null when it is not JSON a reader would accept.
json parsedOrNull(const std::string& text) {
    std::string error;
    // The error text is dropped, so the dump shows null both for a broken file and for one that
    // holds a JSON null.
    auto parsed = eng::parseJson(text, "save file", error);
    return parsed ? std::move(*parsed) : json(nullptr);
}

} // namespace

nlohmann::ordered_json sessionStateJson() {
    const GameManager& g = GameManager::Instance();
    json gm = json::object();
    gm["_videosCount1"] = g._videosCount1;
    gm["_videosCount2"] = g._videosCount2;
    gm["_videosCount3"] = g._videosCount3;
    // Enums go out as integers, so renumbering one changes what the dump shows.
    gm["currentGameState"] = static_cast<int>(g.currentGameState);
    gm["PetrolFilling"] = g.PetrolFilling;
    gm["Crash"] = g.Crash;
    gm["Initialized"] = g.Initialized;
    gm["levelselectionPanel"] = g.levelselectionPanel;
    gm["CurrentLevel"] = g.CurrentLevel;
    gm["CurrentPlayer"] = g.CurrentPlayer;
    gm["CurrentEnvironment"] = g.CurrentEnvironment;
    gm["CurrentMode"] = static_cast<int>(g.CurrentMode);
    gm["TransformMode"] = static_cast<int>(g.TransformMode);
    gm["OnLevelComplete"] = g.OnLevelComplete;
    // An unset GameStatus still gets its key, with null as the value.
    gm["GameStatus"] = g.GameStatus ? json(*g.GameStatus) : json(nullptr);
    gm["Objectives"] = g.Objectives;
    gm["SessionStatus"] = g.SessionStatus;
    gm["SessionAd"] = g.SessionAd;
    gm["Sound"] = g.Sound;
    gm["isCareerFirstSession"] = g.isCareerFirstSession;
    gm["isSpaceshipFirstSession"] = g.isSpaceshipFirstSession;

    json out = json::object();
    out["GameManager"] = std::move(gm);
    out["SaveData"] = SaveData::Instance ? parsedOrNull(SaveData::Instance->toJsonText()) : json(nullptr);
    eng::FileWriter::waitIdle(); // the file as last saved
    std::string path = Cobalt_SaveLoad::GetSavePath();
    out["saveFile"] = path;
    auto text = eng::readWholeFile(path);
    // An unreadable file gives null here, while saveFile above still names the path that was
    // tried.
    out["saveFileContent"] = text ? parsedOrNull(*text) : json(nullptr);
    return out;
}

} // namespace game

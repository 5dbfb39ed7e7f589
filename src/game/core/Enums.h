#pragma once
// The game's shared enumerations. Their numeric values are stored in the save file and
// compared across the game, so a member's value must never change; add new members at new
// values only.

namespace game {

enum class ModeType : int {
    CareerMode = 0,
    WarMode = 1,
    MissionMode = 2,
    SpaceShipMode = 3,
    CarMode = 4,
    BikeMode = 5,
    DolphinMode = 6,
    JetSkeeMode = 7,
    DroneMode = 8,
    FlyMode = 9,
    SubmarineMode = 10,
    CrocodileMode = 11,
    Shark = 12,
    Endless = 13,
};

enum class GameState : int {
    PAUSED = 0,
    PLAYING = 1,
    END = 2,
};

// A member's name is also the name of the scene it loads (see toString).
enum class Scenes : int {
    SplashScreen = 0,
    MainMenu = 1,
    LevelSelection = 2,
    PlayerSelection = 3,
    GamePlayDolphin = 4,
    GamePlayJetSki = 5,
    GamePlayShark = 6,
    GamePlaySubmrine = 7,
};

enum class RewardTypes : int {
    Coins = 0,
    Other = 1,
};

// Environments are numbered from 1 (GameManager::CurrentEnvironment uses the same numbers).
enum class EnviormantType : int {
    City = 1,
    Mountains = 2,
    Night = 3,
    Rainy = 4,
};

enum class CollisionDirection : int {
    NONE = 0,
    LEFT = 1,
    RIGHT = 2,
    FRONT = 3,
    BACK = 4,
    TOP = 5,
    BOTTOM = 6,
};

// The member's name, which is the scene name to load; "" for a value that is no member.
const char* toString(Scenes scene);

} // namespace game

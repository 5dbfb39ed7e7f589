#include "game/core/SaveData.h"

#include <climits>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace game {

using Json = nlohmann::ordered_json;

SaveData::SaveData(int Level, int SpaceshipModeLevel, int WarModeLevel, int CarModeLevel,
                   int DroneModeLevel, int DolphinModeLevel, int CrocodileModeLevel,
                   int BikeModeLevel, int SharkModeLevel, int MissionModeLevel, int Coins,
                   int SpinCounts, int ScndPlayerVideoCount, int MapsVideoCount1,
                   int MapsVideoCount2, int MapsVideoCount3, std::shared_ptr<PlayerList> Players,
                   std::optional<std::string> hashOfSaveData, bool warModeComplete,
                   bool carModeComplete, bool droneModeComplete, bool dolphinModeComplete,
                   bool crocodileModeComplete, bool bikeModeComplete, bool sharkModeComplete,
                   bool spaceModeComplete, bool IsFirstEnviormentLoading,
                   std::shared_ptr<EnviormantList> EnviormantDataList,
                   std::shared_ptr<Cobalt_DailyRewardsSaveableData> dailyRewardsData)
    : Level(Level), SpaceshipModeLevel(SpaceshipModeLevel), WarModeLevel(WarModeLevel),
      CarModeLevel(CarModeLevel), DroneModeLevel(DroneModeLevel),
      DolphinModeLevel(DolphinModeLevel), CrocodileModeLevel(CrocodileModeLevel),
      BikeModeLevel(BikeModeLevel), SharkModeLevel(SharkModeLevel),
      MissionModeLevel(MissionModeLevel), Coins(Coins), SpinCounts(SpinCounts),
      ScndPlayerVideoCount(ScndPlayerVideoCount), MapsVideoCount1(MapsVideoCount1),
      MapsVideoCount2(MapsVideoCount2), MapsVideoCount3(MapsVideoCount3),
      Players(std::move(Players)), hashOfSaveData(std::move(hashOfSaveData)),
      warModeComplete(warModeComplete), carModeComplete(carModeComplete),
      droneModeComplete(droneModeComplete), dolphinModeComplete(dolphinModeComplete),
      crocodileModeComplete(crocodileModeComplete), bikeModeComplete(bikeModeComplete),
      sharkModeComplete(sharkModeComplete), spaceModeComplete(spaceModeComplete),
      IsFirstEnviormentLoading(IsFirstEnviormentLoading),
      EnviormantDataList(std::move(EnviormantDataList)),
      dailyRewardsData(std::move(dailyRewardsData)) {}

// ---- writing ---------------------------------------------------------------------------

namespace {

Json toJsonValue(const PlayerStats& p) {
    Json j = Json::object();
    j["Name"] = p.Name;
    j["Lock"] = p.Lock;
    j["SelectedColor"] = p.SelectedColor;
    Json colors = Json::array();
    for (bool c : p.Colors) colors.push_back(c);
    j["Colors"] = std::move(colors);
    return j;
}

Json toJsonValue(const EnviormentCard& c) {
    Json j = Json::object();
    j["enviormantType"] = static_cast<int>(c.enviormantType);
    j["Unlocked"] = c.Unlocked;
    return j;
}

Json toJsonValue(const EnviormantData& d) {
    Json j = Json::object();
    j["refrenceMode"] = static_cast<int>(d.refrenceMode);
    Json cards = Json::array();
    for (const auto& c : d.enviormentCards) cards.push_back(toJsonValue(c));
    j["enviormentCards"] = std::move(cards);
    return j;
}

Json toJsonValue(const Cobalt_DailyRewardSaveableAttributes& a) {
    Json j = Json::object();
    j["name"] = a.name;
    j["isClaimed"] = a.isClaimed;
    return j;
}

Json toJsonValue(const Cobalt_DailyRewardsSaveableData& d) {
    Json j = Json::object();
    Json rewards = Json::array();
    for (const auto& r : d.rewards) rewards.push_back(toJsonValue(r));
    j["rewards"] = std::move(rewards);
    j["lastRewardClaimTime"] = d.lastRewardClaimTime;
    return j;
}

template <class T>
Json listToJson(const std::shared_ptr<std::vector<T>>& list) {
    if (!list) return nullptr;
    Json j = Json::array();
    for (const auto& item : *list) j.push_back(toJsonValue(item));
    return j;
}

} // namespace

Json SaveData::toJson() const {
    Json j = Json::object();
    j["Level"] = Level;
    j["SpaceshipModeLevel"] = SpaceshipModeLevel;
    j["WarModeLevel"] = WarModeLevel;
    j["CarModeLevel"] = CarModeLevel;
    j["DroneModeLevel"] = DroneModeLevel;
    j["DolphinModeLevel"] = DolphinModeLevel;
    j["CrocodileModeLevel"] = CrocodileModeLevel;
    j["BikeModeLevel"] = BikeModeLevel;
    j["SharkModeLevel"] = SharkModeLevel;
    j["MissionModeLevel"] = MissionModeLevel;
    j["Coins"] = Coins;
    j["SpinCounts"] = SpinCounts;
    j["ScndPlayerVideoCount"] = ScndPlayerVideoCount;
    j["MapsVideoCount1"] = MapsVideoCount1;
    j["MapsVideoCount2"] = MapsVideoCount2;
    j["MapsVideoCount3"] = MapsVideoCount3;
    j["Players"] = listToJson(Players);
    j["hashOfSaveData"] = hashOfSaveData ? Json(*hashOfSaveData) : Json(nullptr);
    j["warModeComplete"] = warModeComplete;
    j["carModeComplete"] = carModeComplete;
    j["droneModeComplete"] = droneModeComplete;
    j["dolphinModeComplete"] = dolphinModeComplete;
    j["crocodileModeComplete"] = crocodileModeComplete;
    j["bikeModeComplete"] = bikeModeComplete;
    j["sharkModeComplete"] = sharkModeComplete;
    j["spaceModeComplete"] = spaceModeComplete;
    j["IsFirstEnviormentLoading"] = IsFirstEnviormentLoading;
    j["EnviormantDataList"] = listToJson(EnviormantDataList);
    j["dailyRewardsData"] = dailyRewardsData ? toJsonValue(*dailyRewardsData) : Json(nullptr);
    return j;
}

std::string SaveData::toJsonText() const {
    // Names typed in by the game may hold invalid UTF-8; replacing it keeps the writer from
    // throwing and the output deterministic.
    return toJson().dump(4, ' ', false, Json::error_handler_t::replace);
}

// ---- reading ---------------------------------------------------------------------------
//
// Every reader gets the value and a path for the error text, and returns false after
// writing the error. A fill works on copies and publishes only when everything read well.

namespace {

struct ReadError {
    std::string& text;
    bool fail(const std::string& path, const char* expected) {
        if (text.empty()) text = path + ": expected " + expected;
        return false;
    }
};

bool readValue(const Json& v, int& out, const std::string& path, ReadError& err);
bool readValue(const Json& v, bool& out, const std::string& path, ReadError& err);
bool readValue(const Json& v, std::string& out, const std::string& path, ReadError& err);
bool readValue(const Json& v, std::optional<std::string>& out, const std::string& path,
               ReadError& err);
bool readValue(const Json& v, PlayerStats& out, const std::string& path, ReadError& err);
bool readValue(const Json& v, EnviormentCard& out, const std::string& path, ReadError& err);
bool readValue(const Json& v, EnviormantData& out, const std::string& path, ReadError& err);
bool readValue(const Json& v, Cobalt_DailyRewardSaveableAttributes& out, const std::string& path,
               ReadError& err);
bool readValue(const Json& v, Cobalt_DailyRewardsSaveableData& out, const std::string& path,
               ReadError& err);

template <class E>
    requires std::is_enum_v<E>
bool readValue(const Json& v, E& out, const std::string& path, ReadError& err) {
    int raw = 0;
    if (!readValue(v, raw, path, err)) return false;
    out = static_cast<E>(raw);
    return true;
}

// Elements start from a new default entry, so their missing members get entry defaults.
template <class T>
bool readValue(const Json& v, std::vector<T>& out, const std::string& path, ReadError& err) {
    if (!v.is_array()) return err.fail(path, "an array");
    std::vector<T> items;
    items.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        T item{};
        if (!readValue(v[i], item, path + "[" + std::to_string(i) + "]", err)) return false;
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
}

// null is the "none" of a shared field; anything else is read into a fresh value, so the
// old (possibly shared) value is replaced, never changed in place.
template <class T>
bool readValue(const Json& v, std::shared_ptr<T>& out, const std::string& path, ReadError& err) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    T value{};
    if (!readValue(v, value, path, err)) return false;
    out = std::make_shared<T>(std::move(value));
    return true;
}

// A member that is absent keeps `out` as it is.
template <class T>
bool readMember(const Json& object, const char* key, T& out, const std::string& prefix,
                ReadError& err) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    return readValue(*it, out, prefix.empty() ? std::string(key) : prefix + "." + key, err);
}

bool readValue(const Json& v, int& out, const std::string& path, ReadError& err) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return err.fail(path, "a 32-bit integer");
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto s = v.get<std::int64_t>();
        if (s < INT_MIN || s > INT_MAX) return err.fail(path, "a 32-bit integer");
        out = static_cast<int>(s);
        return true;
    }
    return err.fail(path, "an integer");
}

bool readValue(const Json& v, bool& out, const std::string& path, ReadError& err) {
    if (!v.is_boolean()) return err.fail(path, "true or false");
    out = v.get<bool>();
    return true;
}

bool readValue(const Json& v, std::string& out, const std::string& path, ReadError& err) {
    if (!v.is_string()) return err.fail(path, "a string");
    out = v.get<std::string>();
    return true;
}

bool readValue(const Json& v, std::optional<std::string>& out, const std::string& path,
               ReadError& err) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    std::string s;
    if (!readValue(v, s, path, err)) return false;
    out = std::move(s);
    return true;
}

bool readValue(const Json& v, PlayerStats& out, const std::string& path, ReadError& err) {
    if (!v.is_object()) return err.fail(path, "an object");
    return readMember(v, "Name", out.Name, path, err) &&
           readMember(v, "Lock", out.Lock, path, err) &&
           readMember(v, "SelectedColor", out.SelectedColor, path, err) &&
           readMember(v, "Colors", out.Colors, path, err);
}

bool readValue(const Json& v, EnviormentCard& out, const std::string& path, ReadError& err) {
    if (!v.is_object()) return err.fail(path, "an object");
    return readMember(v, "enviormantType", out.enviormantType, path, err) &&
           readMember(v, "Unlocked", out.Unlocked, path, err);
}

bool readValue(const Json& v, EnviormantData& out, const std::string& path, ReadError& err) {
    if (!v.is_object()) return err.fail(path, "an object");
    return readMember(v, "refrenceMode", out.refrenceMode, path, err) &&
           readMember(v, "enviormentCards", out.enviormentCards, path, err);
}

bool readValue(const Json& v, Cobalt_DailyRewardSaveableAttributes& out, const std::string& path,
               ReadError& err) {
    if (!v.is_object()) return err.fail(path, "an object");
    return readMember(v, "name", out.name, path, err) &&
           readMember(v, "isClaimed", out.isClaimed, path, err);
}

bool readValue(const Json& v, Cobalt_DailyRewardsSaveableData& out, const std::string& path,
               ReadError& err) {
    if (!v.is_object()) return err.fail(path, "an object");
    return readMember(v, "rewards", out.rewards, path, err) &&
           readMember(v, "lastRewardClaimTime", out.lastRewardClaimTime, path, err);
}

} // namespace

bool SaveData::fillFromJson(const Json& object, std::string& error) {
    error.clear();
    ReadError err{error};
    if (!object.is_object()) return err.fail("save file", "a JSON object");

    SaveData r = *this; // shares the lists, which the readers replace rather than modify
    const std::string top;
    const bool ok =
        readMember(object, "Level", r.Level, top, err) &&
        readMember(object, "SpaceshipModeLevel", r.SpaceshipModeLevel, top, err) &&
        readMember(object, "WarModeLevel", r.WarModeLevel, top, err) &&
        readMember(object, "CarModeLevel", r.CarModeLevel, top, err) &&
        readMember(object, "DroneModeLevel", r.DroneModeLevel, top, err) &&
        readMember(object, "DolphinModeLevel", r.DolphinModeLevel, top, err) &&
        readMember(object, "CrocodileModeLevel", r.CrocodileModeLevel, top, err) &&
        readMember(object, "BikeModeLevel", r.BikeModeLevel, top, err) &&
        readMember(object, "SharkModeLevel", r.SharkModeLevel, top, err) &&
        readMember(object, "MissionModeLevel", r.MissionModeLevel, top, err) &&
        readMember(object, "Coins", r.Coins, top, err) &&
        readMember(object, "SpinCounts", r.SpinCounts, top, err) &&
        readMember(object, "ScndPlayerVideoCount", r.ScndPlayerVideoCount, top, err) &&
        readMember(object, "MapsVideoCount1", r.MapsVideoCount1, top, err) &&
        readMember(object, "MapsVideoCount2", r.MapsVideoCount2, top, err) &&
        readMember(object, "MapsVideoCount3", r.MapsVideoCount3, top, err) &&
        readMember(object, "Players", r.Players, top, err) &&
        readMember(object, "hashOfSaveData", r.hashOfSaveData, top, err) &&
        readMember(object, "warModeComplete", r.warModeComplete, top, err) &&
        readMember(object, "carModeComplete", r.carModeComplete, top, err) &&
        readMember(object, "droneModeComplete", r.droneModeComplete, top, err) &&
        readMember(object, "dolphinModeComplete", r.dolphinModeComplete, top, err) &&
        readMember(object, "crocodileModeComplete", r.crocodileModeComplete, top, err) &&
        readMember(object, "bikeModeComplete", r.bikeModeComplete, top, err) &&
        readMember(object, "sharkModeComplete", r.sharkModeComplete, top, err) &&
        readMember(object, "spaceModeComplete", r.spaceModeComplete, top, err) &&
        readMember(object, "IsFirstEnviormentLoading", r.IsFirstEnviormentLoading, top, err) &&
        readMember(object, "EnviormantDataList", r.EnviormantDataList, top, err) &&
        readMember(object, "dailyRewardsData", r.dailyRewardsData, top, err);
    if (!ok) return false;
    *this = std::move(r);
    return true;
}

} // namespace game

/*
 * Turns the progress record into JSON text and back. Writing runs from toJsonText() through the
 * write() overloads down to PrettyWriter, which holds the formatting state: a stack of open
 * containers and a flag for a key awaiting its value. Reading starts in fillFromJson(), where
 * readMember() looks up each name and overload resolution picks the readValue() for the field's
 * type, recursing through lists and nested records. The two directions share no table of names, so
 * a new field has to be added to both with the same spelling, as well as to the full constructor.
 */
#include "game/core/SaveData.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

namespace game {

using Json = nlohmann::ordered_json;

// Long runs of int and bool parameters are matched by position alone, so two swapped arguments of
// the same type still compile. Inside each initialiser's brackets the name means the parameter,
// outside them the member. The pointers are moved in as given: a null Players stays null, unlike
// the empty list a default-constructed record gets.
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
//
// The text is written directly rather than through a JSON tree: a save happens at every coin
// change and serialises the record twice, and building the tree (hundreds of small heap
// nodes) cost more than everything else in a save put together. The layout is the one of
// nlohmann's dump(4) (four spaces, one member or element per line, "[]" and "{}" when
// empty), strings go through nlohmann's own escaping, and the tests check that parsing and
// re-dumping the text gives it back unchanged.

namespace {

// Calls must nest properly: inside an object each key() is followed by one value or container, and
// each begin has its matching end. The output string is borrowed and appended to, so it has to
// outlive the writer.
class PrettyWriter {
public:
    explicit PrettyWriter(std::string& out) : out_(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // Starts the line itself, then sets afterKey_ so that the item() call of the value that
    // follows adds no line break of its own. Needs an open object, because nextItem() reads the
    // top of the stack.
    void key(std::string_view name) {
        nextItem();
        out_ += '"';
        out_ += name; // member names are our own plain identifiers
        out_ += "\": ";
        afterKey_ = true;
    }

    void value(int v) {
        item();
        // The longest int, -2147483648, takes 11 characters, so to_chars() cannot run out of room.
        // It writes no terminating zero, hence the append up to result.ptr.
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        out_.append(buffer, result.ptr);
    }
    void value(bool v) {
        item();
        out_ += v ? "true" : "false";
    }
    // Callers wrap strings in std::string_view explicitly. A bare string literal would pick the
    // bool overload, since pointer to bool is a built-in conversion and outranks the string_view
    // constructor, and would be written as true.
    void value(std::string_view v) {
        item();
        if (isPlain(v)) {
            out_ += '"';
            out_ += v;
            out_ += '"';
        } else {
            // Quotes, control characters and invalid UTF-8 (replaced, so a name typed in by
            // the game can never make the writer throw).
            out_ += Json(std::string(v)).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    }
    void null() {
        item();
        out_ += "null";
    }

private:
    static bool isPlain(std::string_view v) {
        for (const char c : v) {
            // The cast makes bytes from 0x80 up count as 128 to 255 whether or not char is signed,
            // so they fail the upper test and UTF-8 text takes the slower path.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') return false;
        }
        return true;
    }

    // Starts a value: after a key it follows on the same line, inside an array it starts a line.
    void item() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        // The stack is empty only for the root value, which therefore starts the text without a
        // line break.
        if (!hasItems_.empty()) nextItem();
    }
    // The comma is written by the item after it, so the last item never leaves a trailing one. For
    // an array held by the root object, the first element gets a line break and 8 spaces, the
    // second a comma, a line break and 8 spaces.
    void nextItem() {
        out_ += hasItems_.back() ? ",\n" : "\n";
        hasItems_.back() = true;
        out_.append(4 * hasItems_.size(), ' ');
    }
    void open(char bracket) {
        // item() has to run before the push: the bracket is laid out as an item of the parent, not
        // of the container it opens.
        item();
        out_ += bracket;
        hasItems_.push_back(false);
    }
    void close(char bracket) {
        // The flag is read before the pop and the indent is computed after it, which puts the
        // bracket at the parent's depth: 4 spaces for an array held by the root object.
        const bool any = hasItems_.back();
        hasItems_.pop_back();
        if (any) {
            out_ += '\n';
            out_.append(4 * hasItems_.size(), ' ');
        }
        out_ += bracket;
    }

    std::string& out_;
    std::vector<bool> hasItems_; // one per open container
    bool afterKey_ = false;
};

void write(PrettyWriter& w, const PlayerStats& p) {
    w.beginObject();
    w.key("Name"); w.value(std::string_view(p.Name));
    w.key("Lock"); w.value(p.Lock);
    w.key("SelectedColor"); w.value(p.SelectedColor);
    w.key("Colors");
    w.beginArray();
    for (const bool c : p.Colors) w.value(c);
    w.endArray();
    w.endObject();
}

void write(PrettyWriter& w, const EnviormentCard& c) {
    w.beginObject();
    // Stored as a number, so renumbering the enumerators, or inserting one in the middle, would
    // make existing saves read back as something else.
    w.key("enviormantType"); w.value(static_cast<int>(c.enviormantType));
    w.key("Unlocked"); w.value(c.Unlocked);
    w.endObject();
}

void write(PrettyWriter& w, const EnviormantData& d) {
    w.beginObject();
    w.key("refrenceMode"); w.value(static_cast<int>(d.refrenceMode));
    w.key("enviormentCards");
    w.beginArray();
    for (const auto& c : d.enviormentCards) write(w, c);
    w.endArray();
    w.endObject();
}

void write(PrettyWriter& w, const Cobalt_DailyRewardSaveableAttributes& a) {
    w.beginObject();
    w.key("name"); w.value(std::string_view(a.name));
    w.key("isClaimed"); w.value(a.isClaimed);
    w.endObject();
}

void write(PrettyWriter& w, const Cobalt_DailyRewardsSaveableData& d) {
    w.beginObject();
    w.key("rewards");
    w.beginArray();
    for (const auto& r : d.rewards) write(w, r);
    w.endArray();
    w.key("lastRewardClaimTime"); w.value(std::string_view(d.lastRewardClaimTime));
    w.endObject();
}

// Matches only shared pointers to vectors. A null list becomes null and an empty one [], and the
// readers keep the two apart, so the difference survives a save and load.
template <class T>
void write(PrettyWriter& w, const std::shared_ptr<std::vector<T>>& list) {
    if (!list) return w.null();
    w.beginArray();
    for (const auto& item : *list) write(w, item);
    w.endArray();
}

} // namespace

std::string SaveData::toJsonText() const {
    std::string out;
    // Only a starting capacity that spares regrowth; longer text still fits.
    out.reserve(8192);
    PrettyWriter w(out);
    w.beginObject();
    // These calls fix the order of the text, whereas reading finds members by name. Swapping two
    // lines would still load, but would change the text that gets hashed.
    w.key("Level"); w.value(Level);
    w.key("SpaceshipModeLevel"); w.value(SpaceshipModeLevel);
    w.key("WarModeLevel"); w.value(WarModeLevel);
    w.key("CarModeLevel"); w.value(CarModeLevel);
    w.key("DroneModeLevel"); w.value(DroneModeLevel);
    w.key("DolphinModeLevel"); w.value(DolphinModeLevel);
    w.key("CrocodileModeLevel"); w.value(CrocodileModeLevel);
    w.key("BikeModeLevel"); w.value(BikeModeLevel);
    w.key("SharkModeLevel"); w.value(SharkModeLevel);
    w.key("MissionModeLevel"); w.value(MissionModeLevel);
    w.key("Coins"); w.value(Coins);
    w.key("SpinCounts"); w.value(SpinCounts);
    w.key("ScndPlayerVideoCount"); w.value(ScndPlayerVideoCount);
    w.key("MapsVideoCount1"); w.value(MapsVideoCount1);
    w.key("MapsVideoCount2"); w.value(MapsVideoCount2);
    w.key("MapsVideoCount3"); w.value(MapsVideoCount3);
    w.key("Players"); write(w, Players);
    // A missing hash is still written, as null, so the member keeps its place in the text whether
    // or not a hash is set.
    w.key("hashOfSaveData");
    if (hashOfSaveData) w.value(std::string_view(*hashOfSaveData));
    else w.null();
    w.key("warModeComplete"); w.value(warModeComplete);
    w.key("carModeComplete"); w.value(carModeComplete);
    w.key("droneModeComplete"); w.value(droneModeComplete);
    w.key("dolphinModeComplete"); w.value(dolphinModeComplete);
    w.key("crocodileModeComplete"); w.value(crocodileModeComplete);
    w.key("bikeModeComplete"); w.value(bikeModeComplete);
    w.key("sharkModeComplete"); w.value(sharkModeComplete);
    w.key("spaceModeComplete"); w.value(spaceModeComplete);
    w.key("IsFirstEnviormentLoading"); w.value(IsFirstEnviormentLoading);
    w.key("EnviormantDataList"); write(w, EnviormantDataList);
    w.key("dailyRewardsData");
    // The write() template takes only pointers to vectors, so this pointer to a single record
    // needs its own null test.
    if (dailyRewardsData) write(w, *dailyRewardsData);
    else w.null();
    w.endObject();
    return out;
}

// ---- reading ---------------------------------------------------------------------------
//
// Every reader gets the value and a path for the error text, and returns false after
// writing the error. A fill works on copies and publishes only when everything read well.

namespace {

// Refers to the caller's error string, so every reader in a fill reports to the same place. The
// first message stays, because fail() writes only into empty text. It returns false so that a
// reader can report and leave in one statement.
struct ReadError {
    std::string& text;
    bool fail(const std::string& path, const char* expected) {
        if (text.empty()) text = path + ": expected " + expected;
        return false;
    }
};

// Declared ahead of their bodies because the templates below call them. The enum reader names the
// int overload outright, so that one must be visible when the template is parsed.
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

// The constraint restricts this to enums, so a field type with no reader fails to compile instead
// of being cast from a number. An enumerator's name as text, such as "City", is refused by the int
// reader.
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
    // Collected apart, so a bad element leaves out as it was. The array replaces the old list as a
    // whole: reading one entry over a list of five leaves one.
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
    // Members absent from a nested record take T's defaults, not the old record's values: {} for
    // dailyRewardsData gives no rewards and MinClaimTime.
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
    // Absent and null differ: null for a number, flag or plain string reaches its reader and
    // fails, while null for the hash or a shared pointer means none.
    if (it == object.end()) return true;
    // An empty prefix marks the top level and adds no dot. For a bad first colour of the third
    // player the path grows from Players to Players[2], Players[2].Colors and
    // Players[2].Colors[0], and the error reads "Players[2].Colors[0]: expected true or false".
    return readValue(*it, out, prefix.empty() ? std::string(key) : prefix + "." + key, err);
}

bool readValue(const Json& v, int& out, const std::string& path, ReadError& err) {
    // Unsigned has to be tested first, because is_number_integer() is true for unsigned values
    // too. Taken as signed, 18446744073709551615 would turn into -1 and pass the range test below.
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
    // Floating-point numbers end here as well, so even 3.0 is refused rather than converted.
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
    // Read into a local first, so a failed read leaves the old value, or the lack of one, in
    // place.
    std::string s;
    if (!readValue(v, s, path, err)) return false;
    out = std::move(s);
    return true;
}

bool readValue(const Json& v, PlayerStats& out, const std::string& path, ReadError& err) {
    if (!v.is_object()) return err.fail(path, "an object");
    // The chain stops at the first member that fails, when earlier ones are already in out. The
    // record readers can work this way because they are handed temporaries: the vector reader's
    // item or the shared_ptr reader's value, dropped on failure.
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
    // The claim time is taken as plain text; its date format is left to whoever uses it.
    return readMember(v, "rewards", out.rewards, path, err) &&
           readMember(v, "lastRewardClaimTime", out.lastRewardClaimTime, path, err);
}

} // namespace

bool SaveData::fillFromJson(const Json& object, std::string& error) {
    // Must come first: fail() keeps text that is already there, so a message left from an earlier
    // call would hide the new one.
    error.clear();
    ReadError err{error};
    if (!object.is_object()) return err.fail("save file", "a JSON object");

    // Starting from a copy of this record, not a default one, is what lets absent members keep
    // their present values.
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
    // If "Coins" is bad, a "Level" already read is dropped along with r. On success the move
    // brings in new pointers for the lists the JSON contained, so another record that shared the
    // old lists keeps those and no longer sees changes made through this one.
    if (!ok) return false;
    *this = std::move(r);
    return true;
}

} // namespace game

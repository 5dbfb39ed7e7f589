/*
 * Exercises saving and loading end to end: how the live record becomes text and a hash, how a file
 * is read back, and what start-up does when the file is missing, edited or unreadable. A typical
 * case fills SaveData::Instance, calls SaveProgress, perhaps alters the file, then runs startUp,
 * which installs a new record and loads into it. Results are judged from the live record, the
 * files in the test's own folder and the captured log. SaveProgress leaves the disk write to a
 * writer thread, so the fixture's savePath, readSave and writeSave wait for that thread before the
 * file is touched. The parameterized suites run one sequence of steps over tables of edits,
 * malformed texts and damaged saves.
 */
#include "SaveFolderFixture.h"

#include "engine/services/FileWriter.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::ordered_json;

// lineIndex compares this with a whole log line, so it has to match character for character,
// including the space before the exclamation mark.
constexpr const char* kResetWarning = "Save file modification detected, Resetting your progress !";

// A SHA-256 digest is 32 bytes, two hex digits each, hence 64 characters. Upper-case digits are
// refused because the stored hash is compared as text. The cast matters because isdigit is
// undefined for a negative char.
bool isLowerHex64(const std::string& s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

// A record with a value in every field and nested list, all different from the defaults.
void fillLiveRecord(SaveData& s) {
    // The ten level counters all differ from one another, and so do Coins and the three
    // MapsVideoCount values. The hashed record moves several of these into each other's places, so
    // a value that lands in the wrong member shows up as a mismatch.
    s.Level = 4;
    s.SpaceshipModeLevel = 3;
    s.WarModeLevel = 7;
    s.CarModeLevel = 2;
    s.DroneModeLevel = 5;
    s.DolphinModeLevel = 6;
    s.CrocodileModeLevel = 8;
    s.BikeModeLevel = 9;
    s.SharkModeLevel = 10;
    s.MissionModeLevel = 11;
    s.Coins = 1250;
    s.SpinCounts = 3;
    s.ScndPlayerVideoCount = 2;
    s.MapsVideoCount1 = 12;
    s.MapsVideoCount2 = 13;
    s.MapsVideoCount3 = 14;
    s.Players->push_back(PlayerStats{"Titan", false, 2, {false, true, true}});
    s.Players->push_back(PlayerStats{"Vortex", true, 0, {false, false}});
    s.warModeComplete = true;
    s.bikeModeComplete = true;
    s.IsFirstEnviormentLoading = true;
    // Two modes with different card counts, one card locked and the others unlocked, give the
    // format and edit tests nested entries to address. The Rainy card at [0][1] is the locked one
    // that the CardUnlocked edit flips.
    s.EnviormantDataList = std::make_shared<EnviormantList>(EnviormantList{
        {ModeType::Shark, {{EnviormantType::City, true}, {EnviormantType::Rainy, false}}},
        {ModeType::WarMode, {{EnviormantType::Night, true}}},
    });
    s.dailyRewardsData = std::make_shared<Cobalt_DailyRewardsSaveableData>();
    s.dailyRewardsData->rewards = {{"Day 1", true}, {"Day 2", false}};
    s.dailyRewardsData->lastRewardClaimTime = "2024-03-01 08:15:00";
}

// The order returned is the order in the file only because Json is ordered_json; the plain json
// type would sort the keys and hide a member written in the wrong place.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// The file's own hash checks out against the text its values produce. (The hashed text is
// built from the live record, so a copy stands in for it for the moment.)
void expectFileHashVerifies(const Json& file) {
    // The record starts from the defaults, so members absent from the file count with their
    // default values. Both ASSERTs come before the live record is swapped out, so a failure
    // returns from this helper with SaveData::Instance untouched.
    SaveData reread;
    std::string error;
    ASSERT_TRUE(reread.fillFromJson(file, error)) << error;
    ASSERT_TRUE(file["hashOfSaveData"].is_string());
    const auto live = SaveData::Instance;
    SaveData::Instance = std::make_shared<SaveData>(reread);
    const std::string expected = Cobalt_SaveLoad::HashGenerator(Cobalt_SaveLoad::SaveObjectJSON());
    // Put back before the comparison, so the caller's later checks see the record that start-up or
    // the save left behind and not the copy.
    SaveData::Instance = live;
    EXPECT_EQ(file["hashOfSaveData"].get<std::string>(), expected);
}

// Index of the first log line equal to `text`, or -1.
int lineIndex(const eng::LogCapture& log, const std::string& text) {
    const auto& lines = log.lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text == text) return static_cast<int>(i);
    // A missing line sorts before any real index. A check that one line precedes another therefore
    // passes when the first is absent, so callers also check that the first was logged.
    return -1;
}

// ---- hashing ---------------------------------------------------------------------------

TEST(HashGenerator, MatchesKnownSha256Digests) {
    // Published digests pin the algorithm and the lower-case hex form. The second one covers empty
    // input, which must still give a full digest.
    EXPECT_EQ(Cobalt_SaveLoad::HashGenerator("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Cobalt_SaveLoad::HashGenerator(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // UTF-8 bytes are hashed as they are: "é" is C3 A9.
    EXPECT_EQ(Cobalt_SaveLoad::HashGenerator("\xC3\xA9"),
              Cobalt_SaveLoad::HashGenerator(std::string{'\xC3', '\xA9'}));
    // Guards against an accented letter being folded to its plain form before hashing, which would
    // let two different names share one hash.
    EXPECT_NE(Cobalt_SaveLoad::HashGenerator("\xC3\xA9"), Cobalt_SaveLoad::HashGenerator("e"));
}

// ---- the hashed record -------------------------------------------------------------------

TEST_F(SaveFolderTest, HashedRecordShufflesCountersAndSharesTheLists) {
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData& live = *SaveData::Instance;
    fillLiveRecord(live);
    // A leftover hash on the live record must not reach the hashed text, or the result would
    // depend on the previous save. The check for no value further down relies on this being set
    // here.
    live.hashOfSaveData = "stale";

    const SaveData h = Cobalt_SaveLoad::SaveObjectCreator();
    EXPECT_EQ(h.Level, live.Level);
    EXPECT_EQ(h.SpaceshipModeLevel, live.SpaceshipModeLevel);
    EXPECT_EQ(h.CarModeLevel, live.CarModeLevel);
    EXPECT_EQ(h.DroneModeLevel, live.DroneModeLevel);
    EXPECT_EQ(h.DolphinModeLevel, live.DolphinModeLevel);
    EXPECT_EQ(h.CrocodileModeLevel, live.CrocodileModeLevel);
    EXPECT_EQ(h.BikeModeLevel, live.BikeModeLevel);
    EXPECT_EQ(h.SharkModeLevel, live.SharkModeLevel);
    // From here the members no longer line up. With the filled record, WarModeLevel holds 1250
    // from Coins, MissionModeLevel holds 12, Coins holds 13, MapsVideoCount1 holds 14,
    // MapsVideoCount2 holds 7 from WarModeLevel and MapsVideoCount3 holds 11 from
    // MissionModeLevel.
    EXPECT_EQ(h.WarModeLevel, live.Coins);
    EXPECT_EQ(h.MissionModeLevel, live.MapsVideoCount1);
    EXPECT_EQ(h.Coins, live.MapsVideoCount2);
    // These two are constants, not copies: the live record has 3 and 2 here. That is why changing
    // either member in the file goes unnoticed by the hash.
    EXPECT_EQ(h.SpinCounts, 1);
    EXPECT_EQ(h.ScndPlayerVideoCount, 0);
    EXPECT_EQ(h.MapsVideoCount1, live.MapsVideoCount3);
    EXPECT_EQ(h.MapsVideoCount2, live.WarModeLevel);
    EXPECT_EQ(h.MapsVideoCount3, live.MissionModeLevel);
    EXPECT_FALSE(h.hashOfSaveData.has_value());
    EXPECT_TRUE(h.warModeComplete);
    EXPECT_TRUE(h.bikeModeComplete);
    EXPECT_FALSE(h.carModeComplete);
    EXPECT_TRUE(h.IsFirstEnviormentLoading);
    // The same objects, not copies.
    EXPECT_EQ(h.Players.get(), live.Players.get());
    EXPECT_EQ(h.EnviormantDataList.get(), live.EnviormantDataList.get());
    EXPECT_EQ(h.dailyRewardsData.get(), live.dailyRewardsData.get());
}

// Every stored file's hash depends on the writer's exact text. If this text changes, every
// player's progress is reset at the next launch, so a change here must be deliberate.
TEST_F(SaveFolderTest, HashedTextOfANewRecordIsStable) {
    SaveData::Instance = std::make_shared<SaveData>();
    // The values show the shuffle on a new record. WarModeLevel is 0 because it carries Coins,
    // while MapsVideoCount2 and MapsVideoCount3 are 1 because they carry the WarModeLevel and
    // MissionModeLevel defaults. The raw string is compared byte for byte, so its indentation and
    // line breaks are part of the expectation.
    const std::string expected = R"({
    "Level": 1,
    "SpaceshipModeLevel": 1,
    "WarModeLevel": 0,
    "CarModeLevel": 1,
    "DroneModeLevel": 1,
    "DolphinModeLevel": 1,
    "CrocodileModeLevel": 1,
    "BikeModeLevel": 1,
    "SharkModeLevel": 1,
    "MissionModeLevel": 0,
    "Coins": 0,
    "SpinCounts": 1,
    "ScndPlayerVideoCount": 0,
    "MapsVideoCount1": 0,
    "MapsVideoCount2": 1,
    "MapsVideoCount3": 1,
    "Players": [],
    "hashOfSaveData": null,
    "warModeComplete": false,
    "carModeComplete": false,
    "droneModeComplete": false,
    "dolphinModeComplete": false,
    "crocodileModeComplete": false,
    "bikeModeComplete": false,
    "sharkModeComplete": false,
    "spaceModeComplete": false,
    "IsFirstEnviormentLoading": false,
    "EnviormantDataList": null,
    "dailyRewardsData": null
})";
    EXPECT_EQ(Cobalt_SaveLoad::SaveObjectJSON(), expected);
}

// ---- file format -------------------------------------------------------------------------

TEST_F(SaveFolderTest, FirstLaunchWritesDefaultsWithAHash) {
    // The capture has to exist before startUp, since the lines checked below are logged during the
    // load.
    eng::LogCapture log;
    startUp();

    ASSERT_TRUE(std::filesystem::exists(savePath()));
    EXPECT_EQ(Cobalt_SaveLoad::GetSavePath(), savePath().string());
    EXPECT_TRUE(log.contains(eng::LogLevel::Info,
                             "New Game Creation Successful --> " + savePath().string()));
    EXPECT_FALSE(log.contains("Game Load Successful --> " + savePath().string()));

    const Json file = readSaveJson();
    // readSaveJson parses without exceptions, so unreadable text arrives as a discarded value.
    // Stopping here keeps the member lookups below from running on something that is not an
    // object.
    ASSERT_TRUE(file.is_object());
    // WarModeLevel and MissionModeLevel are 1 here although the hashed text has 0 for both: the
    // file stores the record's own values, and the shuffled arrangement is used for hashing only.
    for (const char* level : {"Level", "SpaceshipModeLevel", "WarModeLevel", "CarModeLevel",
                              "DroneModeLevel", "DolphinModeLevel", "CrocodileModeLevel",
                              "BikeModeLevel", "SharkModeLevel", "MissionModeLevel"})
        EXPECT_EQ(file[level], 1) << level;
    EXPECT_EQ(file["SpinCounts"], 1);
    EXPECT_EQ(file["Coins"], 0);
    EXPECT_EQ(file["Players"], Json::array());
    ASSERT_TRUE(file["hashOfSaveData"].is_string());
    EXPECT_TRUE(isLowerHex64(file["hashOfSaveData"].get<std::string>()));
    expectFileHashVerifies(file);
}

// Member order is checked at each nesting level because the layout is part of the stored format.
// The filled record is needed so that the nested lists have entries whose keys can be read.
TEST_F(SaveFolderTest, FileHasEveryMemberInFieldOrderAndEnumsAsNumbers) {
    SaveData::Instance = std::make_shared<SaveData>();
    fillLiveRecord(*SaveData::Instance);
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());

    const std::string text = readSave();
    // Finding the line breaks on both sides and the four spaces proves the layout, which parsing
    // would not show because it discards whitespace.
    EXPECT_NE(text.find("\n    \"Level\": 4,\n"), std::string::npos) << "one member per line";
    const Json file = Json::parse(text);
    EXPECT_EQ(keysOf(file),
              (std::vector<std::string>{
                  "Level", "SpaceshipModeLevel", "WarModeLevel", "CarModeLevel", "DroneModeLevel",
                  "DolphinModeLevel", "CrocodileModeLevel", "BikeModeLevel", "SharkModeLevel",
                  "MissionModeLevel", "Coins", "SpinCounts", "ScndPlayerVideoCount",
                  "MapsVideoCount1", "MapsVideoCount2", "MapsVideoCount3", "Players",
                  "hashOfSaveData", "warModeComplete", "carModeComplete", "droneModeComplete",
                  "dolphinModeComplete", "crocodileModeComplete", "bikeModeComplete",
                  "sharkModeComplete", "spaceModeComplete", "IsFirstEnviormentLoading",
                  "EnviormantDataList", "dailyRewardsData"}));
    EXPECT_EQ(keysOf(file["Players"][0]),
              (std::vector<std::string>{"Name", "Lock", "SelectedColor", "Colors"}));
    EXPECT_EQ(file["Players"][0]["Colors"], Json::parse("[false, true, true]"));
    EXPECT_EQ(keysOf(file["EnviormantDataList"][0]),
              (std::vector<std::string>{"refrenceMode", "enviormentCards"}));
    // The first entry was filled with ModeType::Shark, stored as 12, and its second card with
    // EnviormantType::Rainy, stored as 4. Renumbering either enum would make existing files mean
    // something else, and this check would fail.
    EXPECT_EQ(file["EnviormantDataList"][0]["refrenceMode"], 12);
    EXPECT_EQ(keysOf(file["EnviormantDataList"][0]["enviormentCards"][1]),
              (std::vector<std::string>{"enviormantType", "Unlocked"}));
    EXPECT_EQ(file["EnviormantDataList"][0]["enviormentCards"][1]["enviormantType"], 4);
    EXPECT_EQ(keysOf(file["dailyRewardsData"]),
              (std::vector<std::string>{"rewards", "lastRewardClaimTime"}));
    EXPECT_EQ(keysOf(file["dailyRewardsData"]["rewards"][0]),
              (std::vector<std::string>{"name", "isClaimed"}));
    expectFileHashVerifies(file);
}

// The writer lays the text out itself; it must be valid JSON in the canonical pretty layout
// (what a parse and dump(4) give back), whatever the names hold.
TEST(SaveDataText, IsCanonicalPrettyJsonForAnyContent) {
    // A local record is enough, because toJsonText works on the object it is called on and needs
    // neither a live record nor a data folder.
    SaveData record;
    fillLiveRecord(record);
    record.hashOfSaveData = "abc123";
    // The zero byte is added as a one-character std::string because a plain literal would end
    // there when converted. The name also mixes characters JSON must escape (quote, backslash,
    // tab) with two- and three-byte UTF-8 sequences.
    record.Players->push_back(PlayerStats{"Quote\" Back\\ Tab\t Nul" + std::string(1, '\0') +
                                              " Del\x7f \xC3\xA9 \xE2\x82\xAC",
                                          true, -5, {}});
    record.dailyRewardsData->rewards.push_back({"Line\nBreak \x01", false});
    // An entry with no cards, like the player with no colours above, covers the layout of an empty
    // nested list, which dump(4) writes as [] on one line.
    record.EnviormantDataList->push_back({ModeType::Endless, {}});
    // The two ends of the int range show that the writer handles the minus sign and the longest
    // numbers; INT_MIN is the value that cannot simply be negated and printed.
    record.Coins = INT_MIN;
    record.Level = INT_MAX;

    const std::string text = record.toJsonText();
    const Json parsed = Json::parse(text, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << text;
    // Comparing with the library's own output checks spacing and escaping together. It works only
    // because ordered_json keeps the members in the order they were parsed.
    EXPECT_EQ(parsed.dump(4), text);
    EXPECT_EQ(parsed["Players"][2]["Name"].get<std::string>(), (*record.Players)[2].Name);
    EXPECT_EQ(parsed["Coins"], INT_MIN);

    // Bytes that are not UTF-8 are replaced rather than making the save fail.
    record.Players->push_back(PlayerStats{"bad \xff\xfe end", true, 0, {}});
    const Json withBadBytes = Json::parse(record.toJsonText(), nullptr, false);
    ASSERT_FALSE(withBadBytes.is_discarded());
    // Each of the two invalid bytes becomes its own replacement character, U+FFFD, written EF BF
    // BD, and the valid text on both sides is kept. The index is 3 because two players come from
    // fillLiveRecord and one was added above.
    EXPECT_EQ(withBadBytes["Players"][3]["Name"].get<std::string>(), "bad \xEF\xBF\xBD\xEF\xBF\xBD end");
}

// Three states are compared: the first file, the record after loading it, and a second file saved
// from that record. A value lost or altered on the way in or out breaks at least one comparison.
TEST_F(SaveFolderTest, SaveLoadSaveKeepsEveryValueAndTheHash) {
    SaveData::Instance = std::make_shared<SaveData>();
    fillLiveRecord(*SaveData::Instance);
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    const std::string firstText = readSave();
    const std::string firstHash = *SaveData::Instance->hashOfSaveData;
    // Taken after SaveProgress, which stores the new hash in the live record, so the text compared
    // after loading includes the hash as well.
    const std::string expected = SaveData::Instance->toJsonText();

    eng::LogCapture log;
    startUp();
    EXPECT_FALSE(log.contains(kResetWarning));
    EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Game Load Successful --> " + savePath().string()));
    EXPECT_EQ(SaveData::Instance->toJsonText(), expected);
    EXPECT_EQ(SaveData::Instance->dailyRewardsData->lastRewardClaimTime, "2024-03-01 08:15:00");

    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    EXPECT_EQ(*SaveData::Instance->hashOfSaveData, firstHash);
    EXPECT_EQ(readSave(), firstText);
}

TEST_F(SaveFolderTest, ChangingALiveValueChangesTheHash) {
    SaveData::Instance = std::make_shared<SaveData>();
    fillLiveRecord(*SaveData::Instance);
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    // SaveProgress sets the hash on the record before it returns, so no wait for the writer thread
    // is needed to read it.
    const std::string before = *SaveData::Instance->hashOfSaveData;
    (*SaveData::Instance->Players)[1].Colors[1] = true; // reached through the shared list
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    EXPECT_NE(*SaveData::Instance->hashOfSaveData, before);
}

// A file that cannot be read as a save at all is kept aside the same way; the next rejected
// file takes the place of the last one, so there is never more than one copy.
TEST_F(SaveFolderTest, TheLastRejectedFileIsKeptBesideTheNewOne) {
    const auto rejected = savePath().parent_path() / "SavedGame.rejected.json";
    for (const std::string text : {"not a save at all", "{\"Coins\": 12"}) {
        // writeSave waits for the writer thread first. Without that, the save queued by the
        // previous pass's start-up could land afterwards and replace the text under test.
        writeSave(text);
        eng::LogCapture log;
        startUp();
        // On the second pass this must be the truncated text, which proves that the earlier
        // rejected file was overwritten and not kept in preference.
        EXPECT_EQ(eng::readWholeFile(rejected), text);
        EXPECT_TRUE(log.contains(eng::LogLevel::Warning, kResetWarning));
        expectFileHashVerifies(readSaveJson());
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(savePath().parent_path()))
        if (e.path().filename().string().rfind("SavedGame", 0) == 0) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before being compared.
    std::sort(names.begin(), names.end());
    // No backup is expected in the list: a backup is made from a save that loaded properly, and
    // neither of these start-ups had one.
    EXPECT_EQ(names, (std::vector<std::string>{"SavedGame.json", "SavedGame.rejected.json"}));
}

// ---- editing the file by hand ------------------------------------------------------------

struct FileEdit {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // characters GoogleTest accepts there, which excludes spaces and dashes.
    const char* name;
    // Changes the parsed file in place. Unless the edit touches hashOfSaveData itself, the old
    // hash stays beside the new values, and that mismatch is what start-up looks for.
    std::function<void(Json&)> edit;
    // True when start-up must reset the progress, false when the edit is outside what the hash
    // covers and the file must load normally.
    bool detected;
};

// Deriving from the fixture gives each table entry its own empty folder and clean session, so one
// edit's rejected file cannot be seen by the next.
class EditedSaveFile : public SaveFolderTest, public ::testing::WithParamInterface<FileEdit> {};

TEST_P(EditedSaveFile, IsDetectedUnlessTheValueIsOutsideTheHash) {
    SaveData::Instance = std::make_shared<SaveData>();
    fillLiveRecord(*SaveData::Instance);
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    // Writing the file again after parsing is harmless in itself: the hash is computed from the
    // values read back and not from the file's bytes, so the outcome depends on the edit alone.
    Json file = readSaveJson();
    GetParam().edit(file);
    writeSave(file.dump(4));

    eng::LogCapture log;
    startUp();
    const std::string loaded = "Game Load Successful --> " + savePath().string();
    if (GetParam().detected) {
        // The count is needed besides the order check below, since lineIndex gives -1 for a
        // missing warning and that would still be less than the index of the load line.
        EXPECT_EQ(log.count(kResetWarning), 1);
        EXPECT_TRUE(log.contains(eng::LogLevel::Warning, kResetWarning));
        EXPECT_LT(lineIndex(log, kResetWarning), lineIndex(log, loaded));
        // Everything is back to the defaults, in memory and in a freshly written file.
        EXPECT_EQ(SaveData::Instance->Coins, 0);
        // The filled record had 7 here, so 1 shows that the whole record was replaced and that
        // members the edit never touched were reset too.
        EXPECT_EQ(SaveData::Instance->WarModeLevel, 1);
        EXPECT_TRUE(SaveData::Instance->Players->empty());
        const Json rewritten = readSaveJson();
        EXPECT_EQ(rewritten["Coins"], 0);
        expectFileHashVerifies(rewritten);
        // What the player had is kept beside the new file, and the warning says where.
        const auto rejected = savePath().parent_path() / "SavedGame.rejected.json";
        EXPECT_EQ(eng::readWholeFile(rejected), file.dump(4));
        EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "The rejected save file is kept as " + rejected.string()));
    } else {
        EXPECT_FALSE(log.contains(kResetWarning));
        EXPECT_EQ(SaveData::Instance->Coins, 1250);
        // A file that loads must leave no rejected copy, or the player would be left with a second
        // file that was never refused.
        EXPECT_FALSE(std::filesystem::exists(savePath().parent_path() / "SavedGame.rejected.json"));
    }
    EXPECT_TRUE(log.contains(eng::LogLevel::Info, loaded));
}

// Whether an edit is detected follows from the hashed record. Coins set to 99999 reaches it
// through WarModeLevel, so the hash differs. SpinCounts and ScndPlayerVideoCount are replaced
// there by 1 and 0, so 40 and 7 change nothing. An unknown member is never read into the record,
// so it cannot affect the hash either.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditedSaveFile,
    ::testing::Values(
        FileEdit{"Coins", [](Json& f) { f["Coins"] = 99999; }, true},
        FileEdit{"SwapCoinsAndWarModeLevel",
                 [](Json& f) { std::swap(f["Coins"], f["WarModeLevel"]); }, true},
        FileEdit{"MapsVideoCount3", [](Json& f) { f["MapsVideoCount3"] = 0; }, true},
        FileEdit{"PlayerUnlocked", [](Json& f) { f["Players"][1]["Lock"] = false; }, true},
        FileEdit{"CardUnlocked",
                 [](Json& f) { f["EnviormantDataList"][0]["enviormentCards"][1]["Unlocked"] = true; },
                 true},
        FileEdit{"ClaimTime",
                 [](Json& f) { f["dailyRewardsData"]["lastRewardClaimTime"] = "0001-01-01 00:00:00"; },
                 true},
        FileEdit{"HashInUpperCase",
                 [](Json& f) {
                     // Only the case of the digits changes, so the value is the same number. It
                     // must still be refused, which fixes the comparison as an exact text match.
                     std::string h = f["hashOfSaveData"].get<std::string>();
                     for (char& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                     f["hashOfSaveData"] = h;
                 },
                 true},
        FileEdit{"HashRemoved", [](Json& f) { f.erase("hashOfSaveData"); }, true},
        FileEdit{"SpinCounts", [](Json& f) { f["SpinCounts"] = 40; }, false},
        FileEdit{"ScndPlayerVideoCount", [](Json& f) { f["ScndPlayerVideoCount"] = 7; }, false},
        FileEdit{"UnknownMemberAdded", [](Json& f) { f["Cheats"] = true; }, false}),
    [](const ::testing::TestParamInfo<FileEdit>& info) { return std::string(info.param.name); });

// The hash does not cover these two members, so the load has to take their values from the file as
// they stand; the constants used for hashing must not leak into the live record.
TEST_F(SaveFolderTest, EditsOutsideTheHashAreKeptInMemory) {
    SaveData::Instance = std::make_shared<SaveData>();
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    Json file = readSaveJson();
    file["SpinCounts"] = 40;
    file["ScndPlayerVideoCount"] = 7;
    writeSave(file.dump(4));

    startUp();
    EXPECT_EQ(SaveData::Instance->SpinCounts, 40);
    EXPECT_EQ(SaveData::Instance->ScndPlayerVideoCount, 7);
}

// ---- partial and malformed files -----------------------------------------------------------

TEST_F(SaveFolderTest, MembersMissingFromTheFileKeepTheNewRecordsValues) {
    // What a file holding only these members must hash to: the same record, defaults elsewhere.
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Coins = 300;
    SaveData::Instance->Players->push_back(PlayerStats{"Solo", true, 0, {}});
    // Computed while the record holds Lock true, SelectedColor 0 and no Colors for the player. The
    // hand-made file omits those three, so its hash matches only if the loader fills them with the
    // same defaults.
    const std::string hash = Cobalt_SaveLoad::HashGenerator(Cobalt_SaveLoad::SaveObjectJSON());

    Json file = Json::object();
    file["Coins"] = 300;
    file["Players"] = Json::array({Json{{"Name", "Solo"}}}); // Lock, SelectedColor, Colors missing
    file["hashOfSaveData"] = hash;
    writeSave(file.dump(4));

    eng::LogCapture log;
    // Installs a new record before loading, so the 300 coins and the player found below come from
    // the file and not from the record prepared above.
    startUp();
    EXPECT_FALSE(log.contains(kResetWarning));
    EXPECT_EQ(SaveData::Instance->Coins, 300);
    EXPECT_EQ(SaveData::Instance->Level, 1);
    EXPECT_EQ(SaveData::Instance->SpinCounts, 1);
    ASSERT_EQ(SaveData::Instance->Players->size(), 1u);
    EXPECT_TRUE((*SaveData::Instance->Players)[0].Lock);
    EXPECT_FALSE(SaveData::Instance->EnviormantDataList);
}

TEST(SaveDataFill, KeepsCurrentValuesForMissingMembersAndIsAllOrNothing) {
    SaveData record;
    record.Coins = 9;
    record.Players->push_back(PlayerStats{"Keep", false, 1, {true}});
    // A second owner of the same list. It lets the test tell a list that was replaced from one
    // changed in place, since the comparisons of record.Players with it compare pointers and not
    // contents.
    const auto originalPlayers = record.Players;
    std::string error;

    ASSERT_TRUE(record.fillFromJson(Json::parse(R"({"Level": 3})"), error)) << error;
    EXPECT_EQ(record.Level, 3);
    EXPECT_EQ(record.Coins, 9);
    EXPECT_EQ(record.Players, originalPlayers);

    // The bad member comes after good ones; none of them may land.
    const Json bad = Json::parse(R"({"Level": 8, "Players": [], "warModeComplete": "yes"})");
    EXPECT_FALSE(record.fillFromJson(bad, error));
    // The message has to name the member at fault, because the caller gets only false and this
    // text to explain why the file was refused.
    EXPECT_NE(error.find("warModeComplete"), std::string::npos) << error;
    // Still 3 and not the 8 from the refused input, although Level precedes the bad member. Values
    // must be collected first and applied only once all of them have been accepted.
    EXPECT_EQ(record.Level, 3);
    EXPECT_EQ(record.Players, originalPlayers);
    ASSERT_EQ(originalPlayers->size(), 1u);

    // A list read from a file replaces the shared list instead of changing it in place, so a
    // record that shared the old list is never changed behind its back.
    ASSERT_TRUE(record.fillFromJson(Json::parse(R"({"Players": []})"), error)) << error;
    EXPECT_TRUE(record.Players->empty());
    EXPECT_EQ(originalPlayers->size(), 1u);
}

struct BadFile {
    const char* name;
    // A std::string and not a char pointer, because one entry begins with a zero byte. That entry
    // passes its length of 4 explicitly; without it the text would end before its first character.
    std::string text;
};

class MalformedSaveFile : public SaveFolderTest, public ::testing::WithParamInterface<BadFile> {};

// No backup exists in these cases, so an unreadable file can only lead to a reset. The later
// checks make sure a complete, verifiable file replaces the malformed one.
TEST_P(MalformedSaveFile, IsResetLikeAnEditedFile) {
    writeSave(GetParam().text);

    eng::LogCapture log;
    startUp();
    const std::string loaded = "Game Load Successful --> " + savePath().string();
    EXPECT_EQ(log.count(kResetWarning), 1);
    EXPECT_LT(lineIndex(log, kResetWarning), lineIndex(log, loaded));
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_EQ(SaveData::Instance->Level, 1);
    const Json rewritten = readSaveJson();
    ASSERT_TRUE(rewritten.is_object());
    expectFileHashVerifies(rewritten);
}

// Runs while the table is being built, before any fixture's SetUp, so it uses a local record and
// leaves SaveData::Instance alone. Half of the text always leaves the outer object unclosed, so it
// cannot parse.
std::string truncatedSave() {
    SaveData record;
    fillLiveRecord(record);
    const std::string text = record.toJsonText();
    return text.substr(0, text.size() / 2);
}

// The entries fail at different stages. Some are not JSON, some are JSON but not an object, and
// the rest are objects with a member of the wrong type or range. 4294967296 is 2 to the power 32:
// cut down to a 32-bit int it would become 0 and pass for a valid number of coins.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedSaveFile,
    ::testing::Values(BadFile{"Empty", ""}, BadFile{"NotJson", "not json"},
                      BadFile{"Array", "[]"}, BadFile{"Null", "null"},
                      BadFile{"CoinsAsText", R"({"Coins": "lots"})"},
                      BadFile{"CoinsAsFraction", R"({"Coins": 2.5})"},
                      BadFile{"CoinsBeyondInt", R"({"Coins": 4294967296})"},
                      BadFile{"PlayersAsObject", R"({"Players": {"Name": "x"}})"},
                      BadFile{"ColorAsNumber", R"({"Players": [{"Colors": [1]}]})"},
                      BadFile{"HashAsNumber", R"({"hashOfSaveData": 5})"},
                      BadFile{"BinaryGarbage", std::string("\x00\xff\xfe{", 4)},
                      BadFile{"Truncated", truncatedSave()}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// ---- the backup -----------------------------------------------------------------------------

// A damaged save file next to the backup a good start-up left: the backup comes back when the
// file cannot be read, and an edited file still resets. Either way the failed file is kept and
// the player gets a notice saying which.
struct DamagedSave {
    const char* name;
    // Receives the text of the verified save and returns what is written in its place, so each
    // entry is described as a change to a real file.
    std::function<std::string(const std::string& goodText)> damage;
    // When false, the test cuts the backup to its first 40 characters, so that neither file can be
    // read.
    bool backupIntact;
    // Selects the expected outcome throughout the test: true means the values of fillLiveRecord
    // come back, false means the defaults and the reset warning.
    bool restored;
    const char* headline;
};

class DamagedSaveWithBackup : public SaveFolderTest, public ::testing::WithParamInterface<DamagedSave> {};

TEST_P(DamagedSaveWithBackup, RestoresFromTheBackupOnlyWhenTheFileCannotBeRead) {
    SaveData::Instance = std::make_shared<SaveData>();
    fillLiveRecord(*SaveData::Instance);
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    startUp(); // a good start-up keeps the file as the backup
    const std::string good = readSave();
    const auto backup = savePath().parent_path() / "SavedGame.backup.json";
    // Confirms the starting point. If the backup were missing or different, a later reset would
    // say nothing about how the damaged file was handled.
    ASSERT_EQ(eng::readWholeFile(backup), good);

    const std::string damaged = GetParam().damage(good);
    writeSave(damaged);
    if (!GetParam().backupIntact) std::ofstream(backup, std::ios::trunc) << good.substr(0, 40);

    eng::LogCapture log;
    startUp();
    EXPECT_EQ(SaveData::Instance->Coins, GetParam().restored ? 1250 : 0);
    EXPECT_EQ(SaveData::Instance->WarModeLevel, GetParam().restored ? 7 : 1);
    EXPECT_EQ(SaveData::Instance->Players->size(), GetParam().restored ? 2u : 0u);
    // A restored save must not log the reset warning, because nothing was lost; the warning
    // belongs to the resets alone.
    EXPECT_EQ(log.contains(kResetWarning), !GetParam().restored);
    const Json rewritten = readSaveJson();
    EXPECT_EQ(rewritten["Coins"], GetParam().restored ? 1250 : 0);
    expectFileHashVerifies(rewritten);
    const auto rejected = savePath().parent_path() / "SavedGame.rejected.json";
    // The damaged bytes are kept exactly, even when the backup supplies the progress, so the
    // restore does not destroy the only copy of what was found on disk.
    EXPECT_EQ(eng::readWholeFile(rejected), damaged);

    const auto notice = Cobalt_SaveLoad::TakeLoadNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->headline, GetParam().headline);
    EXPECT_EQ(notice->detail, GetParam().restored ? "Your progress was restored from the copy made when the game last started."
                                                  : "Your progress was reset.");
    EXPECT_EQ(notice->keptAs, rejected.string());
    EXPECT_FALSE(Cobalt_SaveLoad::TakeLoadNotice()) << "the notice is given once";

    // Shows that recovery is finished after one start-up. The rewritten file verifies by itself,
    // so no second notice appears and the values stay as they were.
    startUp(); // the next start-up is a plain load of what was written
    EXPECT_FALSE(Cobalt_SaveLoad::TakeLoadNotice());
    EXPECT_EQ(SaveData::Instance->Coins, GetParam().restored ? 1250 : 0);
}

// The dividing line is whether the file can be read into a record. Coins stored as the text "1250"
// cannot, so the backup is used. Coins stored as 99999 can, but the hash no longer fits, so it
// counts as an edit and resets even though an intact backup is available.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSaveWithBackup,
    ::testing::Values(
        DamagedSave{"CutShort", [](const std::string& t) { return t.substr(0, t.size() / 3); }, true, true,
                    "Your save file was damaged."},
        DamagedSave{"Emptied", [](const std::string&) { return std::string(); }, true, true, "Your save file was damaged."},
        DamagedSave{"ZeroedBlock", [](const std::string& t) { return std::string(t.size(), '\0'); }, true, true,
                    "Your save file was damaged."},
        DamagedSave{"CoinsOfTheWrongType",
                    [](const std::string& t) {
                        // The digits stay the same and only the type changes, so what fails is
                        // reading the member, before any hash can be compared.
                        Json f = Json::parse(t);
                        f["Coins"] = "1250";
                        return f.dump(4);
                    },
                    true, true, "Your save file was damaged."},
        DamagedSave{"CutShortAndTheBackupToo", [](const std::string& t) { return t.substr(0, t.size() / 3); }, false, false,
                    "Your save file could not be read."},
        DamagedSave{"Edited",
                    [](const std::string& t) {
                        Json f = Json::parse(t);
                        f["Coins"] = 99999;
                        return f.dump(4);
                    },
                    true, false, "Your save file was changed outside the game."}),
    [](const ::testing::TestParamInfo<DamagedSave>& info) { return std::string(info.param.name); });

// A reset progress (the main menu's button) and a new game leave no backup that could bring
// the old progress back.
TEST_F(SaveFolderTest, AProgressResetRemovesTheBackup) {
    SaveData::Instance = std::make_shared<SaveData>();
    fillLiveRecord(*SaveData::Instance);
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    startUp();
    const auto backup = savePath().parent_path() / "SavedGame.backup.json";
    ASSERT_TRUE(std::filesystem::exists(backup));
    const std::string good = readSave();
    Cobalt_SaveLoad::DeleteProgress();
    EXPECT_FALSE(std::filesystem::exists(backup));

    // The temporary stream is closed at the end of this statement, so the backup is complete on
    // disk before startUp looks at the folder. It holds 1250 coins, so 0 afterwards means it was
    // ignored, and it must also be removed so that a later start-up cannot pick it up.
    std::ofstream(backup) << good; // a backup without its save file is not a save
    startUp();
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_FALSE(std::filesystem::exists(backup));
}

// ---- missing record, failing writes, deleting ----------------------------------------------

TEST_F(SaveFolderTest, WithoutALiveRecordNothingIsWrittenAndAnErrorIsLogged) {
    eng::LogCapture log;
    EXPECT_FALSE(Cobalt_SaveLoad::SaveProgress());
    Cobalt_SaveLoad::LoadProgress();
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    // One error from the save and one from the load. Counting them shows that neither call fails
    // silently and that neither logs twice.
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const eng::LogLine& l) { return l.level == eng::LogLevel::Error; }),
              2);
    EXPECT_FALSE(SaveData::Instance);
}

TEST_F(SaveFolderTest, AFailedWriteIsReportedAndKeepsTheRecord) {
    // A data folder below a regular file can never be created.
    const auto blocker = folder_ / "blocker";
    // The name blocker is taken by a regular file, so creating the directory blocker/data fails on
    // any platform and whatever rights the test runs with.
    std::ofstream(blocker) << "x";
    eng::DataFolder::setPath(blocker / "data");

    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Coins = 77;
    eng::LogCapture log;
    // The write happens on the writer thread; its failure is logged here, at the wait.
    EXPECT_TRUE(Cobalt_SaveLoad::SaveProgress());
    // Returns false because a write failed since the last wait, and the call at the end of the
    // test returns true again. The failure is cleared once it has been reported, so it cannot be
    // blamed on a later save.
    EXPECT_FALSE(eng::FileWriter::waitIdle());
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [&](const eng::LogLine& l) {
        return l.level == eng::LogLevel::Error && l.text.find((blocker / "data").string()) != std::string::npos;
    }));
    EXPECT_EQ(SaveData::Instance->Coins, 77);
    EXPECT_TRUE(eng::FileWriter::waitIdle()) << "a failure is reported once";
}

// Saves come faster than the disk takes them (every coin of a spin, every unlock): the file
// ends as the newest save, whole and verified, and a reset right after a save is not undone by
// the save still waiting to be written.
TEST_F(SaveFolderTest, SavesInARowLeaveTheNewestFileAndAResetStaysReset) {
    SaveData::Instance = std::make_shared<SaveData>();
    for (int coins = 1; coins <= 200; ++coins) {
        SaveData::Instance->Coins = coins;
        ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    }
    eng::LogCapture log;
    // Nothing in the test waits for the writer thread before this, so finding 200 coins depends on
    // LoadProgress itself taking the queued saves into account.
    startUp();
    EXPECT_EQ(SaveData::Instance->Coins, 200);
    EXPECT_FALSE(log.contains("Save file modification detected, Resetting your progress !"));

    SaveData::Instance->Coins = 500;
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    Cobalt_SaveLoad::DeleteProgress();
    // savePath waits for the writer thread, so a save of 500 coins still queued when
    // DeleteProgress ran would have reached the disk by now and been caught here.
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    // The folder must be completely empty, which also covers the backup left by the start-up above
    // and any temporary file of an abandoned write.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(SaveFolderTest, DeleteProgressRemovesOnlyTheSaveFile) {
    const auto neighbour = folder_ / "settings.json";
    std::ofstream(neighbour) << "{}";
    eng::LogCapture log;
    Cobalt_SaveLoad::DeleteProgress(); // nothing to delete yet
    // Deleting when there is no save is a normal case, so it must log neither an error nor a
    // warning.
    EXPECT_TRUE(log.lines().empty());

    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Coins = 5;
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    Cobalt_SaveLoad::DeleteProgress();
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    EXPECT_TRUE(std::filesystem::exists(neighbour));
    // Only the disk is affected: the live record keeps its values, and a later SaveProgress would
    // write them out again. A full reset therefore has to replace the record as well.
    EXPECT_EQ(SaveData::Instance->Coins, 5);
}

// The main menu's progress reset: clear, delete, new record, load.
TEST_F(SaveFolderTest, ProgressResetStartsAFreshFile) {
    SaveData::Instance = std::make_shared<SaveData>();
    fillLiveRecord(*SaveData::Instance);
    ASSERT_TRUE(Cobalt_SaveLoad::SaveProgress());
    // A weak pointer observes the old record without keeping it alive, so the expired check below
    // can tell whether anything else still holds it.
    const std::weak_ptr<SaveData> old = SaveData::Instance;

    // Clearing the record before deleting means nothing can save the old progress again in
    // between; SaveProgress without a live record writes nothing.
    SaveData::Instance.reset();
    Cobalt_SaveLoad::DeleteProgress();
    eng::LogCapture log;
    startUp();
    EXPECT_TRUE(old.expired());
    EXPECT_TRUE(log.contains("New Game Creation Successful --> " + savePath().string()));
    EXPECT_EQ(readSaveJson()["Coins"], 0);
}

} // namespace
} // namespace game::test

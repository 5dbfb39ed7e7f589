#include "game/story/AutoType.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "game/core/GameManager.h"
#include "game/story/TypeWriter.h"

namespace game {

RS_REGISTER_COMPONENT(AutoType)

void AutoType::reflect(eng::Reflector<AutoType>& r) {
    r.field("WarModeInstruction", &AutoType::WarModeInstruction).field("AudioVoices", &AutoType::AudioVoices);
    r.field("ModeInstructions", &AutoType::ModeInstructions).field("ObjectiveTexts", &AutoType::ObjectiveTexts);
    r.field("letterSound", &AutoType::letterSound).field("sound", &AutoType::sound);
    r.field("insTructionText", &AutoType::insTructionText).field("okBtn", &AutoType::okBtn);
    r.field("letterPause", &AutoType::letterPause).field("message", &AutoType::message);
    r.method("ok", &AutoType::ok);
}

namespace {
constexpr int kVoicedLevels = 6;
}

void AutoType::start() {
    const int level = GameManager::Instance().CurrentLevel;
    // A level the scene has no instruction for shows an empty panel rather than reading past
    // the list.
    if (const std::string* line = modeLine(level)) {
        message = *line;
        const size_t i = static_cast<size_t>(level - 1);
        if (i < ObjectiveTexts.size() && ObjectiveTexts[i]) ObjectiveTexts[i]->setText("LEVEL " + std::to_string(level) + ":  " + message);
    } else if (level >= 1 && static_cast<size_t>(level) <= WarModeInstruction.size()) {
        message = WarModeInstruction[static_cast<size_t>(level - 1)];
    } else {
        message.clear();
        eng::Log::warning(gameObject().path() + ": AutoType has no instruction for level " + std::to_string(level));
    }
    if (level >= 1 && level <= kVoicedLevels && static_cast<size_t>(level) <= AudioVoices.size())
        letterSound = AudioVoices[static_cast<size_t>(level - 1)];
    startRoutine(typeInstruction(level));
    startRoutine(prepareNavigation());
    eng::Time::setTimeScale(0.0f);
}

// The level's navigation mesh is made on its first use, which is the robots' first step once OK
// is touched: tens of milliseconds that would stop the first frame of play. It is made while the
// briefing reads instead, a frame after the level came up, once the levels not played (destroyed
// at the end of that frame) are gone, so it is the mesh the first step would have made.
eng::Routine AutoType::prepareNavigation() {
    co_await eng::nextFrame();
    eng::NavMesh::current().isBuilt();
}

const std::string* AutoType::modeLine(int level) const {
    const ModeType mode = GameManager::Instance().TransformMode;
    for (const ModeInstruction& m : ModeInstructions)
        if (m.Mode == mode && level >= 1 && static_cast<size_t>(level) <= m.Instructions.size())
            return &m.Instructions[static_cast<size_t>(level - 1)];
    return nullptr;
}

eng::Routine AutoType::typeInstruction(int level) {
    auto play = [this] {
        if (sound && !letterSound.empty()) sound->playOneShot(letterSound);
    };
    // The first six levels have a spoken line that sounds once; later levels tick per letter.
    if (level >= 1 && level <= kVoicedLevels) play();
    std::function<void()> perLetter;
    if (level > kVoicedLevels) perLetter = play;
    co_await typeText(insTructionText, message, letterPause, perLetter);
}

void AutoType::ok() { eng::Time::setTimeScale(1.0f); }

} // namespace game

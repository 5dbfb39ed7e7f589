#include "game/story/TypeWriter.h"

namespace game {

std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A sequence cut short by the end of the text, or broken by a byte that does not
        // continue it, goes out one byte at a time rather than swallowing what follows.
        bool whole = i + n <= text.size();
        for (size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!whole) n = 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

eng::Routine typeText(eng::Ref<eng::Text> label, std::string message, float letterPause, std::function<void()> perCharacter) {
    if (label) label->setText("");
    for (const std::string& c : utf8Characters(message)) {
        if (label) label->setText(label->text + c);
        if (perCharacter) perCharacter();
        co_await eng::waitRealtime(letterPause);
    }
}

} // namespace game

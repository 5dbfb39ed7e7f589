#pragma once
// Shared set-up of the fuzz targets: a scratch data folder and the game's content, made once
// per process, and the input as a file where a reader takes files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/services/DataFolder.h"

namespace fuzz {

inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        // On a memory file system where there is one: the readers under test write their files
        // (and flush them) as they would on a phone, and that must not dominate the run.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        static const auto d = base / ("roboshift-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        // Every replay in every test run makes one: it goes when the process ends.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(d, ec);
        });
        eng::DataFolder::setPath(d / "data");
        eng::DataFolder::setConfigPath(d / "config");
        eng::Log::setEcho(false);
        eng::Project::load();
        return d;
    }();
    return dir;
}

inline std::string_view text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

inline void writeFile(const std::filesystem::path& file, std::string_view content) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(content.data(), static_cast<std::streamsize>(content.size()));
}

} // namespace fuzz

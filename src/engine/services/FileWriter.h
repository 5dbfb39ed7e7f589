#pragma once
// The engine's one writer thread for whole files that are replaced often and read rarely (the
// player's progress): the caller hands over the finished bytes and goes on with its frame; the
// thread writes each file atomically (temporary file, flush, rename), in the order handed over.
// A file that is already waiting gets the newer bytes instead of a second write, so a burst of
// saves costs one write of the newest. A failed write is logged on the main thread, at the next
// frame's end or wait. Whoever reads such a file, deletes it or ends the process waits first.
#include <filesystem>
#include <string>

#include "engine/services/AtomicFile.h"

namespace eng {

class FileWriter {
public:
    static void writeLater(const std::filesystem::path& path, std::string content, AtomicWriteOptions options = {});
    // Blocks until every write handed over is on disk (or failed), then logs the failures here.
    // Returns false when a write failed since the last wait.
    static bool waitIdle();
    // Logs the failures of the writes finished so far, without waiting (once per frame).
    static void reportFailures();
};

} // namespace eng

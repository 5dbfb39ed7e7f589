#include "engine/services/FileWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace eng {
namespace {

struct Job {
    std::filesystem::path path;
    std::string content;
    AtomicWriteOptions options;
};

class Writer {
public:
    Writer() : thread_([this] { run(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join(); // after the last queued write
    }

    void submit(Job job) {
        {
            std::lock_guard lock(mutex_);
            bool replaced = false;
            for (Job& waiting : queue_)
                if (waiting.path == job.path) {
                    // Only the newest bytes of a file matter; its place in the order stays.
                    waiting = std::move(job);
                    replaced = true;
                    break;
                }
            if (!replaced) queue_.push_back(std::move(job));
        }
        wake_.notify_all();
    }

    bool waitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
        return true;
    }

    std::vector<std::string> takeFailures() {
        std::lock_guard lock(mutex_);
        return std::exchange(failures_, {});
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping, nothing left
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            std::string error;
            const bool ok = writeFileAtomically(job.path, job.content, job.options, error);
            lock.lock();
            busy_ = false;
            if (!ok) failures_.push_back(std::move(error));
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::vector<std::string> failures_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_; // last: starts once the rest is made
};

// Made at the first write. A process forked from ours (a crash test's child) has none of our
// threads, so it starts from nothing and makes its own; the parent's copy is left behind
// unfinished rather than destroyed, as its mutex may have been held at the fork.
Writer* g_writer = nullptr;

struct Owner {
    Owner() {
        ::pthread_atfork(nullptr, nullptr, [] { g_writer = nullptr; });
    }
    ~Owner() {
        delete g_writer; // finishes the queued writes: the last save of a run is never lost
        g_writer = nullptr;
    }
};

Writer& writer() {
    static Owner owner;
    if (!g_writer) g_writer = new Writer;
    return *g_writer;
}

bool logFailures(std::vector<std::string> failures) {
    for (const std::string& f : failures) Log::error(f);
    return failures.empty();
}

[[maybe_unused]] const bool registered = [] {
    World::registerInitializer([](World& w) { w.addPhaseHook(FramePhase::EndOfFrame, [] { FileWriter::reportFailures(); }); });
    SceneManager::addBeforeLoadHook([] { FileWriter::waitIdle(); });
    return true;
}();

} // namespace

void FileWriter::writeLater(const std::filesystem::path& path, std::string content, AtomicWriteOptions options) {
    writer().submit(Job{path, std::move(content), options});
}

bool FileWriter::waitIdle() {
    if (!g_writer) return true;
    g_writer->waitIdle();
    return logFailures(g_writer->takeFailures());
}

void FileWriter::reportFailures() {
    if (g_writer) logFailures(g_writer->takeFailures());
}

} // namespace eng

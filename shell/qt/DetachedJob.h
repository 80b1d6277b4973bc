#pragma once

#include "sheet/FileSave.h"

#include <atomic>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

// A file job of the window's on a thread left to itself, so that a stuck disk holds up nobody:
// `Job` has a `std::atomic<bool> done`, set once `work(job)` has returned, which the window polls
// (`Finished`). The system's reason when no thread could start; empty when the job runs.
template <class Job, class Work>
std::string StartDetached(const std::shared_ptr<Job>& job, Work work) {
    try {
        std::thread([job, work = std::move(work)] {
            work(*job);
            job->done.store(true, std::memory_order_release);
        }).detach();
    } catch (const std::system_error& error) {
        return error.code().message();
    }
    return {};
}

// Whether `job` is there and its work has returned; what it wrote is then the window's to read.
template <class Job>
bool Finished(const std::shared_ptr<Job>& job) {
    return job != nullptr && job->done.load(std::memory_order_acquire);
}

// `job->bytes` as the whole file `job->path` (SaveFileReplacing) by StartDetached: the outcome in
// `job->saved`, the bytes let go once written.
template <class Job>
std::string SaveDetached(const std::shared_ptr<Job>& job) {
    return StartDetached(job, [](Job& save) {
        save.saved = SaveFileReplacing(save.path, save.bytes);
        save.bytes = {};
    });
}
